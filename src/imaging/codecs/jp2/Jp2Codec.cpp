// JPEG 2000 through OpenJPEG: the JP2 container and the bare J2K code stream; grey, grey + alpha,
// RGB and RGBA at 8 or 16 bits; lossless by default, a compression rate otherwise.
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"
#include "imaging/codecs/Library.h"

namespace ie::codec {
namespace {

// The functions of OpenJPEG this file calls, bound when a JPEG 2000 file is first read or written.
struct TJp2Lib {
  decltype(&::opj_create_compress) opj_create_compress;
  decltype(&::opj_create_decompress) opj_create_decompress;
  decltype(&::opj_decode) opj_decode;
  decltype(&::opj_destroy_codec) opj_destroy_codec;
  decltype(&::opj_encode) opj_encode;
  decltype(&::opj_end_compress) opj_end_compress;
  decltype(&::opj_end_decompress) opj_end_decompress;
  decltype(&::opj_image_create) opj_image_create;
  decltype(&::opj_image_destroy) opj_image_destroy;
  decltype(&::opj_read_header) opj_read_header;
  decltype(&::opj_set_default_decoder_parameters) opj_set_default_decoder_parameters;
  decltype(&::opj_set_default_encoder_parameters) opj_set_default_encoder_parameters;
  decltype(&::opj_set_error_handler) opj_set_error_handler;
  decltype(&::opj_set_info_handler) opj_set_info_handler;
  decltype(&::opj_set_warning_handler) opj_set_warning_handler;
  decltype(&::opj_setup_decoder) opj_setup_decoder;
  decltype(&::opj_setup_encoder) opj_setup_encoder;
  decltype(&::opj_start_compress) opj_start_compress;
  decltype(&::opj_stream_default_create) opj_stream_default_create;
  decltype(&::opj_stream_destroy) opj_stream_destroy;
  decltype(&::opj_stream_set_read_function) opj_stream_set_read_function;
  decltype(&::opj_stream_set_seek_function) opj_stream_set_seek_function;
  decltype(&::opj_stream_set_skip_function) opj_stream_set_skip_function;
  decltype(&::opj_stream_set_user_data) opj_stream_set_user_data;
  decltype(&::opj_stream_set_user_data_length) opj_stream_set_user_data_length;
  decltype(&::opj_stream_set_write_function) opj_stream_set_write_function;
  // Each field takes its type from the header's own prototype and is bound under the same name. A
  // further OpenJPEG call needs both a field above and a bind line here before it can go through
  // opjLib().
  void bindAll(TSharedLibrary& lib) {
    lib.bind(opj_create_compress, "opj_create_compress");
    lib.bind(opj_create_decompress, "opj_create_decompress");
    lib.bind(opj_decode, "opj_decode");
    lib.bind(opj_destroy_codec, "opj_destroy_codec");
    lib.bind(opj_encode, "opj_encode");
    lib.bind(opj_end_compress, "opj_end_compress");
    lib.bind(opj_end_decompress, "opj_end_decompress");
    lib.bind(opj_image_create, "opj_image_create");
    lib.bind(opj_image_destroy, "opj_image_destroy");
    lib.bind(opj_read_header, "opj_read_header");
    lib.bind(opj_set_default_decoder_parameters, "opj_set_default_decoder_parameters");
    lib.bind(opj_set_default_encoder_parameters, "opj_set_default_encoder_parameters");
    lib.bind(opj_set_error_handler, "opj_set_error_handler");
    lib.bind(opj_set_info_handler, "opj_set_info_handler");
    lib.bind(opj_set_warning_handler, "opj_set_warning_handler");
    lib.bind(opj_setup_decoder, "opj_setup_decoder");
    lib.bind(opj_setup_encoder, "opj_setup_encoder");
    lib.bind(opj_start_compress, "opj_start_compress");
    lib.bind(opj_stream_default_create, "opj_stream_default_create");
    lib.bind(opj_stream_destroy, "opj_stream_destroy");
    lib.bind(opj_stream_set_read_function, "opj_stream_set_read_function");
    lib.bind(opj_stream_set_seek_function, "opj_stream_set_seek_function");
    lib.bind(opj_stream_set_skip_function, "opj_stream_set_skip_function");
    lib.bind(opj_stream_set_user_data, "opj_stream_set_user_data");
    lib.bind(opj_stream_set_user_data_length, "opj_stream_set_user_data_length");
    lib.bind(opj_stream_set_write_function, "opj_stream_set_write_function");
  }
};
const TJp2Lib& opjLib() { return loadLibrary<TJp2Lib>(DAUBERY_SONAME_OPENJP2, "JPEG 2000"); }

// The cursor that the stream callbacks share. Reading sets `in` and uses `size` as the input
// length; writing sets `out` and uses `size` as the furthest byte written so far. jSkip and jSeek
// tell the two modes apart by whether `in` is null.
struct MemStream {
  const std::uint8_t* in = nullptr;
  QByteArray* out = nullptr;
  std::size_t size = 0, pos = 0;
};

// OpenJPEG takes -1, not 0, as the end of the stream. A request that runs past the end is served
// short: with 100 bytes and pos at 90, asking for 64 copies 10.
extern "C" OPJ_SIZE_T jRead(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  if (m->pos >= m->size) return OPJ_SIZE_T(-1);
  const std::size_t k = std::min<std::size_t>(n, m->size - m->pos);
  std::memcpy(buf, m->in + m->pos, k);
  m->pos += k;
  return k;
}
// Writes at `pos`, which need not be the end: after a seek back the bytes there are overwritten
// and the array keeps its length. It grows only when the write passes its end.
extern "C" OPJ_SIZE_T jWrite(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  const std::size_t end = m->pos + n;
  if (end > std::size_t(m->out->size())) m->out->resize(qsizetype(end));
  std::memcpy(m->out->data() + m->pos, buf, n);
  m->pos = end;
  // A write after a seek back must not lower `size`, because write() trims the result to it.
  m->size = std::max(m->size, end);
  return n;
}
// A negative n moves back, but not before the start. In read mode a skip past the end stops there
// and reports the distance really moved: size 100, pos 90 and n 20 give 10. In write mode there is
// no upper limit, since the array grows at the next jWrite.
extern "C" OPJ_OFF_T jSkip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  const std::int64_t np = std::int64_t(m->pos) + n;
  if (np < 0) return -1;
  if (m->in && std::size_t(np) > m->size) {
    const OPJ_OFF_T done = OPJ_OFF_T(m->size - m->pos);
    m->pos = m->size;
    return done;
  }
  m->pos = std::size_t(np);
  return n;
}
// When reading, the position just after the last byte is still valid, and the next jRead then
// reports the end. When writing, any position from zero up is accepted.
extern "C" OPJ_BOOL jSeek(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<MemStream*>(user);
  if (n < 0 || (m->in && std::size_t(n) > m->size)) return OPJ_FALSE;
  m->pos = std::size_t(n);
  return OPJ_TRUE;
}

struct Messages {
  char err[256] = {0};
};
// Keeps the first message only, as later ones tend to be consequences of it. Text beyond 255
// characters is cut, and a final newline is removed so that the message can go into an exception
// text or a dialog.
extern "C" void jError(const char* msg, void* user) {
  auto* m = static_cast<Messages*>(user);
  if (!m->err[0]) std::snprintf(m->err, sizeof m->err, "%s", msg);
  const std::size_t n = std::strlen(m->err);
  if (n && m->err[n - 1] == '\n') m->err[n - 1] = 0;
}
extern "C" void jQuiet(const char*, void*) {}

// The length is given explicitly because the signature starts with NUL bytes, at which a plain C
// string would end.
bool isJp2(const QByteArray& h) { return h.startsWith(QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12)); }
bool isJ2k(const QByteArray& h) { return h.startsWith(QByteArray("\xFF\x4F\xFF\x51", 4)); }

