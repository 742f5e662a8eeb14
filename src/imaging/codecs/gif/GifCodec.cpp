// GIF through giflib: every frame composed on the logical screen as a viewer shows it
// (disposal and transparency applied); written with one colour table per frame.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Reads and writes GIF through giflib, with callbacks that move its bytes from a TIESource and
// into a QByteArray. decodeGif is the core of reading: it walks the records, applies each frame's
// disposal and transparency to one canvas and returns screen-sized pictures; in counting mode it
// steps over pixel data, which serves the header read and the image total. Frames depend on those
// before them, so one frame is reached by composing from the first. Writing prepares palette
// indices for the frames first, because the first palette becomes the global table, then emits
// them in order.
const QString kFmt = "GIF";

// The read position giflib works from. It belongs to one Decoder, so two decoders over the same
// source do not disturb each other.
struct MemIn {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
  const TIESource* src;  // a file read as giflib asks (data unused then)
};

extern "C" int gifRead(GifFileType* g, GifByteType* out, int n) {
  auto* in = static_cast<MemIn*>(g->UserData);
  if (in->src) {
    // No exception may cross giflib: a failed read is a short one, reported as truncation.
    try {
      // A negative count is treated as 0, and the position moves by what was really read.
      const std::int64_t k = in->src->readAt(std::int64_t(in->pos), out, std::max(n, 0));
      in->pos += std::size_t(k);
      return int(k);
    } catch (const std::exception&) {
      return 0;
    }
  }
  // pos moves by the clipped count alone, so it does not pass size and the subtraction cannot
  // wrap.
  const std::size_t k = std::min<std::size_t>(std::size_t(std::max(n, 0)), in->size - in->pos);
  std::memcpy(out, in->data + in->pos, k);
  in->pos += k;
  return int(k);
}

