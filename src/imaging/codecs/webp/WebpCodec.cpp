// WebP through libwebp: lossy or lossless, with alpha; animations frame by frame, composed as
// they are shown.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

const QString kFmt = "WebP";

// A view, not a copy: the array must stay alive and unchanged for as long as libwebp uses the
// result.
WebPData webpData(const QByteArray& a) {
  return WebPData{reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())};
}

WebPBitstreamFeatures features(const QByteArray& data) {
  if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WEBP") fail(kFmt, "not a WebP file");
  WebPBitstreamFeatures f;
  const VP8StatusCode rc =
      WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()), &f);
  // Too little data is told apart from bad data only to give a clearer message; both end the read.
  if (rc == VP8_STATUS_NOT_ENOUGH_DATA) fail(kFmt, "the file is truncated");
  if (rc != VP8_STATUS_OK) fail(kFmt, "the file is corrupt");
  return f;
}

// What the file holds beside the pixels: the ICCP, EXIF and "XMP " chunks, as they are.
struct TWebpMeta {
  QByteArray icc, exif, xmp;
};

TWebpMeta metaOf(const QByteArray& data) {
  const WebPData d = webpData(data);
  WebPDemuxer* dm = WebPDemux(&d);
  // A container the demuxer refuses yields empty metadata instead of an error, so the pixels can
  // still be read.
  if (!dm) return {};
  auto chunk = [&](const char* id) {
    QByteArray bytes;
    WebPChunkIterator it;
    if (WebPDemuxGetChunk(dm, id, 1, &it)) {
      // The iterator points into memory it does not own, so the bytes are copied before it is
      // released. A chunk that is absent leaves the array empty.
      bytes = QByteArray(reinterpret_cast<const char*>(it.chunk.bytes), qsizetype(it.chunk.size));
      WebPDemuxReleaseChunkIterator(&it);
    }
    return bytes;
  };
  // The three chunks are fetched here, while the demuxer still exists. The "XMP " id needs its
  // trailing space, since chunk ids have four characters.
  TWebpMeta m{chunk("ICCP"), exifWithoutHead(chunk("EXIF")), chunk("XMP ")};
  WebPDemuxDelete(dm);
  return m;
}

// The colour profile and the metadata of the file into the params: the Exif block as kept with
// pixels the reader has turned upright.
void setMeta(const TWebpMeta& m, TIOParams& p) {
  p.ICC_Profile = m.icc;
  p.EXIF_Data = keptExif(m.exif);
  p.XMP_Packet = m.xmp;
}

// The file with the colour profile and the metadata added as their chunks (none: as it is).
QByteArray withMeta(const QByteArray& webp, const TWebpMeta& m) {
  if (m.icc.isEmpty() && m.exif.isEmpty() && m.xmp.isEmpty()) return webp;
  const WebPData image = webpData(webp);
  // With 0 the mux refers to the bytes of webp without copying them, so webp must outlive the
  // assembly below.
  WebPMux* mux = WebPMuxCreate(&image, 0);
  if (!mux) fail(kFmt, "the colour profile cannot be added");
  bool ok = true;
  for (const auto& [id, bytes] : {std::pair{"ICCP", &m.icc}, std::pair{"EXIF", &m.exif}, std::pair{"XMP ", &m.xmp}}) {
    const WebPData chunk = webpData(*bytes);
    // Once one step fails, ok stays false and the later chunks are skipped. The failure is raised
    // only after the mux has been deleted.
    if (!bytes->isEmpty()) ok = ok && WebPMuxSetChunk(mux, id, &chunk, 1) == WEBP_MUX_OK;
  }
  WebPData out;
  // Initialised first so that clearing it is valid even when the assembly never ran.
  WebPDataInit(&out);
  ok = ok && WebPMuxAssemble(mux, &out) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  if (!ok) {
    WebPDataClear(&out);
    fail(kFmt, "the colour profile and metadata cannot be added");
  }
  QByteArray result(reinterpret_cast<const char*>(out.bytes), qsizetype(out.size));
  WebPDataClear(&out);
  return result;
}

TWebpMeta metaFor(const TIOParams& p) {
  // The profile is requested for RGB because the encoder is fed RGB or RGBA rows, even for a grey
  // source. An Exif block under 8 bytes is dropped, as it cannot hold even a TIFF header.
  return {profileForLayout(p, TLayout::RGB), p.EXIF_Data.size() >= 8 ? p.EXIF_Data : QByteArray(), p.XMP_Packet};
}

