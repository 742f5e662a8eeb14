// A picture's embedded colour profile stays with its page through edits, depth conversions and
// saving, also in another format.
#include "AppFixture.h"
#include "imaging/codecs/Codec.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Builds a minimal ICC profile of 156 bytes: the 128-byte header, a tag count of zero at 128, then
// 24 bytes that each hold their own index (132 to 155), so a shifted or cut profile does not
// compare equal. put32 writes big-endian, as ICC requires.
QByteArray rgbProfile() {
  QByteArray b(132 + 24, '\0');
  const auto put32 = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
  };
  put32(0, quint32(b.size()));
  put32(8, 0x04300000);
  b.replace(12, 4, "mntr");
  b.replace(16, 4, "RGB ");
  b.replace(20, 4, "XYZ ");
  b.replace(36, 4, "acsp");
  put32(68, 0x0000F6D6);
  put32(72, 0x00010000);
  put32(76, 0x0000D32D);
  for (int i = 132; i < b.size(); ++i) b[i] = char(i);
  return b;
}

// Reads the profile back from the file on disk, so the checks do not depend on what the open page
// holds.
QByteArray profileOf(const QString& file) {
  TIOParams p;
  LoadImageInfo(file, p);
  return p.ICC_Profile;
}

class ColourProfileTest : public AppTest {};

TEST_F(ColourProfileTest, KeptThroughEditsConversionsAndSaving) {
  TIEBitmap bmp(30, 20);
  bmp.Fill(clRed);
  TIOParams p;
  p.ICC_Profile = rgbProfile();
  const QString path = dir.filePath("photo.png");
  SaveImageFile(path, bmp, p);
  // Proves the plain PNG round trip first; without it a later mismatch could not be blamed on the
  // window.
  ASSERT_EQ(profileOf(path), rgbProfile());

  form->OpenFiles({path});
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->IO().Params.ICC_Profile, rgbProfile());
  form->FlipHorizontal1Click();
  form->ConvertPageTo8Bit();
  form->ConvertPageTo24Bit();
  form->Save1Click();
  EXPECT_EQ(profileOf(path), rgbProfile());

  const QString jpeg = dir.filePath("photo.jpg");
  fake->saveAnswers.push_back(SaveDialogResult(jpeg));
  form->SaveAs1Click();
  EXPECT_EQ(profileOf(jpeg), rgbProfile());
}

}  // namespace