// Owns the three OpenJPEG handles of one read. The codec and the stream keep pointers to `msg` and
// `ms`, so the object has to stay where it is once open() has run.
struct Decoder {
  QString fmt;
  MemStream ms;
  Messages msg;
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  // Each handle is tested because open() can leave at several points, with only some of them
  // created.
  ~Decoder() {
    if (image) opjLib().opj_image_destroy(image);
    if (stream) opjLib().opj_stream_destroy(stream);
    if (codec) opjLib().opj_destroy_codec(codec);
  }
  // Prefers the text that jError stored; the fallback serves when OpenJPEG failed without a
  // message.
  [[noreturn]] void error(const char* fallback) {
    fail(fmt, msg.err[0] ? QString::fromUtf8(msg.err) : QString(fallback));
  }
  // Goes as far as the header, leaving the samples undecoded. `ms` points into `data` without
  // copying it, so the caller's array must outlive this object and stay unchanged.
  void open(const QByteArray& data, bool jp2) {
    if (jp2 ? !isJp2(data) : !isJ2k(data)) fail(fmt, QString("not a %1 file").arg(fmt));
    ms.in = reinterpret_cast<const std::uint8_t*>(data.constData());
    ms.size = std::size_t(data.size());
    codec = opjLib().opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    // The handlers are set before the setup call, so that a failure there already leaves its
    // message in `msg`.
    opjLib().opj_set_error_handler(codec, jError, &msg);
    opjLib().opj_set_warning_handler(codec, jQuiet, nullptr);
    opjLib().opj_set_info_handler(codec, jQuiet, nullptr);
    opj_dparameters_t params;
    opjLib().opj_set_default_decoder_parameters(&params);
    if (!opjLib().opj_setup_decoder(codec, &params)) error("the decoder cannot start");
    stream = opjLib().opj_stream_default_create(OPJ_TRUE);
    opjLib().opj_stream_set_user_data(stream, &ms, nullptr);
    // OpenJPEG cannot learn the total length from the callbacks; it needs this to work out how
    // many bytes are left.
    opjLib().opj_stream_set_user_data_length(stream, ms.size);
    opjLib().opj_stream_set_read_function(stream, jRead);
    opjLib().opj_stream_set_skip_function(stream, jSkip);
    opjLib().opj_stream_set_seek_function(stream, jSeek);
    if (!opjLib().opj_read_header(stream, codec, &image) || !image) error("the header is corrupt");
    // fillParams() and read() use comps[0] without a test of their own and rely on this one.
    if (image->numcomps == 0) fail(fmt, "the image has no components");
  }
  // The image area lies on a reference grid and need not start at zero: x0 = 10 and x1 = 110 give
  // a width of 100. A subsampled component holds fewer columns than this.
  int width() const { return int(image->x1 - image->x0); }
  int height() const { return int(image->y1 - image->y0); }
};

