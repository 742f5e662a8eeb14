// JPEG through libjpeg-turbo: grey, RGB and CMYK, baseline and progressive. The orientation of
// the photo metadata is applied on reading; the quality is estimated from the quantisation tables.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

const QString kFmt = "JPEG";

// ---- Plain-data error handling: libjpeg leaves its callers by longjmp.
struct JpegErr {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char msg[JMSG_LENGTH_MAX];
  int allowPartial;               // damaged data opens with a warning instead of failing
  char warning[JMSG_LENGTH_MAX];  // the first warning of damaged data, when allowed
};

extern "C" void jpegErrorExit(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegErr*>(c->err);
  (*c->err->format_message)(c, e->msg);
  std::longjmp(e->jump, 1);
}

extern "C" void jpegEmit(j_common_ptr c, int level) {
  auto* e = reinterpret_cast<JpegErr*>(c->err);
  if (level < 0) {
    // Data that ends early or breaks off before a marker is an error for us, not a grey bottom
    // half; the caller may ask to open what could be decoded.
    const int code = c->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE) {
      char text[JMSG_LENGTH_MAX];
      if (code == JWRN_JPEG_EOF)
        std::snprintf(text, sizeof text, "the file is truncated");
      else
        (*c->err->format_message)(c, text);
      if (!e->allowPartial) {
        std::snprintf(e->msg, sizeof e->msg, "%s", text);
        std::longjmp(e->jump, 1);
      }
      if (!e->warning[0]) std::snprintf(e->warning, sizeof e->warning, "%s", text);
    }
    c->err->num_warnings++;
  }
}

struct JpegDec {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  int created;
  long memoryLimit;
};

// ---- A source manager over a TIESource: the file is read in blocks as the decoder asks, so a
// header read stops after the header and a full read holds one block of the file at a time.
struct JpegStreamSrc {
  jpeg_source_mgr pub;
  const TIESource* src;
  std::int64_t pos;  // next file offset to read
  JOCTET buf[64 * 1024];
  JOCTET eoi[2];
};

extern "C" void jsInit(j_decompress_ptr) {}
extern "C" void jsTerm(j_decompress_ptr) {}

// Reads the next block into the buffer; a read failure leaves libjpeg by the error jump, like
// every other decoder error (nothing with a destructor is alive here by then).
std::size_t jsReadBlock(j_decompress_ptr c, JpegStreamSrc* s) {
  std::int64_t n = 0;
  bool failed = false;
  try {
    n = s->src->readAt(s->pos, s->buf, std::int64_t(sizeof s->buf));
  } catch (const std::exception& e) {
    auto* err = reinterpret_cast<JpegErr*>(c->err);
    std::snprintf(err->msg, sizeof err->msg, "%s", e.what());
    failed = true;
  }
  if (failed) std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1);
  s->pos += n;
  return std::size_t(n);
}