extern "C" int gifWrite(GifFileType* g, const GifByteType* data, int n) {
  static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

// Turns a giflib code into a message. The two ways of running out of data read the same to the
// user, and a code without a text of its own is called corruption.
QString gifMessage(int code) {
  if (code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON) return "the file is truncated";
  if (code == D_GIF_ERR_NOT_GIF_FILE) return "not a GIF file";
  const char* s = GifErrorString(code);
  return s ? QString::fromUtf8(s) : QString("the file is corrupt");
}

// Owns the giflib handle and closes it when an exception leaves the decoding. giflib keeps the
// address of in, and in points to bytes and to the caller's source, so a Decoder must stay where
// it was built and the source must outlive it.
struct Decoder {
  MemIn in{};
  GifFileType* gif = nullptr;
  QByteArray bytes;  // memory sources are read in place; files only the signature here
  explicit Decoder(const TIESource& src) : bytes(src.isFile() ? src.head(6) : src.bytes()) {
    in.data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    in.size = std::size_t(bytes.size());
    if (src.isFile()) in.src = &src;
  }
  ~Decoder() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
  void open() {
    // The signature is looked at without moving pos, so giflib then reads the same 6 bytes again
    // from the start.
    if (in.size < 6 || (std::memcmp(in.data, "GIF87a", 6) != 0 && std::memcmp(in.data, "GIF89a", 6) != 0))
      fail(kFmt, "not a GIF file");
    int err = 0;
    gif = DGifOpen(&in, gifRead, &err);
    if (!gif) fail(kFmt, gifMessage(err));
    if (gif->SWidth <= 0 || gif->SHeight <= 0) fail(kFmt, "invalid screen size");
  }
  [[noreturn]] void error() { fail(kFmt, gifMessage(gif->Error)); }
};

// What a graphics control extension says about the image after it. -1 matches no pixel index, so
// it means no transparency.
struct FrameInfo {
  int delay = 0, disposal = 0, transparent = -1;
};

void paramsFor(TIOParams& p, const GifFileType* g, int bits, int count) {
  p.FileType = ioGIF;
  p.Width = p.OriginalWidth = g->SWidth;
  p.Height = p.OriginalHeight = g->SHeight;
  p.ImageCount = count;
  setDepth(p, TLayout::Palette, std::clamp(bits, 1, 8));
}

// Reads the frames; stopAfter < 0 reads all, otherwise frames up to that index (the composition
// needs the ones before). countOnly skips pixel data.
std::vector<TIEFrame> decodeGif(const TIESource& data, int stopAfter, bool countOnly, int* countOut) {
  Decoder d(data);
  d.open();
  GifFileType* g = d.gif;
  const int sw = g->SWidth, sh = g->SHeight;
  // Checked before the canvas is allocated, with an allowance per screen pixel for the working
  // buffers.
  if (!countOnly) checkSize(kFmt, sw, sh, ie24RGB, std::int64_t(sw) * sh * 6);
  std::vector<TIEFrame> frames;
  std::vector<TRGBA> canvas, saved;
  std::vector<GifPixelType> line;
  if (!countOnly) canvas.assign(std::size_t(sw) * sh, TRGBA{0, 0, 0, 0});
  // next collects control data for the image still to come; prevInfo and prevRect describe the
  // last one drawn, whose disposal is due when another image arrives.
  FrameInfo next;
  FrameInfo prevInfo;
  QRect prevRect;
  int count = 0;
  std::int64_t decodedBytes = 0;
  bool anyTransparent = false;
  for (;;) {
    GifRecordType rt;
    if (DGifGetRecordType(g, &rt) == GIF_ERROR) {
      if (count > 0 && countOnly) break;  // a trailer lost at the end still counts what was read
      d.error();
    }
    if (rt == TERMINATE_RECORD_TYPE) break;
    if (rt == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) d.error();
      bool first = true;
      while (ext) {
        // ext[0] is the length of the block and the data starts at ext[1]. Control data needs 4
        // bytes, so a shorter block is passed over.
        if (first && code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4) {
          GraphicsControlBlock gcb;
          DGifExtensionToGCB(ext[0], ext + 1, &gcb);
          next.delay = gcb.DelayTime;
          next.disposal = gcb.DisposalMode;
          next.transparent = gcb.TransparentColor;
        }
        first = false;
        // giflib sets ext to null at the end of the extension, which ends the loop.
        if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) d.error();
      }
      continue;
    }
    if (rt != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(g) == GIF_ERROR) d.error();
    const GifImageDesc& id = g->Image;
    // A frame's own colour table takes precedence over the one of the screen.
    const ColorMapObject* cmap = id.ColorMap ? id.ColorMap : g->SColorMap;
    if (id.Width <= 0 || id.Height <= 0 || id.Width > kMaxBitmapSide || id.Height > kMaxBitmapSide)
      fail(kFmt, "invalid frame size");
    if (!countOnly) {
      checkSize(kFmt, id.Width, id.Height, ie8p, std::int64_t(sw) * sh * 6);
      // Each frame returns a whole screen however small its own rectangle is, so the screen is
      // what is summed: 1000 x 1000 adds 4,000,000 bytes a frame. This stops a small file with a
      // great many frames.
      decodedBytes += std::int64_t(sw) * sh * 4;
      if (decodedBytes > DecodeLimit()) fail(kFmt, "the frames are over the decoding memory limit");
    }
    const bool wanted = !countOnly && (stopAfter < 0 || count <= stopAfter);
    if (!wanted) {
      int codeSize = 0;
      GifByteType* block = nullptr;
      // Walks the compressed blocks without expanding them, which leaves giflib at the next
      // record.
      if (DGifGetCode(g, &codeSize, &block) == GIF_ERROR) d.error();
      while (block)
        if (DGifGetCodeNext(g, &block) == GIF_ERROR) d.error();
      ++count;
      // Control data holds for one image; without the reset the next one would inherit it.
      next = FrameInfo();
      if (!countOnly && stopAfter >= 0 && count > stopAfter) break;
      continue;
    }
    if (!cmap) fail(kFmt, "a frame has no colour table");
    // Disposal of the previous frame.
    if (count > 0) {
      if (prevInfo.disposal == DISPOSE_BACKGROUND) {
        // The frame may reach outside the screen, so its rectangle is clipped before the canvas is
        // indexed. QRect's right and bottom are inclusive, hence the + 1 and the <=.
        const QRect r = prevRect.intersected(QRect(0, 0, sw, sh));
        for (int y = r.top(); y <= r.bottom(); ++y)
          std::fill(canvas.begin() + std::ptrdiff_t(y) * sw + r.left(),
                    canvas.begin() + std::ptrdiff_t(y) * sw + r.right() + 1, TRGBA{0, 0, 0, 0});
      } else if (prevInfo.disposal == DISPOSE_PREVIOUS && !saved.empty()) {
        canvas = saved;
      }
    }
    // The copy must come after the previous frame's disposal and before this frame is drawn, as it
    // is the state to return to.
    if (next.disposal == DISPOSE_PREVIOUS) saved = canvas;
    line.resize(std::size_t(id.Width));
    std::vector<GifPixelType> pixels(std::size_t(id.Width) * id.Height);
    for (int y = 0; y < id.Height; ++y)
      if (DGifGetLine(g, pixels.data() + std::size_t(y) * id.Width, id.Width) == GIF_ERROR) d.error();
    // Maps the k-th stored line to its row in the frame, so that drawing need not know about
    // interlacing.
    std::vector<int> rowOf(std::size_t(id.Height));
    if (id.Interlace) {
      int k = 0;
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      // Interlaced lines come in four passes. A frame of 10 rows is stored as 0, 8, then 4, then
      // 2, 6, then 1, 3, 5, 7, 9.
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < id.Height; y += step[pass]) rowOf[std::size_t(k++)] = y;
    } else {
      for (int y = 0; y < id.Height; ++y) rowOf[std::size_t(y)] = y;
    }
    for (int k = 0; k < id.Height; ++k) {
      const int y = id.Top + rowOf[std::size_t(k)];
      // Frame parts beyond the screen are dropped here and, for columns, in the loop below.
      if (y < 0 || y >= sh) continue;
      const GifPixelType* s = pixels.data() + std::size_t(k) * id.Width;
      for (int x = 0; x < id.Width; ++x) {
        const int cx = id.Left + x;
        if (cx < 0 || cx >= sw) continue;
        // A transparent pixel leaves what earlier frames put on the canvas.
        if (s[x] == next.transparent) {
          anyTransparent = true;
          continue;
        }
        // An index past the end of the colour table is drawn black and not looked up.
        const GifColorType c = s[x] < cmap->ColorCount ? cmap->Colors[s[x]] : GifColorType{0, 0, 0};
        canvas[std::size_t(y) * sw + cx] = TRGBA{c.Blue, c.Green, c.Red, 255};
      }
    }
    TIEFrame f;
    int frameBits = int(cmap->BitsPerPixel);  // the frame's depth; 0: 8-bit RGB
    const bool covers = id.Left == 0 && id.Top == 0 && id.Width == sw && id.Height == sh;
    if (count == 0 && covers) {
      // A first frame over the whole screen keeps its palette.
      f.Bitmap.Allocate(sw, sh, ie8p);
      auto& pal = f.Bitmap.Palette();
      pal.clear();
      for (int i = 0; i < cmap->ColorCount; ++i)
        pal.push_back(TRGB{cmap->Colors[i].Blue, cmap->Colors[i].Green, cmap->Colors[i].Red});
      for (int k = 0; k < sh; ++k) {
        const GifPixelType* s = pixels.data() + std::size_t(k) * sw;
        std::uint8_t* dst = f.Bitmap.Scanline(rowOf[std::size_t(k)]);
        for (int x = 0; x < sw; ++x) dst[x] = s[x];
      }
      // Indices past the colour table get entries too, so that each pixel has one.
      const int used = usedPaletteEntries(f.Bitmap);
      if (used > int(pal.size())) pal.resize(std::size_t(used));
    } else {
      // A later frame is the canvas as it now stands: a palette image of its colours when they
      // fit one (the colours of every frame, not only of the first, are kept), else RGB.
      std::vector<std::uint32_t> colours;
      colours.reserve(257);
      // Alpha is left out of the key: a cleared pixel shares the entry of black, and the alpha
      // channel added further down tells them apart.
      auto key = [](const TRGBA& c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; };
      bool fits = true;
      for (const TRGBA& c : canvas) {
        const std::uint32_t k = key(c);
        // The list is kept sorted, so the same search finds a colour here and gives its palette
        // index later. A 257th colour ends the attempt.
        const auto it = std::lower_bound(colours.begin(), colours.end(), k);
        if (it != colours.end() && *it == k) continue;
        if (colours.size() == 256) {
          fits = false;
          break;
        }
        colours.insert(it, k);
      }
      if (fits) {
        f.Bitmap.Allocate(sw, sh, ie8p);
        auto& pal = f.Bitmap.Palette();
        pal.clear();
        for (std::uint32_t k : colours)
          pal.push_back(TRGB{std::uint8_t(k), std::uint8_t(k >> 8), std::uint8_t(k >> 16)});
        for (int y = 0; y < sh; ++y) {
          std::uint8_t* dst = f.Bitmap.Scanline(y);
          const TRGBA* s = canvas.data() + std::size_t(y) * sw;
          for (int x = 0; x < sw; ++x)
            dst[x] = std::uint8_t(std::lower_bound(colours.begin(), colours.end(), key(s[x])) - colours.begin());
        }
        // The smallest depth that holds the colours, 3 bits for 5 of them, raised to the depth of
        // the frame's table if that is larger.
        frameBits = 1;
        while (frameBits < 8 && (1 << frameBits) < int(colours.size())) ++frameBits;
        frameBits = std::max(frameBits, int(cmap->BitsPerPixel));
      } else {
        f.Bitmap.Allocate(sw, sh, ie24RGB);
        for (int y = 0; y < sh; ++y) {
          TRGB* dst = reinterpret_cast<TRGB*>(f.Bitmap.Scanline(y));
          const TRGBA* s = canvas.data() + std::size_t(y) * sw;
          for (int x = 0; x < sw; ++x) dst[x] = TRGB{s[x].b, s[x].g, s[x].r};
        }
        frameBits = 0;
      }
    }
    bool transparentHere = false;
    // An alpha channel is created just when some canvas pixel is still uncovered, so opaque frames
    // stay without one.
    for (const TRGBA& c : canvas)
      if (c.a == 0) {
        transparentHere = true;
        break;
      }
    if (transparentHere) {
      TIEBitmap* a = f.Bitmap.AlphaChannel();
      for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) a->Scanline(y)[x] = canvas[std::size_t(y) * sw + x].a;
    }
    // The count is not known yet and is passed as 0; readGif and readAllGif fill in the total.
    paramsFor(f.Params, g, frameBits, 0);
    if (frameBits == 0) setDepth(f.Params, TLayout::RGB, 8);
    f.Params.GIF_DelayTime = next.delay;
    f.Params.GIF_Disposal = next.disposal;
    f.Params.ImageIndex = count;
    frames.push_back(std::move(f));
    // This frame's control data has to be saved before next is reset, because the following frame
    // applies its disposal.
    prevInfo = next;
    prevRect = QRect(id.Left, id.Top, id.Width, id.Height);
    next = FrameInfo();
    ++count;
    if (stopAfter >= 0 && count > stopAfter) break;
  }
  (void)anyTransparent;
  if (count == 0) fail(kFmt, "the file holds no image");
  if (countOut) *countOut = count;
  return frames;
}