void fillParams(const WebPBitstreamFeatures& f, TIOParams& p) {
  p.FileType = ioWEBP;
  p.Width = p.OriginalWidth = f.width;
  p.Height = p.OriginalHeight = f.height;
  p.ImageCount = 1;
  // libwebp reports 1 for lossy, 2 for lossless and 0 for undefined or mixed, so an animation does
  // not count as lossless here.
  p.WEBP_Lossless = f.format == 2;
  setDepth(p, f.has_alpha ? TLayout::RGBA : TLayout::RGB, 8);
}

void readStill(const QByteArray& data, const WebPBitstreamFeatures& f, TIEBitmap& bmp, TIOParams& p) {
  // The last argument accounts for the temporary BGRA buffer used with alpha: 100 x 50 pixels add
  // 20000 bytes. Without alpha the decoder writes straight into the bitmap and nothing is added.
  checkSize(kFmt, f.width, f.height, ie24RGB, f.has_alpha ? std::int64_t(f.width) * f.height * 4 : 0);
  bmp.Allocate(f.width, f.height, ie24RGB);
  const auto* in = reinterpret_cast<const std::uint8_t*>(data.constData());
  if (f.has_alpha) {
    // The bitmap keeps colour and alpha in separate planes, so the interleaved pixels are decoded
    // here first and split row by row.
    std::vector<std::uint8_t> buf(std::size_t(f.width) * std::size_t(f.height) * 4);
    if (!WebPDecodeBGRAInto(in, std::size_t(data.size()), buf.data(), buf.size(), f.width * 4))
      fail(kFmt, "the file is corrupt or truncated");
    TIEBitmap* a = bmp.AlphaChannel();
    for (int y = 0; y < f.height; ++y) {
      const std::uint8_t* s = buf.data() + std::size_t(y) * f.width * 4;
      storeBGR8(bmp, y, s, 4);
      for (int x = 0; x < f.width; ++x) a->Scanline(y)[x] = s[4 * x + 3];
    }
  } else if (!WebPDecodeBGRInto(in, std::size_t(data.size()), bmp.Data(), bmp.DataSize(), bmp.RowLen())) {
    fail(kFmt, "the file is corrupt or truncated");
  }
  const TWebpMeta m = metaOf(data);
  applyOrientation(bmp, exifOrientation(m.exif));
  // The params are filled from the stored size first, then overwritten with the size of the
  // bitmap, because turning it upright may have swapped the sides.
  fillParams(f, p);
  p.Width = p.OriginalWidth = bmp.Width();
  p.Height = p.OriginalHeight = bmp.Height();
  setMeta(m, p);
}