extern "C" boolean jsFill(j_decompress_ptr c) {
  auto* s = reinterpret_cast<JpegStreamSrc*>(c->src);
  const std::size_t n = jsReadBlock(c, s);
  if (n == 0) {
    // The end of the file before the end of the image: a fake EOI after the warning that our
    // message handler turns into "truncated".
    WARNMS(c, JWRN_JPEG_EOF);
    s->eoi[0] = 0xFF;
    s->eoi[1] = JPEG_EOI;
    s->pub.next_input_byte = s->eoi;
    s->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  s->pub.next_input_byte = s->buf;
  s->pub.bytes_in_buffer = n;
  return TRUE;
}

extern "C" void jsSkip(j_decompress_ptr c, long n) {
  auto* s = reinterpret_cast<JpegStreamSrc*>(c->src);
  if (n <= 0) return;
  if (std::size_t(n) <= s->pub.bytes_in_buffer) {
    s->pub.next_input_byte += n;
    s->pub.bytes_in_buffer -= std::size_t(n);
    return;
  }
  // Past the buffer: move the file position without reading what lies between.
  s->pos += n - long(s->pub.bytes_in_buffer);
  s->pub.bytes_in_buffer = 0;
  s->pub.next_input_byte = s->buf;
}

void jpegStreamSrc(j_decompress_ptr c, JpegStreamSrc* s, const TIESource* src) {
  s->src = src;
  s->pos = 0;
  s->pub.init_source = jsInit;
  s->pub.fill_input_buffer = jsFill;
  s->pub.skip_input_data = jsSkip;
  s->pub.resync_to_restart = jpeg_resync_to_restart;
  s->pub.term_source = jsTerm;
  s->pub.bytes_in_buffer = 0;
  s->pub.next_input_byte = nullptr;
  c->src = &s->pub;
}

// Starts a decoder over memory (data) or over a streamed source (stream, when not null).
int jpegBegin(JpegDec* d, const unsigned char* data, unsigned long size, JpegStreamSrc* stream, const TIESource* src) {
  d->cinfo.err = jpeg_std_error(&d->err.mgr);
  d->err.mgr.error_exit = jpegErrorExit;
  d->err.mgr.emit_message = jpegEmit;
  d->err.msg[0] = 0;
  if (setjmp(d->err.jump)) return 0;
  jpeg_create_decompress(&d->cinfo);
  d->created = 1;
  d->cinfo.mem->max_memory_to_use = d->memoryLimit;
  if (stream)
    jpegStreamSrc(&d->cinfo, stream, src);
  else
    jpeg_mem_src(&d->cinfo, data, size);
  jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&d->cinfo, JPEG_APP0 + 2, 0xFFFF);   // the colour profile
  jpeg_save_markers(&d->cinfo, JPEG_APP0 + 13, 0xFFFF);  // the IPTC record
  jpeg_read_header(&d->cinfo, TRUE);
  return 1;
}

// Sets the output colour space and the DCT scaling (1/denom) and computes the output size.
int jpegPrepare(JpegDec* d, J_COLOR_SPACE out, unsigned denom) {
  if (setjmp(d->err.jump)) return 0;
  d->cinfo.out_color_space = out;
  d->cinfo.dct_method = JDCT_ISLOW;
  d->cinfo.scale_num = 1;
  d->cinfo.scale_denom = denom;
  jpeg_calc_output_dimensions(&d->cinfo);
  return 1;
}

int jpegDecode(JpegDec* d, unsigned char** rows, unsigned height) {
  if (setjmp(d->err.jump)) return 0;
  jpeg_start_decompress(&d->cinfo);
  while (d->cinfo.output_scanline < d->cinfo.output_height && d->cinfo.output_scanline < height)
    jpeg_read_scanlines(&d->cinfo, rows + d->cinfo.output_scanline, height - d->cinfo.output_scanline);
  jpeg_finish_decompress(&d->cinfo);
  return 1;
}

struct JpegEnc {
  jpeg_compress_struct cinfo;
  JpegErr err;
  int created;
  unsigned char* out;
  unsigned long outSize;
};

// What the encoder writes besides the pixels: APP1 segments (Exif, XMP) and the colour profile.
struct JpegMeta {
  const unsigned char* app1[2];
  unsigned app1Len[2];
  const unsigned char* app13;
  unsigned app13Len;
  const unsigned char* icc;
  unsigned iccLen;
};

int jpegEncode(JpegEnc* e, unsigned w, unsigned h, int comps, J_COLOR_SPACE in, int quality, int progressive, int dpiX,
               int dpiY, const JpegMeta* meta, unsigned char** rows) {
  e->cinfo.err = jpeg_std_error(&e->err.mgr);
  e->err.mgr.error_exit = jpegErrorExit;
  e->err.msg[0] = 0;
  if (setjmp(e->err.jump)) return 0;
  jpeg_create_compress(&e->cinfo);
  e->created = 1;
  jpeg_mem_dest(&e->cinfo, &e->out, &e->outSize);
  e->cinfo.image_width = w;
  e->cinfo.image_height = h;
  e->cinfo.input_components = comps;
  e->cinfo.in_color_space = in;
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&e->cinfo);
  e->cinfo.density_unit = 1;
  e->cinfo.X_density = UINT16(dpiX);
  e->cinfo.Y_density = UINT16(dpiY);
  jpeg_start_compress(&e->cinfo, TRUE);
  for (int i = 0; i < 2; ++i)
    if (meta->app1[i] && meta->app1Len[i]) jpeg_write_marker(&e->cinfo, JPEG_APP0 + 1, meta->app1[i], meta->app1Len[i]);
  if (meta->app13 && meta->app13Len) jpeg_write_marker(&e->cinfo, JPEG_APP0 + 13, meta->app13, meta->app13Len);
  if (meta->icc && meta->iccLen) jpeg_write_icc_profile(&e->cinfo, meta->icc, meta->iccLen);
  while (e->cinfo.next_scanline < h)
    jpeg_write_scanlines(&e->cinfo, rows + e->cinfo.next_scanline, h - e->cinfo.next_scanline);
  jpeg_finish_compress(&e->cinfo);
  return 1;
}