int countFrames(const TIESource& data) {
  int n = 0;
  decodeGif(data, -1, true, &n);
  return n;
}

// The header and the image count: files are walked block by block, never held whole.
void readGifHeader(const TIESource& data, TIOParams& p) {
  // This decoder supplies the screen size and depth; countFrames opens a second one and walks the
  // records from the start. Without a global colour table 8 bits are reported.
  Decoder d(data);
  d.open();
  const int bits = d.gif->SColorMap ? d.gif->SColorMap->BitsPerPixel : 8;
  paramsFor(p, d.gif, bits, countFrames(data));
}

void readGif(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  // A negative index selects the first image.
  const int index = std::max(0, p.ImageIndex);
  int n = 0;
  std::vector<TIEFrame> frames = decodeGif(data, index, false, &n);
  if (int(frames.size()) <= index) fail(kFmt, QString("the file has no image %1").arg(index));
  // Decoding stopped at the wanted image, so the total takes a pass of its own, without pixels.
  const int total = countFrames(data);
  TIEFrame& f = frames[std::size_t(index)];
  bmp = std::move(f.Bitmap);
  const int ii = f.Params.ImageIndex;
  p.FileType = ioGIF;
  p.Width = p.OriginalWidth = f.Params.Width;
  p.Height = p.OriginalHeight = f.Params.Height;
  p.BitsPerSample = f.Params.BitsPerSample;
  p.SamplesPerPixel = 1;
  p.GIF_DelayTime = f.Params.GIF_DelayTime;
  p.GIF_Disposal = f.Params.GIF_Disposal;
  p.ImageIndex = ii;
  p.ImageCount = total;
}

