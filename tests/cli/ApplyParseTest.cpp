// daubery-cli apply: the operation list with parameters in brackets.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"
#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;
using namespace ie::ops;

namespace {

// One operation a case expects from the parser. The parameters listed here are looked up by name,
// so a case may leave some out, and those go unchecked.
struct Expected {
  const char* op;
  std::vector<std::pair<const char*, const char*>> params;  // name, value as written back
};

TEST(ApplyParse, ListsWithParametersInBrackets) {
  struct Case {
    const char* text;
    std::vector<Expected> calls;
  };
  // The values are compared as written back, not as typed: "yes" becomes "true", "red" becomes
  // "#FF0000", "+7" becomes "7" and "1e-1" becomes "0.1". Parameters the text does not give must
  // hold their defaults, such as angle 90 for the first of the two rotate calls.
  const Case cases[] = {
      {"rotate[angle=3.5,antialias=bicubic],convert-1bit",
       {{"rotate", {{"angle", "3.5"}, {"antialias", "bicubic"}, {"background", "none"}}},
        {"convert-1bit", {{"window", "8"}, {"offset", "4"}}}}},
      {" brighten [ brightness = 40 , contrast=-5 ] , tint ",
       {{"brighten", {{"brightness", "40"}, {"contrast", "-5"}, {"saturation", "0"}}}, {"tint", {{"amount", "25"}}}}},
      {"gain-offset[],flip-h", {{"gain-offset", {}}, {"flip-h", {}}}},
      {"convert-24bit[merge=yes,background=#102030]",
       {{"convert-24bit", {{"merge", "true"}, {"background", "#102030"}}}}},
      {"convert-24bit[background=red,merge=OFF]", {{"convert-24bit", {{"background", "#FF0000"}, {"merge", "false"}}}}},
      {"rotate[background=white],rotate[background=none]",
       {{"rotate", {{"background", "#FFFFFF"}, {"angle", "90"}}}, {"rotate", {{"background", "none"}}}}},
      {"tint[amount=+7]", {{"tint", {{"amount", "7"}}}}},
      {"deskew[crop=auto-crop,precision=1e-1,angle-range=45]",
       {{"deskew", {{"crop", "auto-crop"}, {"precision", "0.1"}, {"angle-range", "45"}, {"rate", "1.3"}}}}},
      {"rotate[angle=-45.25]", {{"rotate", {{"angle", "-45.25"}, {"antialias", "fast"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<TOperationCall> calls = parseOperationList(c.text);
    // ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(calls.size(), c.calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Compares addresses: a call must point to the very object findOperation returns, not to a
      // copy.
      EXPECT_EQ(calls[i].op, findOperation(c.calls[i].op));
      // The parameters also refer to the operation they belong to. The two must agree, since apply
      // refuses parameters made for another operation.
      EXPECT_EQ(&calls[i].params.operation(), calls[i].op);
      for (const auto& [name, value] : c.calls[i].params) EXPECT_EQ(calls[i].params.text(name), value) << name;
    }
  }
}

// Each list is refused twice, first by the parser called directly and then by the whole command,
// and both must give the same message.
TEST(ApplyParse, BadListsAreRefusedNamingOperationAndParameter) {
  struct Case {
    const char* text;
    // Part of the message is enough, as in the max-textures case, which leaves out the operation's
    // name.
    const char* message;
  };
  // 99999999999 is beyond 32 bits, yet for tint it is refused by the range -100 to 100 and quoted
  // in full, so it must not be cut to 32 bits first. For max-textures the complaint is about the
  // 32 bits instead.
  const Case cases[] = {
      {"", "unknown operation \"\""},
      {"brighten,sharpen", "unknown operation \"sharpen\""},
      {"rotate[angle=3", "rotate: \"[\" without a closing \"]\""},
      {"rotate[angle=[3]]", "rotate: \"[\" inside the brackets (brackets do not nest)"},
      {"rotate]", "rotate: \"]\" without an opening \"[\""},
      {"rotate[angle=3]]", "rotate: \"]\" after \"]\""},
      {"rotate[angle=3]tint", "rotate: \"tint\" after \"]\""},
      {"rotate[angel=3]", "rotate: unknown parameter \"angel\" (its parameters: angle, antialias, background)"},
      {"equalize[x=1]", "equalize: unknown parameter \"x\" (it has no parameters)"},
      {"rotate[angle]", "rotate: parameter \"angle\" has no value (write angle=VALUE)"},
      {"rotate[angle= ]", "rotate: parameter \"angle\" has no value"},
      {"rotate[=3]", "rotate: a value without a parameter name: \"=3\""},
      {"rotate[angle=1,angle=2]", "rotate: parameter \"angle\" is given twice"},
      {"rotate[angle=1,,antialias=fast]", "rotate: an empty parameter in the brackets"},
      {"brighten,rotate[angle=abc]", "rotate: parameter \"angle\": \"abc\" is not a number"},
      {"rotate[angle=nan]", "rotate: parameter \"angle\": \"nan\" is not a number"},
      {"rotate[angle=inf]", "rotate: parameter \"angle\": \"inf\" is not a number"},
      {"rotate[angle=3.5x]", "rotate: parameter \"angle\": \"3.5x\" is not a number"},
      {"tint[amount=2.5]", "tint: parameter \"amount\": \"2.5\" is not a whole number"},
      {"tint[amount=+-2]", "tint: parameter \"amount\": \"+-2\" is not a whole number"},
      {"tint[amount=101]", "tint: parameter \"amount\" must be between -100 and 100, not 101"},
      {"tint[amount=99999999999]", "tint: parameter \"amount\" must be between -100 and 100, not 99999999999"},
      {"pencil-sketch[max-textures=99999999999]", "parameter \"max-textures\": \"99999999999\" is not a 32-bit"},
      {"auto-enhance-3[gamma=0]", "auto-enhance-3: parameter \"gamma\" must be above 0 and at most 10, not 0"},
      {"auto-enhance-1[subsampled-size=1]", "auto-enhance-1: parameter \"subsampled-size\" must be at least 2, not 1"},
      {"convert-4bit[colors=17]", "convert-4bit: parameter \"colors\" must be between 2 and 16, not 17"},
      {"convert-24bit[merge=maybe]", "convert-24bit: parameter \"merge\": \"maybe\" is not true or false"},
      {"rotate[antialias=smooth]", "rotate: parameter \"antialias\": \"smooth\" is not one of fast, bilinear, bicubic"},
      {"rotate[background=#GG0000]", "rotate: parameter \"background\": \"#GG0000\" is not a colour"},
  };
  // The input is a real, readable picture, so that a refusal comes from the list and not from a
  // missing file.
  QTemporaryDir dir;
  const QString in = dir.filePath("in.png");
  TIEBitmap b(8, 6, ie24RGB);
  b.Fill(clRed);
  TIOParams p;
  SaveImageFile(in, b, p);
  const QString out = dir.filePath("out.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Caught by hand because the text is checked too. ADD_FAILURE does not throw, so an accepted
    // list is reported and the loop goes on.
    try {
      parseOperationList(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const TOperationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The program refuses the list before it reads or writes anything.
    QString o, e;
    QTextStream os(&o), es(&e);
    EXPECT_EQ(cli::RunCli({"apply", c.text, in, out}, os, es), 2);
    es.flush();
    EXPECT_TRUE(e.contains(QString::fromUtf8(c.message))) << e.toStdString();
    // All cases share one output path, so a file written by one case would make the later ones
    // fail here as well.
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

TEST(ApplyParse, ParametersAreTypedAndChecked) {
  TOpParams p = operation("rotate").defaults();
  EXPECT_EQ(p.Double("angle"), 90.0);
  EXPECT_EQ(p.Enum<TIEAntialiasMode>("antialias"), ierFast);
  // TColor(-1) is the value behind the text "none".
  EXPECT_EQ(p.Colour("background"), TColor(-1));
  p.setEnum("antialias", "bilinear");
  EXPECT_EQ(p.Enum<TIEAntialiasMode>("antialias"), ierBilinear);
  EXPECT_THROW(p.Int("angle"), std::logic_error);  // read as another type than it has
  // An unknown name throws TOperationError, as in the parser, while reading a known parameter as
  // the wrong type is a std::logic_error.
  EXPECT_THROW(p.Double("angel"), TOperationError);
  TOpParams t = operation("tint").defaults();
  // -101 is one below the lowest amount: the setters keep the same range as the parser.
  EXPECT_THROW(t.setInt("amount", -101), TOperationError);
  EXPECT_EQ(t.Int("amount"), 25);  // a refused value leaves the old one
  // An operation refuses the parameters of another.
  TIEBitmap b(2, 2, ie24RGB);
  TOpContext ctx;
  EXPECT_THROW(operation("tint").apply(b, p, ctx), std::logic_error);
  // operation() throws for an unknown name, so the calls above use its result without a check.
  EXPECT_THROW(operation("no-such"), TOperationError);
}

}  // namespace