// ---- Metadata.

// The colour profile of the APP2 "ICC_PROFILE" markers, its pieces put together in the order of
// their sequence numbers; empty when the file has none or its pieces do not add up.
QByteArray iccProfileOf(const jpeg_decompress_struct& c) {
  constexpr std::size_t kHead = 14;  // "ICC_PROFILE\0", sequence number, count
  std::vector<QByteArray> pieces;
  for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 2 || m->data_length <= kHead || std::memcmp(m->data, "ICC_PROFILE\0", 12) != 0)
      continue;
    const int seq = m->data[12], count = m->data[13];
    if (count == 0 || seq == 0 || seq > count) return {};
    if (pieces.empty()) pieces.resize(std::size_t(count));
    if (pieces.size() != std::size_t(count) || !pieces[std::size_t(seq - 1)].isNull()) return {};
    pieces[std::size_t(seq - 1)] =
        QByteArray(reinterpret_cast<const char*>(m->data + kHead), qsizetype(m->data_length - kHead));
  }
  QByteArray icc;
  for (const QByteArray& piece : pieces) {
    if (piece.isNull()) return {};
    icc += piece;
  }
  return icc;
}

const char kExifHead[] = "Exif\0\0";                     // 6 bytes
const char kXmpHead[] = "http://ns.adobe.com/xap/1.0/";  // and a NUL: 29 bytes
constexpr int kXmpHeadSize = 29;
constexpr int kLargestSegment = 65533;  // what a marker segment holds after its length

// The Exif block of an APP1 segment (the TIFF structure after "Exif\0\0").
QByteArray exifOfSegment(const std::uint8_t* seg, std::size_t n) {
  if (n < 14 || std::memcmp(seg, kExifHead, 6) != 0) return {};
  return QByteArray(reinterpret_cast<const char*>(seg + 6), qsizetype(n - 6));
}

// The IPTC record of an APP13 segment: the data of Photoshop's image resource 1028 among the
// resources after "Photoshop 3.0\0"; empty when there is none.
const char kPhotoshopHead[] = "Photoshop 3.0";  // and a NUL: 14 bytes
QByteArray iptcOfSegment(const std::uint8_t* s, std::size_t n) {
  if (n < 14 || std::memcmp(s, kPhotoshopHead, 14) != 0) return {};
  std::size_t at = 14;
  while (n - at >= 12 && std::memcmp(s + at, "8BIM", 4) == 0) {
    const unsigned id = unsigned(s[at + 4] << 8 | s[at + 5]);
    at += 6 + ((std::size_t(s[at + 6]) + 2) & ~std::size_t(1));  // the padded Pascal name
    if (at > n || n - at < 4) return {};
    const std::size_t size =
        std::size_t(s[at]) << 24 | std::size_t(s[at + 1]) << 16 | std::size_t(s[at + 2]) << 8 | std::size_t(s[at + 3]);
    at += 4;
    if (size > n - at) return {};
    if (id == 1028) return QByteArray(reinterpret_cast<const char*>(s + at), qsizetype(size));
    at += (size + 1) & ~std::size_t(1);
    if (at > n) return {};
  }
  return {};
}

// The APP13 segment that holds the IPTC record as resource 1028.
QByteArray iptcSegment(const QByteArray& iptc) {
  QByteArray s(kPhotoshopHead, 14);
  s.append("8BIM\x04\x04", 6).append(QByteArray(2, '\0'));
  const auto n = std::uint32_t(iptc.size());
  s.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  s += iptc;
  if (n % 2) s.append('\0');
  return s;
}