// Here the whole file was decoded, so the number of frames is the total and no second pass is
// needed.
std::vector<TIEFrame> readAllGif(const QByteArray& data) {
  std::vector<TIEFrame> frames = decodeGif(data, -1, false, nullptr);
  for (TIEFrame& f : frames) f.Params.ImageCount = int(frames.size());
  return frames;
}

// ---- Writing.

struct Encoder {
  QByteArray out;
  GifFileType* gif = nullptr;
  ~Encoder() {
    // Reached with an open handle when writing failed. Closing may still write, which works
    // because out is destroyed after this body has run.
    if (gif) EGifCloseFile(gif, nullptr);
  }
};

// A frame reduced to what GIF can store. transparent is an index into the palette or -1, and bits
// is large enough for the palette, the transparent entry included.
struct PreparedFrame {
  TIEBitmap indices;  // ie8p
  int bits = 8;
  int transparent = -1;
};

// Takes one of three ways to indices: grey levels computed directly, a palette with a transparent
// entry, or a plain palette. Depth may end higher than requested when transparency needs an entry
// more.
PreparedFrame prepare(const TIEBitmap& src, const TIOParams& p) {
  PreparedFrame f;
  const TTarget t = requestedTarget(src, p);
  // At most 8 bits an index: deeper grey (16-bit) is reduced to 256 levels first.
  int bits = t.layout == TLayout::Palette || t.layout == TLayout::Grey ? std::min(t.bits, 8)
             : t.layout == TLayout::Bilevel                            ? 1
                                                                       : 8;
  // An alpha channel that is opaque throughout costs no palette entry.
  const bool hasAlpha = src.HasAlphaChannel() && !src.IsAllOpaque();
  const int maxColours = (1 << bits) - (hasAlpha ? 1 : 0);
  if (t.layout == TLayout::Grey || t.layout == TLayout::Bilevel) {
    // Grey levels as a grey palette.
    const int n = 1 << bits;
    f.indices.Allocate(src.Width(), src.Height(), ie8p);
    f.indices.Palette().clear();
    // At least two levels remain. Bilevel with alpha has 2 - 1 = 1 colour left, is raised to 2
    // levels, and with the transparent entry holds 3 colours, so bits grows to 2 below. Eight-bit
    // grey with alpha gets 255 levels and fits in 256.
    const int levels = std::max(2, maxColours);
    for (int i = 0; i < levels; ++i) {
      const std::uint8_t v = std::uint8_t(i * 255 / (levels - 1));
      f.indices.Palette().push_back(TRGB{v, v, v});
    }
    (void)n;
    std::vector<std::uint8_t> g(static_cast<std::size_t>(src.Width()));
    for (int y = 0; y < src.Height(); ++y) {
      rowGrey8(src, y, g.data());
      for (int x = 0; x < src.Width(); ++x)
        f.indices.Scanline(y)[x] = std::uint8_t((g[std::size_t(x)] * (levels - 1) + 127) / 255);
    }
  } else if (hasAlpha) {
    // The image's own palette and colours where they fit beside the transparent index.
    f.indices = toPaletteWithTransparent(src, 1 << bits, f.transparent);
  } else {
    f.indices = toPalette(src, std::max(2, maxColours));
  }
  if (hasAlpha && (t.layout == TLayout::Grey || t.layout == TLayout::Bilevel)) {
    // The transparent entry goes behind the grey levels, so their indices stay as computed. GIF
    // has no partial transparency: alpha below 128 becomes transparent, the rest opaque.
    f.transparent = int(f.indices.Palette().size());
    f.indices.Palette().push_back(TRGB{});
    const TIEBitmap* a = src.AlphaChannelPtr();
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x)
        if (a->Scanline(y)[x] < 128) f.indices.Scanline(y)[x] = std::uint8_t(f.transparent);
  }
  while (bits < 8 && (1 << bits) < int(f.indices.Palette().size())) ++bits;
  f.bits = bits;
  return f;
}