// Frames of an animation up to index last (all when last < 0).
std::vector<TIEFrame> decodeAnimation(const QByteArray& data, int last) {
  const WebPData d = webpData(data);
  int frameCount = 0;
  {
    // The canvas size is checked before the decoder allocates it.
    WebPDemuxer* dm = WebPDemux(&d);
    if (!dm) fail(kFmt, "the animation is corrupt or truncated");
    // Held in 64 bits so that the product of the sides below does not overflow an int.
    const std::int64_t cw = WebPDemuxGetI(dm, WEBP_FF_CANVAS_WIDTH), ch = WebPDemuxGetI(dm, WEBP_FF_CANVAS_HEIGHT);
    frameCount = int(WebPDemuxGetI(dm, WEBP_FF_FRAME_COUNT));
    // Deleted before the size check, which may throw and would otherwise leak it.
    WebPDemuxDelete(dm);
    checkSize(kFmt, cw, ch, ie24RGB, cw * ch * 12);
  }
  WebPAnimDecoderOptions o;
  if (!WebPAnimDecoderOptionsInit(&o)) fail(kFmt, "the decoder cannot start");
  // This byte order is what the row copy below relies on: B, G, R, then alpha at offset 3.
  o.color_mode = MODE_BGRA;
  o.use_threads = 0;
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&d, &o);
  if (!dec) fail(kFmt, "the animation is corrupt or truncated");
  // Releases the decoder on every way out, including the exceptions raised by fail.
  struct Guard {
    WebPAnimDecoder* d;
    ~Guard() { WebPAnimDecoderDelete(d); }
  } guard{dec};
  WebPAnimInfo info{};
  if (!WebPAnimDecoderGetInfo(dec, &info) || info.frame_count == 0) fail(kFmt, "the animation holds no frame");
  const int w = int(info.canvas_width), h = int(info.canvas_height);
  std::vector<TIEFrame> frames;
  std::int64_t total = 0;
  int prevTime = 0;
  // Each frame is composed over the ones before it, so reaching index 2 means decoding frames 0, 1
  // and 2. The earlier ones are kept in the result too.
  while (WebPAnimDecoderHasMoreFrames(dec) && (last < 0 || int(frames.size()) <= last)) {
    std::uint8_t* buf = nullptr;
    int timestamp = 0;
    // The buffer belongs to the decoder and is reused for the next frame, so its pixels are copied
    // out below and it is not freed here.
    if (!WebPAnimDecoderGetNext(dec, &buf, &timestamp)) fail(kFmt, "a frame is corrupt or truncated");
    // Counts four bytes a pixel for each frame kept: at 1000 x 1000 every frame adds 4000000. The
    // limit is tested before the frame's bitmap is allocated.
    total += std::int64_t(w) * h * 4;
    if (total > DecodeLimit()) fail(kFmt, "the frames are over the decoding memory limit");
    TIEFrame f;
    f.Bitmap.Allocate(w, h, ie24RGB);
    bool opaque = true;
    // Looks at the alpha bytes only and stops at the first one that is not 255. A fully opaque
    // frame gets no alpha channel and is reported as RGB, even if its neighbours have alpha.
    for (std::size_t i = 3; i < std::size_t(w) * h * 4 && opaque; i += 4) opaque = buf[i] == 255;
    TIEBitmap* al = opaque ? nullptr : f.Bitmap.AlphaChannel();
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = buf + std::size_t(y) * w * 4;
      storeBGR8(f.Bitmap, y, s, 4);
      if (al)
        for (int x = 0; x < w; ++x) al->Scanline(y)[x] = s[4 * x + 3];
    }
    TIOParams& p = f.Params;
    p.FileType = ioWEBP;
    p.Width = p.OriginalWidth = w;
    p.Height = p.OriginalHeight = h;
    // The count covers the whole animation, even when decoding stops early at last.
    p.ImageCount = std::max(frameCount, int(info.frame_count));
    p.ImageIndex = int(frames.size());
    // The decoder gives the time in milliseconds at which the frame ends, so the difference to the
    // previous one is its duration, rounded to hundredths of a second. From 100 to 145 gives (45 +
    // 5) / 10 = 5.
    p.GIF_DelayTime = (timestamp - prevTime + 5) / 10;
    setDepth(p, opaque ? TLayout::RGB : TLayout::RGBA, 8);
    prevTime = timestamp;
    frames.push_back(std::move(f));
  }
  return frames;
}

void readWebpHeader(const QByteArray& data, TIOParams& p) {
  const WebPBitstreamFeatures f = features(data);
  fillParams(f, p);
  const TWebpMeta m = metaOf(data);
  setMeta(m, p);
  if (f.has_animation) {
    const WebPData d = webpData(data);
    WebPDemuxer* dm = WebPDemux(&d);
    if (!dm) fail(kFmt, "the animation is corrupt or truncated");
    p.ImageCount = int(WebPDemuxGetI(dm, WEBP_FF_FRAME_COUNT));
    p.Width = int(WebPDemuxGetI(dm, WEBP_FF_CANVAS_WIDTH));
    p.Height = int(WebPDemuxGetI(dm, WEBP_FF_CANVAS_HEIGHT));
    WebPDemuxDelete(dm);
  }
  // Orientations 5 to 8 involve a quarter turn: 4000 x 3000 with orientation 6 is reported as 3000
  // x 4000. This has to follow the canvas size set above, and it uses the Exif block as stored,
  // not the one kept in the params.
  if (exifOrientation(m.exif) >= 5) std::swap(p.Width, p.Height);  // read upright
  p.OriginalWidth = p.Width;
  p.OriginalHeight = p.Height;
}