const unsigned kStdLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// The quality whose scaled standard luminance table is nearest the file's first table.
int estimateQuality(const jpeg_decompress_struct& c) {
  const JQUANT_TBL* t = c.quant_tbl_ptrs[0];
  if (!t) return 0;
  int best = 75;
  long bestD = -1;
  for (int q = 1; q <= 100; ++q) {
    const long scale = q < 50 ? 5000 / q : 200 - 2 * q;
    long d = 0;
    for (int i = 0; i < 64; ++i) {
      long v = (kStdLuminance[i] * scale + 50) / 100;
      v = v < 1 ? 1 : v > 255 ? 255 : v;
      d += std::labs(v - long(t->quantval[i]));
    }
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

struct Decoder {
  JpegDec d{};
  const TIESource& src;
  QByteArray data;  // in-memory sources are decoded in place
  std::unique_ptr<JpegStreamSrc> stream;
  int orientation = 1;
  // Taken while the markers are held: finishing the decoder frees them.
  QByteArray icc, exif, xmp, iptc;
  explicit Decoder(const TIESource& s) : src(s) {
    if (src.isFile())
      stream = std::make_unique<JpegStreamSrc>();
    else
      data = src.bytes();
  }
  ~Decoder() {
    if (d.created) jpeg_destroy_decompress(&d.cinfo);
  }
  [[noreturn]] void error() {
    fail(kFmt, d.err.msg[0] ? QString::fromUtf8(d.err.msg) : QString("the file is corrupt"));
  }
  void begin() {
    const QByteArray start = stream ? src.head(3) : data;
    if (start.size() < 3 || std::uint8_t(start[0]) != 0xFF || std::uint8_t(start[1]) != 0xD8)
      fail(kFmt, "not a JPEG file");
    d.memoryLimit = long(std::min<std::int64_t>(DecodeLimit(), std::int64_t(1) << 40));
    if (!jpegBegin(&d, reinterpret_cast<const unsigned char*>(data.constData()),
                   static_cast<unsigned long>(data.size()), stream.get(), &src))
      error();
    bool sawExif = false;
    for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0 + 13 && iptc.isEmpty()) iptc = iptcOfSegment(m->data, m->data_length);
      if (m->marker != JPEG_APP0 + 1) continue;
      if (!sawExif && m->data_length >= 6 && std::memcmp(m->data, kExifHead, 6) == 0) {
        sawExif = true;
        const QByteArray block = exifOfSegment(m->data, m->data_length);
        orientation = exifOrientation(block);
        exif = keptExif(block);
      } else if (xmp.isEmpty() && m->data_length > unsigned(kXmpHeadSize) &&
                 std::memcmp(m->data, kXmpHead, std::size_t(kXmpHeadSize)) == 0) {
        xmp = QByteArray(reinterpret_cast<const char*>(m->data + kXmpHeadSize),
                         qsizetype(m->data_length - unsigned(kXmpHeadSize)));
      }
    }
    icc = iccProfileOf(d.cinfo);
  }
  void params(TIOParams& p) const {
    const bool swap = orientation >= 5;
    const int w = int(d.cinfo.image_width), h = int(d.cinfo.image_height);
    p.FileType = ioJPEG;
    p.Width = p.OriginalWidth = swap ? h : w;
    p.Height = p.OriginalHeight = swap ? w : h;
    p.ImageCount = 1;
    p.BitsPerSample = 8;
    const J_COLOR_SPACE cs = d.cinfo.jpeg_color_space;
    p.SamplesPerPixel = cs == JCS_GRAYSCALE ? 1 : (cs == JCS_CMYK || cs == JCS_YCCK) ? 4 : 3;
    p.JPEG_Progressive = d.cinfo.progressive_mode;
    p.ICC_Profile = icc;
    p.EXIF_Data = exif;
    p.XMP_Packet = xmp;
    p.IPTC_Data = iptc;
    if (const int q = estimateQuality(d.cinfo)) p.JPEG_Quality = q;
    if (d.cinfo.density_unit == 1 && d.cinfo.X_density && d.cinfo.Y_density) {
      p.DpiX = d.cinfo.X_density;
      p.DpiY = d.cinfo.Y_density;
    } else if (d.cinfo.density_unit == 2 && d.cinfo.X_density && d.cinfo.Y_density) {
      p.DpiX = int(d.cinfo.X_density * 2.54 + 0.5);
      p.DpiY = int(d.cinfo.Y_density * 2.54 + 0.5);
    }
  }
};

