#include <gtest/gtest.h>

#include "platform/Services.h"

using namespace daubery;

TEST(Filter, ConvertsToQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"", {}},
      {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp) (*.bmp)"}},
      // the layer-file filter ends with a '|' that adds no entry
      {"Daubery Layer File(*.ien)|*.ien|", {"Daubery Layer File(*.ien) (*.ien)"}},
      // several patterns of one entry become a space-separated list
      {"All (*.png;*.jpg)|*.png;*.jpg|PNG Images (*.png)|*.png",
       {"All (*.png;*.jpg) (*.png *.jpg)", "PNG Images (*.png) (*.png)"}},
      // a description that does not close its parenthesis is kept as written
      {"Daubery Native File (*.ien}|*.ien", {"Daubery Native File (*.ien} (*.ien)"}},
      // blanks around patterns and empty patterns are dropped
      {"Mixed| *.a ; ;*.b ", {"Mixed (*.a *.b)"}},
      // a description without pattern matches every file
      {"Everything", {"Everything (*)"}},
      {"Everything||Icons (*.ico)|*.ico", {"Everything (*)", "Icons (*.ico) (*.ico)"}},
      // a pattern without description is named by its patterns
      {"|*.tif;*.tiff", {"*.tif;*.tiff (*.tif *.tiff)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(toQtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(Filter, ParseKeepsEntryOrderForIndexes) {
  const auto entries = parseFilter("A|*.a|B|*.b|C|*.c;*.cc|");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].description, "A");
  EXPECT_EQ(entries[2].patterns, (QStringList{"*.c", "*.cc"}));
}

TEST(ModalResults, EachButtonGivesItsResult) {
  const std::pair<MsgButton, int> table[] = {{mbYes, mrYes},           {mbNo, mrNo},       {mbOK, mrOk},
                                             {mbCancel, mrCancel},     {mbAbort, mrAbort}, {mbRetry, mrRetry},
                                             {mbIgnore, mrIgnore},     {mbAll, mrAll},     {mbNoToAll, mrNoToAll},
                                             {mbYesToAll, mrYesToAll}, {mbHelp, mrHelp},   {mbClose, mrClose}};
  for (auto [b, r] : table) EXPECT_EQ(modalResultOf(b), r) << b;
}