void readWebp(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  const WebPBitstreamFeatures f = features(data);
  if (!f.has_animation) {
    readStill(data, f, bmp, p);
    return;
  }
  // A negative index selects the first frame.
  const int index = std::max(0, p.ImageIndex);
  std::vector<TIEFrame> frames = decodeAnimation(data, index);
  // An index past the end simply runs the decoder out of frames, which shows up here as a short
  // list.
  if (int(frames.size()) <= index) fail(kFmt, QString("the file has no image %1").arg(index));
  bmp = std::move(frames[std::size_t(index)].Bitmap);
  const TWebpMeta m = metaOf(data);
  applyOrientation(bmp, exifOrientation(m.exif));
  // Only the bitmap was moved out, so the params of this frame are still valid. They are copied
  // field by field, leaving the other settings in p alone.
  const TIOParams& fp = frames[std::size_t(index)].Params;
  p.FileType = ioWEBP;
  p.Width = p.OriginalWidth = bmp.Width();
  p.Height = p.OriginalHeight = bmp.Height();
  p.ImageCount = fp.ImageCount;
  p.ImageIndex = index;
  p.GIF_DelayTime = fp.GIF_DelayTime;
  p.BitsPerSample = fp.BitsPerSample;
  p.SamplesPerPixel = fp.SamplesPerPixel;
  setMeta(m, p);
}

std::vector<TIEFrame> readAllWebp(const QByteArray& data) {
  const WebPBitstreamFeatures f = features(data);
  if (f.has_animation) {
    std::vector<TIEFrame> frames = decodeAnimation(data, -1);
    const TWebpMeta m = metaOf(data);
    // The orientation belongs to the file, not to a frame, so it is read once and applied to each
    // composed frame.
    const int orientation = exifOrientation(m.exif);
    for (TIEFrame& frame : frames) {
      applyOrientation(frame.Bitmap, orientation);
      frame.Params.Width = frame.Params.OriginalWidth = frame.Bitmap.Width();
      frame.Params.Height = frame.Params.OriginalHeight = frame.Bitmap.Height();
      setMeta(m, frame.Params);
    }
    return frames;
  }
  std::vector<TIEFrame> one(1);
  readStill(data, f, one[0].Bitmap, one[0].Params);
  return one;
}

// Pixels for the encoder: R, G, B(, A) rows.
std::vector<std::uint8_t> encoderPixels(const TIEBitmap& src, bool alpha) {
  const int w = src.Width(), h = src.Height();
  // Rows are packed without padding. The callers pass a stride of w * 4 or w * 3 to libwebp and
  // depend on this.
  std::vector<std::uint8_t> buf(std::size_t(w) * std::size_t(h) * (alpha ? 4 : 3));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* d = buf.data() + std::size_t(y) * w * (alpha ? 4 : 3);
    if (alpha)
      rowRGBA8(src, y, d);
    else
      rowRGB8(src, y, d);
  }
  return buf;
}

bool wantsAlpha(const TIEBitmap& src, const TIOParams& p) {
  const TTarget t = requestedTarget(src, p);
  // Grey with alpha counts as well, since the pixels go to the encoder as either RGB or RGBA.
  return t.layout == TLayout::RGBA || t.layout == TLayout::GreyAlpha;
}

QByteArray writeWebp(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  if (src.Width() > WEBP_MAX_DIMENSION || src.Height() > WEBP_MAX_DIMENSION)
    fail(kFmt, "the image is too large for the format");
  const bool alpha = wantsAlpha(src, p);
  const int w = src.Width(), h = src.Height();
  const std::vector<std::uint8_t> buf = encoderPixels(src, alpha);
  std::uint8_t* out = nullptr;
  std::size_t n = 0;
  const float q = float(std::clamp(p.WEBP_Quality, 0, 100));
  if (p.WEBP_Lossless)
    n = alpha ? WebPEncodeLosslessRGBA(buf.data(), w, h, w * 4, &out)
              : WebPEncodeLosslessRGB(buf.data(), w, h, w * 3, &out);
  else
    n = alpha ? WebPEncodeRGBA(buf.data(), w, h, w * 4, q, &out) : WebPEncodeRGB(buf.data(), w, h, w * 3, q, &out);
  // The encoder returns 0 on failure. WebPFree accepts null, so out can be released whether or not
  // it was set.
  if (!n || !out) {
    WebPFree(out);
    fail(kFmt, "encoding failed");
  }
  QByteArray result(reinterpret_cast<const char*>(out), qsizetype(n));
  WebPFree(out);
  // Metadata goes in as a second pass over the finished file, because the simple encoding calls
  // take pixels only.
  return withMeta(result, metaFor(p));
}