// The depth comes from the first component alone and is rounded up to what the bitmaps can hold,
// so 12 bits are reported as 16. More than four components are reported as four.
void fillParams(const QString&, const opj_image_t* img, int fileType, TIOParams& p, int w, int h) {
  p.FileType = fileType;
  p.Width = p.OriginalWidth = w;
  p.Height = p.OriginalHeight = h;
  p.ImageCount = 1;
  const int prec = int(img->comps[0].prec);
  p.BitsPerSample = prec > 8 ? 16 : 8;
  p.SamplesPerPixel = int(std::min<OPJ_UINT32>(img->numcomps, 4));
}

void readHeader(const QString& fmt, bool jp2, int fileType, const QByteArray& data, TIOParams& p) {
  Decoder d;
  d.fmt = fmt;
  d.open(data, jp2);
  fillParams(fmt, d.image, fileType, p, d.width(), d.height());
}

// Decodes all components into OpenJPEG's own planes, then converts them pixel by pixel into the
// bitmap. The size check comes before the decoding, and the bitmap is allocated only after the
// decoding has succeeded.
void read(const QString& fmt, bool jp2, int fileType, const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  Decoder d;
  d.fmt = fmt;
  d.open(data, jp2);
  const int w = d.width(), h = d.height();
  // Components after the fourth are not converted, though the decoder still holds them, which is
  // why the size check below counts numcomps and not nc.
  const int nc = int(std::min<OPJ_UINT32>(d.image->numcomps, 4));
  // The first component decides the depth for all; sample() brings the others to it.
  const bool deep = d.image->comps[0].prec > 8;
  const TIEPixelFormat pf = nc >= 3 ? (deep ? ie48RGB : ie24RGB) : (deep ? ie16g : ie8g);
  // The decoder holds one 32-bit value per sample.
  checkSize(fmt, w, h, pf, std::int64_t(w) * h * 4 * d.image->numcomps);
  if (!opjLib().opj_decode(d.codec, d.stream, d.image) || !opjLib().opj_end_decompress(d.codec, d.stream))
    d.error("the file is corrupt or truncated");
  // sample() reads the planes unchecked and clamps to w - 1 and h - 1, so a missing or empty plane
  // has to be refused here.
  for (int c = 0; c < nc; ++c)
    if (!d.image->comps[c].data || d.image->comps[c].w == 0 || d.image->comps[c].h == 0)
      d.error("the file is truncated");
  bmp.Allocate(w, h, pf);
  // Alpha is told by the number of components alone: the last of two or of four. It goes into the
  // bitmap's separate alpha channel.
  TIEBitmap* a = (nc == 2 || nc == 4) ? bmp.AlphaChannel() : nullptr;
  const bool ycc = d.image->color_space == OPJ_CLRSPC_SYCC && nc >= 3;
  // Returns component c at image position (x, y), unsigned and scaled to 0..255 or, when deep,
  // 0..65535.
  auto sample = [&](int c, int x, int y) -> int {
    const opj_image_comp_t& k = d.image->comps[c];
    // Subsampled planes are read by repeating the nearest stored sample: with dx = 2, x = 5 reads
    // column 2. The limit keeps the last image columns inside a plane that is narrower than the
    // division suggests, and max() prevents a division by zero.
    const int cx = std::min<int>(int(k.w) - 1, x / int(std::max<OPJ_UINT32>(1, k.dx)));
    const int cy = std::min<int>(int(k.h) - 1, y / int(std::max<OPJ_UINT32>(1, k.dy)));
    int v = k.data[std::size_t(cy) * k.w + cx];
    // Moves signed samples to an unsigned range: at 8 bits, -128 becomes 0 and 127 becomes 255.
    if (k.sgnd) v += 1 << (k.prec - 1);
    const int prec = int(k.prec);
    const int target = deep ? 16 : 8;
    // Too many bits are shifted away; too few are stretched so that full scale stays full scale. A
    // 12-bit 4095 becomes 4095 * 65535 / 4095 = 65535, where a plain shift would give 65520. The
    // largest product, for 15 bits, is 32767 * 65535 and still fits an int.
    if (prec > target)
      v >>= (prec - target);
    else if (prec < target)
      v = v * ((1 << target) - 1) / std::max(1, (1 << prec) - 1);
    return std::clamp(v, 0, (1 << target) - 1);
  };
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = bmp.Scanline(y);
    for (int x = 0; x < w; ++x) {
      if (nc >= 3) {
        int r = sample(0, x, y), g = sample(1, x, y), b = sample(2, x, y);
        if (ycc) {
          // Chroma is stored around the middle of the range, 128 or 32768, which is taken off
          // first. At 8 bits, Y = 100, cb = 128 and cr = 200 give r = 201, g = 49 and b = 100.
          const int maxv = deep ? 65535 : 255, half = (maxv + 1) / 2;
          const double Y = r, cb = g - half, cr = b - half;
          r = std::clamp(int(std::lround(Y + 1.402 * cr)), 0, maxv);
          g = std::clamp(int(std::lround(Y - 0.344136 * cb - 0.714136 * cr)), 0, maxv);
          b = std::clamp(int(std::lround(Y + 1.772 * cb)), 0, maxv);
        }
        // The channel order differs by depth: 16-bit rows are stored as R, G, B and 8-bit rows as
        // B, G, R.
        if (deep) {
          auto* d16 = reinterpret_cast<std::uint16_t*>(row) + 3 * x;
          d16[0] = std::uint16_t(r);
          d16[1] = std::uint16_t(g);
          d16[2] = std::uint16_t(b);
        } else {
          row[3 * x] = std::uint8_t(b);
          row[3 * x + 1] = std::uint8_t(g);
          row[3 * x + 2] = std::uint8_t(r);
        }
      } else if (deep) {
        reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(sample(0, x, y));
      } else {
        row[x] = std::uint8_t(sample(0, x, y));
      }
      if (a) {
        // The alpha channel has 8 bits even beside 16-bit colour, so the high byte is kept: 65535
        // becomes 255.
        const int v = sample(nc - 1, x, y);
        a->Scanline(y)[x] = std::uint8_t(deep ? v >> 8 : v);
      }
    }
  }
  // Filled last, so a failed decode leaves these fields of p as the caller set them.
  fillParams(fmt, d.image, fileType, p, w, h);
}