void readJpegHeader(const TIESource& src, TIOParams& p) {
  Decoder dec(src);
  dec.begin();
  dec.params(p);
}

// Decodes at 1/denom of the full size (DCT scaling; 1 is the full image).
void decodeJpeg(const TIESource& src, unsigned denom, TIEBitmap& bmp, TIOParams& p) {
  Decoder dec(src);
  dec.d.err.allowPartial = p.AllowPartial ? 1 : 0;
  dec.begin();
  const J_COLOR_SPACE cs = dec.d.cinfo.jpeg_color_space;
  TIEPixelFormat pf = ie24RGB;
  J_COLOR_SPACE out = JCS_EXT_BGR;
  if (cs == JCS_GRAYSCALE) {
    pf = ie8g;
    out = JCS_GRAYSCALE;
  } else if (cs == JCS_CMYK || cs == JCS_YCCK) {
    pf = ieCMYK;
    out = JCS_CMYK;
  }
  if (!jpegPrepare(&dec.d, out, denom)) dec.error();
  const int w = int(dec.d.cinfo.output_width), h = int(dec.d.cinfo.output_height);
  const int fw = int(dec.d.cinfo.image_width), fh = int(dec.d.cinfo.image_height);
  if (!p.AllowPartial && !dec.d.cinfo.arith_code) {
    // Huffman-coded data spends at least a bit on the DC difference and one on the end of each
    // block (a first DC scan of progressive data at least one): a file shorter than that cannot
    // hold the image its frame header claims, and is refused before the bitmap is allocated.
    std::int64_t blocks = 0;
    for (int c = 0; c < dec.d.cinfo.num_components; ++c)
      blocks += std::int64_t(dec.d.cinfo.comp_info[c].width_in_blocks) * dec.d.cinfo.comp_info[c].height_in_blocks;
    const std::int64_t least = blocks / (dec.d.cinfo.progressive_mode ? 8 : 4);
    if (src.size() < least)
      fail(kFmt, QString("the file is truncated: %1 bytes cannot hold the %2 x %3 image it claims")
                     .arg(src.size())
                     .arg(fw)
                     .arg(fh));
  }
  // Orientation needs a second bitmap of the same size; progressive files keep every coefficient.
  const std::int64_t coefficients =
      dec.d.cinfo.progressive_mode ? std::int64_t(fw) * fh * dec.d.cinfo.num_components * 2 : 0;
  checkSize(
      kFmt, w, h, pf,
      (dec.orientation > 1 ? std::int64_t(w) * h * (BitsPerPixel(pf) / 8) : 0) + std::int64_t(h) * 8 + coefficients);
  bmp.Allocate(w, h, pf);
  std::vector<unsigned char*> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) rows[std::size_t(y)] = bmp.Scanline(y);
  if (!jpegDecode(&dec.d, rows.data(), unsigned(h))) dec.error();
  if (pf == ieCMYK && dec.d.cinfo.saw_Adobe_marker) {
    // Adobe CMYK stores 255 for no ink.
    for (int y = 0; y < h; ++y) {
      std::uint8_t* r = bmp.Scanline(y);
      for (int x = 0; x < w * 4; ++x) r[x] = std::uint8_t(255 - r[x]);
    }
  }
  applyOrientation(bmp, dec.orientation);
  dec.params(p);
  if (dec.d.err.warning[0])
    p.Warning = QString("the image data is damaged (%1); what could be decoded was opened")
                    .arg(QString::fromUtf8(dec.d.err.warning));
}

void readJpeg(const TIESource& src, TIEBitmap& bmp, TIOParams& p) { decodeJpeg(src, 1, bmp, p); }

// The smallest DCT scaling whose image still covers the preview box.
void readJpegReduced(const TIESource& src, int maxW, int maxH, TIEBitmap& bmp, TIOParams& p) {
  TIOParams hp = p;
  readJpegHeader(src, hp);
  const double scale = std::min(double(maxW) / std::max(1, hp.Width), double(maxH) / std::max(1, hp.Height));
  unsigned denom = 1;
  for (unsigned d : {8u, 4u, 2u})
    if (scale * d <= 1.0) {
      denom = d;
      break;
    }
  decodeJpeg(src, denom, bmp, p);
}