QByteArray writeWebpFrames(const std::vector<TIEFrame>& frames) {
  if (frames.empty()) fail(kFmt, "there is no image to write");
  // A single frame is written as a still image, so its delay is not stored.
  if (frames.size() == 1) return writeWebp(frames[0].Bitmap, frames[0].Params);
  int w = 0, h = 0;
  for (const TIEFrame& f : frames) {
    if (f.Bitmap.IsEmpty()) fail(kFmt, "the image is empty");
    w = std::max(w, f.Bitmap.Width());
    h = std::max(h, f.Bitmap.Height());
  }
  if (w > WEBP_MAX_DIMENSION || h > WEBP_MAX_DIMENSION) fail(kFmt, "the image is too large for the format");
  WebPAnimEncoderOptions eo;
  if (!WebPAnimEncoderOptionsInit(&eo)) fail(kFmt, "the encoder cannot start");
  WebPAnimEncoder* enc = WebPAnimEncoderNew(w, h, &eo);
  if (!enc) fail(kFmt, "the encoder cannot start");
  struct Guard {
    WebPAnimEncoder* e;
    ~Guard() { WebPAnimEncoderDelete(e); }
  } guard{enc};
  int timestamp = 0;
  for (const TIEFrame& f : frames) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) fail(kFmt, "the encoder cannot start");
    // Compression is chosen per frame, so one animation may mix lossless and lossy frames.
    config.lossless = f.Params.WEBP_Lossless ? 1 : 0;
    config.quality = float(std::clamp(f.Params.WEBP_Quality, 0, 100));
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) fail(kFmt, "the encoder cannot start");
    // Must be set before the import, which fills either the ARGB or the YUV planes according to
    // it.
    pic.use_argb = 1;
    pic.width = f.Bitmap.Width();
    pic.height = f.Bitmap.Height();
    const std::vector<std::uint8_t> buf = encoderPixels(f.Bitmap, true);
    // The result is kept in a flag so that the picture is freed before a failure is raised.
    const bool ok =
        WebPPictureImportRGBA(&pic, buf.data(), pic.width * 4) && WebPAnimEncoderAdd(enc, &pic, timestamp, &config);
    WebPPictureFree(&pic);
    if (!ok) fail(kFmt, QString("encoding failed: %1").arg(QString::fromUtf8(WebPAnimEncoderGetError(enc))));
    // The encoder wants the start of each frame in milliseconds, while delays are in hundredths. A
    // delay of zero or less counts as 10, that is 100 ms: delays 5 and 0 start the frames at 0 and
    // 50 and end at 150.
    timestamp += (f.Params.GIF_DelayTime > 0 ? f.Params.GIF_DelayTime : 10) * 10;
  }
  WebPData out;
  WebPDataInit(&out);
  // The closing call without a picture passes the end time, which is what gives the last frame its
  // duration.
  if (!WebPAnimEncoderAdd(enc, nullptr, timestamp, nullptr) || !WebPAnimEncoderAssemble(enc, &out)) {
    WebPDataClear(&out);
    fail(kFmt, "encoding failed");
  }
  QByteArray result(reinterpret_cast<const char*>(out.bytes), qsizetype(out.size));
  WebPDataClear(&out);
  // The container holds one set of metadata, taken from the first frame; that of the others is not
  // written.
  return withMeta(result, metaFor(frames[0].Params));
}

}  // namespace

TCodec makeWebpCodec() {
  TCodec c;
  c.FileType = ioWEBP;
  c.Name = "WebP";
  c.Extensions = {"webp"};
  c.Probe = [](const QByteArray& h) { return h.size() >= 12 && h.startsWith("RIFF") && h.mid(8, 4) == "WEBP"; };
  // Even the header needs the whole file, since the EXIF and XMP chunks are stored after the image
  // data and the demuxer counts the frames.
  c.ReadHeader = wholeSource(readWebpHeader);
  c.Read = wholeSource(readWebp);
  c.Write = writeWebp;
  c.ReadAll = wholeSource(readAllWebp);
  c.WriteAll = writeWebpFrames;
  return c;
}

}  // namespace ie::codec