// Copies the bitmap into one OpenJPEG plane per component and encodes that into memory. The guards
// below are declared in the order image, codec, stream and so are released in reverse, also when
// fail() leaves the function.
QByteArray write(const QString& fmt, bool jp2, const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(fmt, "the image is empty");
  const TTarget t = requestedTarget(src, p);
  int nc = 3;
  switch (t.layout) {
    case TLayout::Bilevel:
    case TLayout::Palette:
      // No palette is written: a palette target becomes three colour components, unless the source
      // is itself ie8g or ie1g, for which one grey component is enough.
      nc = (t.layout == TLayout::Palette && src.PixelFormat() != ie8g && src.PixelFormat() != ie1g) ? 3 : 1;
      break;
    case TLayout::Grey:
      nc = 1;
      break;
    case TLayout::GreyAlpha:
      nc = 2;
      break;
    case TLayout::RGBA:
      nc = 4;
      break;
    // Layouts not named above, CMYK among them, are written as three components without alpha.
    default:
      nc = 3;
      break;
  }
  const bool deep = t.bits == 16 && t.layout != TLayout::Palette && t.layout != TLayout::Bilevel;
  const int prec = deep ? 16 : 8;
  const int w = src.Width(), h = src.Height();
  opj_image_cmptparm_t cp[4];
  // Clears the offsets and the other members that the loop does not set, as well as the unused
  // entries.
  std::memset(cp, 0, sizeof cp);
  for (int c = 0; c < nc; ++c) {
    cp[c].dx = cp[c].dy = 1;
    cp[c].w = OPJ_UINT32(w);
    cp[c].h = OPJ_UINT32(h);
    cp[c].prec = OPJ_UINT32(prec);
    cp[c].sgnd = 0;
  }
  opj_image_t* img = opjLib().opj_image_create(OPJ_UINT32(nc), cp, nc >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  if (!img) fail(fmt, "out of memory");
  struct ImageGuard {
    opj_image_t* i;
    ~ImageGuard() { opjLib().opj_image_destroy(i); }
  } ig{img};
  // opj_image_create takes sizes per component only. The extent of the whole image must be set by
  // hand, because the encoder takes the image area from it.
  img->x0 = img->y0 = 0;
  img->x1 = OPJ_UINT32(w);
  img->y1 = OPJ_UINT32(h);
  // Marks the last component as opacity; the JP2 container records this, while a bare code stream
  // has no place for it.
  if (nc == 2 || nc == 4) img->comps[nc - 1].alpha = 1;
  std::vector<std::uint8_t> t8(static_cast<std::size_t>(w) * 4), a8(static_cast<std::size_t>(w));
  std::vector<std::uint16_t> t16(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    const std::size_t at = std::size_t(y) * w;
    rowAlpha8(src, y, a8.data());
    if (nc >= 3) {
      if (deep) {
        rowRGB16(src, y, t16.data());
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) img->comps[c].data[at + x] = t16[std::size_t(x) * 3 + c];
      } else {
        rowRGB8(src, y, t8.data());
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) img->comps[c].data[at + x] = t8[std::size_t(x) * 3 + c];
      }
    } else if (deep) {
      rowGrey16(src, y, t16.data());
      for (int x = 0; x < w; ++x) img->comps[0].data[at + x] = t16[std::size_t(x)];
    } else {
      rowGrey8(src, y, t8.data());
      for (int x = 0; x < w; ++x) img->comps[0].data[at + x] = t8[std::size_t(x)];
    }
    // Alpha is available with 8 bits only. The factor 257 spreads it over the full 16-bit range,
    // 255 to 65535 and 128 to 32896, and the shift by 8 in read() gives back the same value.
    if (nc == 2 || nc == 4)
      for (int x = 0; x < w; ++x)
        img->comps[nc - 1].data[at + x] = deep ? a8[std::size_t(x)] * 257 : a8[std::size_t(x)];
  }
  opj_cparameters_t params;
  opjLib().opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.cp_disto_alloc = 1;
  // The rate is a ratio: 20 asks for about a twentieth of the uncompressed size and uses the
  // irreversible wavelet. With zero or less, rate 0 and the reversible wavelet together make the
  // file lossless; either one alone would not.
  if (p.J2000_Rate > 0) {
    params.tcp_rates[0] = float(p.J2000_Rate);
    params.irreversible = 1;
  } else {
    params.tcp_rates[0] = 0;
    params.irreversible = 0;
  }
  // The colour transform works on the first three components, so it needs at least three; a
  // fourth, the alpha, stays outside it.
  params.tcp_mct = nc >= 3 ? 1 : 0;
  // Each further resolution halves the image, so the count stops before the shorter side would
  // fall below one pixel, and at six at most. A shorter side of 20 gives 5, since 20 >> 4 is 1 and
  // 20 >> 5 is 0; a side of 1 gives 1.
  int res = 1;
  while (res < 6 && (std::min(w, h) >> res) >= 1) ++res;
  params.numresolution = res;
  Messages msg;
  opj_codec_t* codec = opjLib().opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  struct CodecGuard {
    opj_codec_t* c;
    ~CodecGuard() { opjLib().opj_destroy_codec(c); }
  } cg{codec};
  opjLib().opj_set_error_handler(codec, jError, &msg);
  opjLib().opj_set_warning_handler(codec, jQuiet, nullptr);
  opjLib().opj_set_info_handler(codec, jQuiet, nullptr);
  if (!opjLib().opj_setup_encoder(codec, &params, img))
    fail(fmt, msg.err[0] ? QString::fromUtf8(msg.err) : QString("the encoder cannot start"));
  QByteArray out;
  // Declared before the stream guard, so that `ms` and `out` are still alive when the stream is
  // destroyed.
  MemStream ms;
  ms.out = &out;
  opj_stream_t* stream = opjLib().opj_stream_default_create(OPJ_FALSE);
  struct StreamGuard {
    opj_stream_t* s;
    ~StreamGuard() { opjLib().opj_stream_destroy(s); }
  } sg{stream};
  opjLib().opj_stream_set_user_data(stream, &ms, nullptr);
  opjLib().opj_stream_set_write_function(stream, jWrite);
  opjLib().opj_stream_set_skip_function(stream, jSkip);
  // Needed besides writing: the JP2 encoder goes back to fill in a box length that it knows only
  // after the code stream is written.
  opjLib().opj_stream_set_seek_function(stream, jSeek);
  // The three calls must run in this order, and the chain stops at the first failure.
  if (!opjLib().opj_start_compress(codec, img, stream) || !opjLib().opj_encode(codec, stream) ||
      !opjLib().opj_end_compress(codec, stream))
    fail(fmt, msg.err[0] ? QString::fromUtf8(msg.err) : QString("encoding failed"));
  // The length is the furthest byte written, not `pos`, which may stand earlier after a seek back.
  out.resize(qsizetype(ms.size));
  return out;
}

// Builds the codec entry for either format. The lambdas capture by value, because they are called
// long after the arguments of this function are gone.
TCodec make(int fileType, bool jp2, const QString& name, const QStringList& ext) {
  TCodec c;
  c.FileType = fileType;
  c.Name = name;
  c.Extensions = ext;
  c.Probe = jp2 ? isJp2 : isJ2k;
  c.ReadHeader = [=](const TIESource& s, TIOParams& p) { readHeader(name, jp2, fileType, s.bytes(), p); };
  c.Read = [=](const TIESource& s, TIEBitmap& b, TIOParams& p) { read(name, jp2, fileType, s.bytes(), b, p); };
  c.Write = [=](const TIEBitmap& b, const TIOParams& p) { return write(name, jp2, b, p); };
  return c;
}

}  // namespace

TCodec makeJp2Codec() { return make(ioJP2, true, "JPEG 2000", {"jp2"}); }
TCodec makeJ2kCodec() { return make(ioJ2K, false, "JPEG 2000 code stream", {"j2k", "j2c", "jpc"}); }

}  // namespace ie::codec