// The screen takes the largest width and the largest height among the frames, which may come from
// different ones. An empty list or an empty image is refused before giflib is opened.
QByteArray writeGifFrames(const std::vector<TIEFrame>& frames) {
  if (frames.empty()) fail(kFmt, "there is no image to write");
  int sw = 0, sh = 0;
  for (const TIEFrame& f : frames) {
    if (f.Bitmap.IsEmpty()) fail(kFmt, "the image is empty");
    sw = std::max(sw, f.Bitmap.Width());
    sh = std::max(sh, f.Bitmap.Height());
  }
  Encoder e;
  int err = 0;
  e.gif = EGifOpen(&e.out, gifWrite, &err);
  if (!e.gif) fail(kFmt, gifMessage(err));
  // Selects GIF89a, the version that has the extensions written below; it must be set before the
  // screen descriptor goes out.
  EGifSetGifVersion(e.gif, true);
  auto check = [&](int rc) {
    if (rc == GIF_ERROR) fail(kFmt, gifMessage(e.gif->Error));
  };
  std::vector<PreparedFrame> prepared;
  for (const TIEFrame& f : frames) prepared.push_back(prepare(f.Bitmap, f.Params));
  auto makeMap = [](const PreparedFrame& f) {
    // giflib accepts colour tables whose size is a power of two, so the palette is filled up with
    // black: 5 colours at 3 bits make a table of 8.
    std::vector<GifColorType> cols(std::size_t(1) << f.bits, GifColorType{0, 0, 0});
    const auto& pal = f.indices.Palette();
    for (std::size_t i = 0; i < pal.size() && i < cols.size(); ++i)
      cols[i] = GifColorType{pal[i].r, pal[i].g, pal[i].b};
    return GifMakeMapObject(int(cols.size()), cols.data());
  };
  ColorMapObject* global = makeMap(prepared.front());
  if (!global) fail(kFmt, "out of memory");
  const int rcScreen = EGifPutScreenDesc(e.gif, sw, sh, prepared.front().bits, 0, global);
  // giflib has its own copy by now. The map is freed before the result is checked, since check may
  // throw.
  GifFreeMapObject(global);
  check(rcScreen);
  if (frames.size() > 1) {
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 with a 16-bit loop count of 0, which viewers take as repeating forever. A single
    // image gets no loop extension.
    static const GifByteType loop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(e.gif, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(e.gif, sizeof netscape, netscape));
    check(EGifPutExtensionBlock(e.gif, sizeof loop, loop));
    check(EGifPutExtensionTrailer(e.gif));
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PreparedFrame& f = prepared[i];
    GraphicsControlBlock gcb{};
    // Values outside the four disposal modes giflib names are clamped, and negative delays become
    // 0.
    gcb.DisposalMode = std::clamp(frames[i].Params.GIF_Disposal, 0, 3);
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::max(0, frames[i].Params.GIF_DelayTime);
    gcb.TransparentColor = f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    // The control extension has to stand directly before the image it describes.
    check(EGifPutExtension(e.gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext));
    // The first frame uses the global table, which was made from its palette; later frames bring
    // their own.
    ColorMapObject* local = i == 0 ? nullptr : makeMap(f);
    const int rc = EGifPutImageDesc(e.gif, 0, 0, f.indices.Width(), f.indices.Height(), false, local);
    if (local) GifFreeMapObject(local);
    check(rc);
    std::vector<GifPixelType> row(static_cast<std::size_t>(f.indices.Width()));
    for (int y = 0; y < f.indices.Height(); ++y) {
      // giflib takes a writable row, so it is given a copy and the prepared indices stay
      // unchanged.
      std::memcpy(row.data(), f.indices.Scanline(y), row.size());
      check(EGifPutLine(e.gif, row.data(), int(row.size())));
    }
  }
  // Closing writes the trailer, so it must come before out is returned. The handle is then cleared
  // to keep the destructor from closing it again, whether or not closing succeeded.
  const int rc = EGifCloseFile(e.gif, &err);
  e.gif = nullptr;
  if (rc == GIF_ERROR) fail(kFmt, gifMessage(err));
  return e.out;
}

QByteArray writeGif(const TIEBitmap& bmp, const TIOParams& p) {
  std::vector<TIEFrame> one(1);
  one[0].Bitmap = bmp;
  one[0].Params = p;
  return writeGifFrames(one);
}

}  // namespace

// The header reader takes the source itself and can walk a file in pieces; the pixel readers work
// on the complete bytes.
TCodec makeGifCodec() {
  TCodec c;
  c.FileType = ioGIF;
  c.Name = "GIF";
  c.Extensions = {"gif"};
  c.Probe = [](const QByteArray& h) { return h.startsWith("GIF87a") || h.startsWith("GIF89a"); };
  c.ReadHeader = readGifHeader;
  c.Read = wholeSource(readGif);
  c.Write = writeGif;
  c.ReadAll = wholeSource(readAllGif);
  c.WriteAll = writeGifFrames;
  return c;
}

}  // namespace ie::codec