QByteArray writeJpeg(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  const TTarget t = requestedTarget(src, p);
  const bool grey = t.layout == TLayout::Bilevel || t.layout == TLayout::Grey || t.layout == TLayout::GreyAlpha;
  const bool cmyk = t.layout == TLayout::CMYK;
  const int w = src.Width(), h = src.Height();
  TIEBitmap conv;
  const TIEBitmap* b = &src;
  J_COLOR_SPACE in = JCS_EXT_BGR;
  int comps = 3;
  if (grey) {
    in = JCS_GRAYSCALE;
    comps = 1;
    if (src.PixelFormat() != ie8g) {
      conv = src.ConvertedTo(ie8g);
      b = &conv;
    }
  } else if (cmyk) {
    in = JCS_CMYK;
    comps = 4;
    conv = src;
    conv.RemoveAlphaChannel();
    for (int y = 0; y < h; ++y) {
      std::uint8_t* r = conv.Scanline(y);
      for (int x = 0; x < w * 4; ++x) r[x] = std::uint8_t(255 - r[x]);
    }
    b = &conv;
  } else if (src.PixelFormat() != ie24RGB) {
    conv = src.ConvertedTo(ie24RGB);
    b = &conv;
  }
  std::vector<unsigned char*> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) rows[std::size_t(y)] = const_cast<unsigned char*>(b->Scanline(y));
  JpegEnc e{};
  const int q = std::clamp(p.JPEG_Quality, 1, 100);
  const QByteArray icc = profileForLayout(p, grey ? TLayout::Grey : cmyk ? TLayout::CMYK : TLayout::RGB);
  // Exif and XMP go back as they came (each in one segment: larger ones are left out).
  QByteArray exif = QByteArray(kExifHead, 6) + p.EXIF_Data;
  QByteArray xmp = QByteArray(kXmpHead, kXmpHeadSize) + p.XMP_Packet;
  if (p.EXIF_Data.size() < 8 || exif.size() > kLargestSegment) exif.clear();
  if (p.XMP_Packet.isEmpty() || xmp.size() > kLargestSegment) xmp.clear();
  JpegMeta meta{};
  meta.app1[0] = reinterpret_cast<const unsigned char*>(exif.constData());
  meta.app1Len[0] = unsigned(exif.size());
  meta.app1[1] = reinterpret_cast<const unsigned char*>(xmp.constData());
  meta.app1Len[1] = unsigned(xmp.size());
  QByteArray iptc = p.IPTC_Data.isEmpty() ? QByteArray() : iptcSegment(p.IPTC_Data);
  if (iptc.size() > kLargestSegment) iptc.clear();
  meta.app13 = reinterpret_cast<const unsigned char*>(iptc.constData());
  meta.app13Len = unsigned(iptc.size());
  meta.icc = reinterpret_cast<const unsigned char*>(icc.constData());
  meta.iccLen = unsigned(icc.size());
  const int ok = jpegEncode(&e, unsigned(w), unsigned(h), comps, in, q, p.JPEG_Progressive ? 1 : 0,
                            std::clamp(p.DpiX, 1, 65535), std::clamp(p.DpiY, 1, 65535), &meta, rows.data());
  QByteArray outData;
  if (ok) outData = QByteArray(reinterpret_cast<const char*>(e.out), qsizetype(e.outSize));
  if (e.created) jpeg_destroy_compress(&e.cinfo);
  std::free(e.out);
  if (!ok) fail(kFmt, QString::fromUtf8(e.err.msg));
  return outData;
}

}  // namespace

TCodec makeJpegCodec() {
  TCodec c;
  c.FileType = ioJPEG;
  c.Name = "JPEG";
  c.Extensions = {"jpg", "jpeg", "jpe", "jfif"};
  c.Probe = [](const QByteArray& h) {
    return h.size() >= 3 && std::uint8_t(h[0]) == 0xFF && std::uint8_t(h[1]) == 0xD8 && std::uint8_t(h[2]) == 0xFF;
  };
  c.ReadHeader = readJpegHeader;
  c.Read = readJpeg;
  c.ReadReduced = readJpegReduced;
  c.Write = writeJpeg;
  return c;
}

}  // namespace ie::codec
