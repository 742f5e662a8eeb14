// daubery-cli with layer files: info, layers, and conversions to, from and between layer files.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"

using namespace ie;

namespace {
// Besides returning the exit code, checks on each call that a failure also printed something to
// the error stream. Both streams are flushed first, since a QTextStream may still hold text that
// has not reached its string.
int run(const QStringList& args, QString* outText = nullptr) {
  QString o, e;
  QTextStream out(&o), err(&e);
  const int code = cli::RunCli(args, out, err);
  out.flush();
  err.flush();
  if (outText) *outText = o;
  EXPECT_TRUE(code == 0 || !e.isEmpty());
  return code;
}
}  // namespace

TEST(CliLayerFiles, ConvertInfoLayersAndBack) {
  QTemporaryDir dir;
  const QString png = dir.filePath("in.png"), ien = dir.filePath("one.ien");
  // Red rises by 20 a column up to 160 and green by 30 a row up to 150, so no two pixels are alike
  // and a shifted picture would show.
  TIEBitmap img(9, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) img.Pixels(x, y) = TRGB{std::uint8_t(20 * x), std::uint8_t(30 * y), 7};
  TIOParams p;
  SaveImageFile(png, img, p);
  ASSERT_EQ(run({"convert", png, ien}), 0);

  QString out;
  ASSERT_EQ(run({"info", "--json", ien}, &out), 0);
  const QJsonObject info = QJsonDocument::fromJson(out.toUtf8()).object();
  EXPECT_EQ(info["type"].toString(), "Daubery Layers");
  EXPECT_EQ(info["width"].toInt(), 9);
  EXPECT_EQ(info["height"].toInt(), 6);
  EXPECT_EQ(info["layerCount"].toInt(), 1);

  // A file with a second layer, listed and merged.
  TIELayerStack stack;
  // The converted picture is layer 0; the patch added next becomes layer 1 and the text layer 2,
  // the indices used below.
  ASSERT_TRUE(LoadLayerFile(ien, stack));
  auto top = std::make_unique<TIEImageLayer>(TIEBitmap(2, 2));
  top->Bitmap.Fill(clWhite);
  top->PosX = 3;
  top->PosY = 1;
  top->Name = "Patch";
  top->Transparency = 128;
  stack.Add(std::move(top));
  stack.Add(CreateLayer(ielkText));
  const QString two = dir.filePath("two.ien");
  SaveLayerFile(two, stack);
  ASSERT_EQ(run({"layers", "--json", two}, &out), 0);
  const QJsonArray layers = QJsonDocument::fromJson(out.toUtf8()).array();
  ASSERT_EQ(layers.size(), 3);
  EXPECT_EQ(layers[1].toObject()["name"].toString(), "Patch");
  EXPECT_EQ(layers[1].toObject()["x"].toInt(), 3);
  EXPECT_EQ(layers[1].toObject()["transparency"].toInt(), 128);
  EXPECT_EQ(layers[2].toObject()["kind"].toString(), "text");

  const QString merged = dir.filePath("merged.png");
  ASSERT_EQ(run({"convert", two, merged}), 0);
  TIEBitmap m;
  LoadImageFile(merged, m, p);
  // The 2 by 2 patch starts at (3, 1), so this corner lies outside it and must be unchanged.
  EXPECT_TRUE(m.GetPixel(0, 0) == img.GetPixel(0, 0));
  // Red is 60 here under a half-transparent white: (255 + 60) / 2 = 157, give or take 2 for
  // rounding.
  EXPECT_NEAR(m.GetPixel(3, 1).r, (255 + img.GetPixel(3, 1).r) / 2, 2);

  const QString again = dir.filePath("again.ien");
  ASSERT_EQ(run({"convert", two, again}), 0);
  TIELayerStack back;
  ASSERT_TRUE(LoadLayerFile(again, back));
  ASSERT_EQ(back.LayersCount(), 3);
  EXPECT_TRUE(back.ImageLayer(1)->Bitmap.SamePixels(stack.ImageLayer(1)->Bitmap));
  // The layer keeps its identity through the conversion; a newly made one would have another GUID.
  EXPECT_EQ(back.Layer(2)->LayerGuid, stack.Layer(2)->LayerGuid);

  EXPECT_NE(run({"layers", png}), 0);
}
