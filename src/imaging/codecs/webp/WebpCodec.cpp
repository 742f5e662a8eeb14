// WebP through libwebp: lossy or lossless, with alpha.
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

const QString kFmt = "WebP";

WebPBitstreamFeatures features(const QByteArray& data) {
  if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WEBP") fail(kFmt, "not a WebP file");
  WebPBitstreamFeatures f;
  const VP8StatusCode rc = WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()), &f);
  if (rc == VP8_STATUS_NOT_ENOUGH_DATA) fail(kFmt, "the file is truncated");
  if (rc != VP8_STATUS_OK) fail(kFmt, "the file is corrupt");
  if (f.has_animation) fail(kFmt, "animated files are not supported");
  return f;
}

void fillParams(const WebPBitstreamFeatures& f, TIOParams& p) {
  p.FileType = ioWEBP;
  p.Width = p.OriginalWidth = f.width;
  p.Height = p.OriginalHeight = f.height;
  p.ImageCount = 1;
  p.WEBP_Lossless = f.format == 2;
  setDepth(p, f.has_alpha ? TLayout::RGBA : TLayout::RGB, 8);
}

void readWebpHeader(const QByteArray& data, TIOParams& p) { fillParams(features(data), p); }

void readWebp(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  const WebPBitstreamFeatures f = features(data);
  checkSize(kFmt, f.width, f.height, ie24RGB, f.has_alpha ? std::int64_t(f.width) * f.height * 4 : 0);
  bmp.Allocate(f.width, f.height, ie24RGB);
  const auto* in = reinterpret_cast<const std::uint8_t*>(data.constData());
  if (f.has_alpha) {
    std::vector<std::uint8_t> buf(std::size_t(f.width) * std::size_t(f.height) * 4);
    if (!WebPDecodeBGRAInto(in, std::size_t(data.size()), buf.data(), buf.size(), f.width * 4)) fail(kFmt, "the file is corrupt or truncated");
    TIEBitmap* a = bmp.AlphaChannel();
    for (int y = 0; y < f.height; ++y) {
      storeBGR8(bmp, y, buf.data() + std::size_t(y) * f.width * 4, 4);
      const std::uint8_t* s = buf.data() + std::size_t(y) * f.width * 4;
      for (int x = 0; x < f.width; ++x) a->Scanline(y)[x] = s[4 * x + 3];
    }
  } else {
    if (!WebPDecodeBGRInto(in, std::size_t(data.size()), bmp.Data(), bmp.DataSize(), bmp.RowLen()))
      fail(kFmt, "the file is corrupt or truncated");
  }
  fillParams(f, p);
}

QByteArray writeWebp(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  if (src.Width() > WEBP_MAX_DIMENSION || src.Height() > WEBP_MAX_DIMENSION) fail(kFmt, "the image is too large for the format");
  const TTarget t = requestedTarget(src, p);
  const bool alpha = t.layout == TLayout::RGBA || t.layout == TLayout::GreyAlpha;
  const int w = src.Width(), h = src.Height();
  std::vector<std::uint8_t> buf(std::size_t(w) * std::size_t(h) * (alpha ? 4 : 3));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* d = buf.data() + std::size_t(y) * w * (alpha ? 4 : 3);
    if (alpha) rowRGBA8(src, y, d);
    else rowRGB8(src, y, d);
  }
  std::uint8_t* out = nullptr;
  std::size_t n = 0;
  const float q = float(std::clamp(p.WEBP_Quality, 0, 100));
  if (p.WEBP_Lossless) n = alpha ? WebPEncodeLosslessRGBA(buf.data(), w, h, w * 4, &out) : WebPEncodeLosslessRGB(buf.data(), w, h, w * 3, &out);
  else n = alpha ? WebPEncodeRGBA(buf.data(), w, h, w * 4, q, &out) : WebPEncodeRGB(buf.data(), w, h, w * 3, q, &out);
  if (!n || !out) {
    WebPFree(out);
    fail(kFmt, "encoding failed");
  }
  QByteArray result(reinterpret_cast<const char*>(out), qsizetype(n));
  WebPFree(out);
  return result;
}

}  // namespace

TCodec makeWebpCodec() {
  TCodec c;
  c.FileType = ioWEBP;
  c.Name = "WebP";
  c.Extensions = {"webp"};
  c.Probe = [](const QByteArray& h) { return h.size() >= 12 && h.startsWith("RIFF") && h.mid(8, 4) == "WEBP"; };
  c.ReadHeader = readWebpHeader;
  c.Read = readWebp;
  c.Write = writeWebp;
  return c;
}

}  // namespace ie::codec
