// HEIF and AVIF through libheif, where its decoder (and, for writing, its encoder) is present.
#include <libheif/heif.h>

#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"
#include "imaging/codecs/Library.h"

namespace ie::codec {
namespace {

// The functions of libheif this file calls, bound when a HEIF file is first read or written.
struct THeifLib {
  // Each member takes its type from the header's declaration of the same name, so a call with
  // wrong arguments is caught at compile time. The leading :: is needed because the member hides
  // the global function inside the struct.
  decltype(&::heif_context_add_exif_metadata) heif_context_add_exif_metadata;
  decltype(&::heif_context_add_XMP_metadata) heif_context_add_XMP_metadata;
  decltype(&::heif_context_alloc) heif_context_alloc;
  decltype(&::heif_context_encode_image) heif_context_encode_image;
  decltype(&::heif_context_free) heif_context_free;
  decltype(&::heif_context_get_encoder_for_format) heif_context_get_encoder_for_format;
  decltype(&::heif_context_get_image_handle) heif_context_get_image_handle;
  decltype(&::heif_context_get_list_of_top_level_image_IDs) heif_context_get_list_of_top_level_image_IDs;
  decltype(&::heif_context_get_number_of_top_level_images) heif_context_get_number_of_top_level_images;
  decltype(&::heif_context_read_from_memory_without_copy) heif_context_read_from_memory_without_copy;
  decltype(&::heif_context_write) heif_context_write;
  decltype(&::heif_decode_image) heif_decode_image;
  decltype(&::heif_encoder_release) heif_encoder_release;
  decltype(&::heif_encoder_set_lossy_quality) heif_encoder_set_lossy_quality;
  decltype(&::heif_have_encoder_for_format) heif_have_encoder_for_format;
  decltype(&::heif_image_add_plane) heif_image_add_plane;
  decltype(&::heif_image_create) heif_image_create;
  decltype(&::heif_image_get_height) heif_image_get_height;
  decltype(&::heif_image_get_plane) heif_image_get_plane;
  decltype(&::heif_image_get_plane_readonly) heif_image_get_plane_readonly;
  decltype(&::heif_image_get_width) heif_image_get_width;
  decltype(&::heif_image_handle_get_color_profile_type) heif_image_handle_get_color_profile_type;
  decltype(&::heif_image_handle_get_height) heif_image_handle_get_height;
  decltype(&::heif_image_handle_get_list_of_metadata_block_IDs) heif_image_handle_get_list_of_metadata_block_IDs;
  decltype(&::heif_image_handle_get_metadata) heif_image_handle_get_metadata;
  decltype(&::heif_image_handle_get_metadata_content_type) heif_image_handle_get_metadata_content_type;
  decltype(&::heif_image_handle_get_metadata_size) heif_image_handle_get_metadata_size;
  decltype(&::heif_image_handle_get_metadata_type) heif_image_handle_get_metadata_type;
  decltype(&::heif_image_handle_get_number_of_metadata_blocks) heif_image_handle_get_number_of_metadata_blocks;
  decltype(&::heif_image_handle_get_raw_color_profile) heif_image_handle_get_raw_color_profile;
  decltype(&::heif_image_handle_get_raw_color_profile_size) heif_image_handle_get_raw_color_profile_size;
  decltype(&::heif_image_handle_get_width) heif_image_handle_get_width;
  decltype(&::heif_image_handle_has_alpha_channel) heif_image_handle_has_alpha_channel;
  decltype(&::heif_image_handle_release) heif_image_handle_release;
  decltype(&::heif_image_release) heif_image_release;
  decltype(&::heif_image_set_raw_color_profile) heif_image_set_raw_color_profile;
  // The string is what ties a pointer to its symbol, so a function added to the struct needs its
  // own line here, spelled as libheif exports it.
  void bindAll(TSharedLibrary& lib) {
    lib.bind(heif_context_add_exif_metadata, "heif_context_add_exif_metadata");
    lib.bind(heif_context_add_XMP_metadata, "heif_context_add_XMP_metadata");
    lib.bind(heif_context_alloc, "heif_context_alloc");
    lib.bind(heif_context_encode_image, "heif_context_encode_image");
    lib.bind(heif_context_free, "heif_context_free");
    lib.bind(heif_context_get_encoder_for_format, "heif_context_get_encoder_for_format");
    lib.bind(heif_context_get_image_handle, "heif_context_get_image_handle");
    lib.bind(heif_context_get_list_of_top_level_image_IDs, "heif_context_get_list_of_top_level_image_IDs");
    lib.bind(heif_context_get_number_of_top_level_images, "heif_context_get_number_of_top_level_images");
    lib.bind(heif_context_read_from_memory_without_copy, "heif_context_read_from_memory_without_copy");
    lib.bind(heif_context_write, "heif_context_write");
    lib.bind(heif_decode_image, "heif_decode_image");
    lib.bind(heif_encoder_release, "heif_encoder_release");
    lib.bind(heif_encoder_set_lossy_quality, "heif_encoder_set_lossy_quality");
    lib.bind(heif_have_encoder_for_format, "heif_have_encoder_for_format");
    lib.bind(heif_image_add_plane, "heif_image_add_plane");
    lib.bind(heif_image_create, "heif_image_create");
    lib.bind(heif_image_get_height, "heif_image_get_height");
    lib.bind(heif_image_get_plane, "heif_image_get_plane");
    lib.bind(heif_image_get_plane_readonly, "heif_image_get_plane_readonly");
    lib.bind(heif_image_get_width, "heif_image_get_width");
    lib.bind(heif_image_handle_get_color_profile_type, "heif_image_handle_get_color_profile_type");
    lib.bind(heif_image_handle_get_height, "heif_image_handle_get_height");
    lib.bind(heif_image_handle_get_list_of_metadata_block_IDs, "heif_image_handle_get_list_of_metadata_block_IDs");
    lib.bind(heif_image_handle_get_metadata, "heif_image_handle_get_metadata");
    lib.bind(heif_image_handle_get_metadata_content_type, "heif_image_handle_get_metadata_content_type");
    lib.bind(heif_image_handle_get_metadata_size, "heif_image_handle_get_metadata_size");
    lib.bind(heif_image_handle_get_metadata_type, "heif_image_handle_get_metadata_type");
    lib.bind(heif_image_handle_get_number_of_metadata_blocks, "heif_image_handle_get_number_of_metadata_blocks");
    lib.bind(heif_image_handle_get_raw_color_profile, "heif_image_handle_get_raw_color_profile");
    lib.bind(heif_image_handle_get_raw_color_profile_size, "heif_image_handle_get_raw_color_profile_size");
    lib.bind(heif_image_handle_get_width, "heif_image_handle_get_width");
    lib.bind(heif_image_handle_has_alpha_channel, "heif_image_handle_has_alpha_channel");
    lib.bind(heif_image_handle_release, "heif_image_handle_release");
    lib.bind(heif_image_release, "heif_image_release");
    lib.bind(heif_image_set_raw_color_profile, "heif_image_set_raw_color_profile");
  }
};
// The code below reaches libheif through this accessor and never by a direct call, so it needs the
// header's types and constants but not the library at link time.
const THeifLib& heifLib() { return loadLibrary<THeifLib>(DAUBERY_SONAME_HEIF, "HEIF"); }

const QString kFmt = "HEIF";

// Looks at the start of the container: a 4-byte box size, the box type "ftyp" at byte 4 and the
// major brand at byte 8, hence the minimum of 12 bytes. The compatible brands further on are not
// consulted, so a file with major brand "mif1" that merely lists "avif" among them is not AVIF
// here.
bool isAvif(const QByteArray& h) {
  if (h.size() < 12 || h.mid(4, 4) != "ftyp") return false;
  return h.mid(8, 4) == "avif" || h.mid(8, 4) == "avis";
}

// Also accepts the two AVIF brands, because openImage applies this test to files coming from
// either codec. An AVIF file therefore satisfies both isHeif and isAvif.
bool isHeif(const QByteArray& h) {
  if (h.size() < 12 || h.mid(4, 4) != "ftyp") return false;
  const QByteArray brand = h.mid(8, 4);
  static const char* brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"};
  for (const char* b : brands)
    if (brand == b) return true;
  return false;
}

// Owns the libheif objects of one read or write and frees them however the scope is left. The
// handle and the image start as null and are filled in by later calls, so the destructor tests
// them. Pass it by reference: a copy would release the same objects a second time.
struct Ctx {
  // In the readers this initialiser makes the first call through heifLib(), so a missing library
  // shows up here, before the data is looked at.
  heif_context* ctx = heifLib().heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  ~Ctx() {
    // The image and the handle go before the context they were obtained with.
    if (image) heifLib().heif_image_release(image);
    if (handle) heifLib().heif_image_handle_release(handle);
    heifLib().heif_context_free(ctx);
  }
};

// Turns a libheif status into a failure reading "what: message". A null message becomes an empty
// string, because QString::fromUtf8 would otherwise leave nothing to tell the two apart in the
// text.
void check(const heif_error& e, const char* what) {
  if (e.code != heif_error_Ok) fail(kFmt, QString("%1: %2").arg(what, QString::fromUtf8(e.message ? e.message : "")));
}

// Opens the file and the image ImageIndex; returns the number of top-level images.
int openImage(Ctx& c, const QByteArray& data, int index) {
  // Data with a foreign brand is turned away before libheif parses it.
  if (!isHeif(data)) fail(kFmt, "not a HEIF file");
  // libheif keeps pointing into the caller's bytes instead of copying them, so data must stay
  // alive and unchanged for as long as the context is used. The readers meet this because their
  // Ctx is a local that dies before the data they were passed by reference.
  check(
      heifLib().heif_context_read_from_memory_without_copy(c.ctx, data.constData(), std::size_t(data.size()), nullptr),
      "cannot read the file");
  const int n = heifLib().heif_context_get_number_of_top_level_images(c.ctx);
  if (n <= 0) fail(kFmt, "the file holds no image");
  // The index counts from 0: with three images, 0 to 2 are valid and 3 fails.
  if (index < 0 || index >= n) fail(kFmt, QString("the file has no image %1").arg(index));
  // Item IDs are numbers chosen by the file, not positions, so the index has to be translated
  // through this list before a handle can be asked for.
  std::vector<heif_item_id> ids(static_cast<std::size_t>(n));
  heifLib().heif_context_get_list_of_top_level_image_IDs(c.ctx, ids.data(), n);
  // The handle is stored straight into the Ctx, which releases it later.
  check(heifLib().heif_context_get_image_handle(c.ctx, ids[std::size_t(index)], &c.handle), "cannot read the image");
  return n;
}

// The ICC profile of the image ("prof" or "rICC" colour information), byte for byte; an "nclx"
// description of the colour space carries no profile.
QByteArray embeddedProfile(const Ctx& c) {
  const heif_color_profile_type type = heifLib().heif_image_handle_get_color_profile_type(c.handle);
  // Returning an empty array means "no profile"; the same answer is given below for a profile that
  // cannot be used, so a bad profile does not stop the image from being read.
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  const std::size_t size = heifLib().heif_image_handle_get_raw_color_profile_size(c.handle);
  // The limit is 64 MiB (67,108,864 bytes). It is tested before the buffer is allocated, since the
  // size comes from the file.
  if (size == 0 || size > std::size_t(64) << 20) return {};
  QByteArray icc(qsizetype(size), '\0');
  // The call takes no buffer length, so icc must already have the full size reported above.
  if (heifLib().heif_image_handle_get_raw_color_profile(c.handle, icc.data()).code != heif_error_Ok) return {};
  return icc;
}

// The image's Exif block (the item starts with the offset of the TIFF structure) and XMP
// packet (a "mime" item of type application/rdf+xml); empty when it has none.
void readMetadata(const Ctx& c, TIOParams& p) {
  // Clearing first removes what an earlier read left in the same parameters. It also lets the
  // isEmpty() tests below mean "nothing found yet", so the first usable block of each kind wins.
  p.EXIF_Data.clear();
  p.XMP_Packet.clear();
  // The null filter asks for blocks of all types, and the list call below must use the same filter
  // for the count to fit.
  const int n = heifLib().heif_image_handle_get_number_of_metadata_blocks(c.handle, nullptr);
  if (n <= 0) return;
  std::vector<heif_item_id> ids(static_cast<std::size_t>(n));
  heifLib().heif_image_handle_get_list_of_metadata_block_IDs(c.handle, nullptr, ids.data(), n);
  for (const heif_item_id id : ids) {
    const std::size_t size = heifLib().heif_image_handle_get_metadata_size(c.handle, id);
    // Empty blocks and those over 16 MiB are passed over, as are unreadable ones below; metadata
    // is optional and does not make the read fail.
    if (size == 0 || size > std::size_t(16) << 20) continue;
    QByteArray block(qsizetype(size), '\0');
    if (heifLib().heif_image_handle_get_metadata(c.handle, id, block.data()).code != heif_error_Ok) continue;
    // Copied into QByteArray so that the comparisons below compare text and not pointers. Items
    // without a content type give an empty array, which does not match the XMP type.
    const QByteArray type = heifLib().heif_image_handle_get_metadata_type(c.handle, id);
    const QByteArray content = heifLib().heif_image_handle_get_metadata_content_type(c.handle, id);
    // More than 4 bytes are required so that the offset field exists and size - 4 below is at
    // least 1 and cannot wrap.
    if (type == "Exif" && p.EXIF_Data.isEmpty() && size > 4) {
      // The offset is big-endian and counted from the byte after this field. With 00 00 00 06, at
      // is 6 and the TIFF data starts at byte 10 of the block, past the usual "Exif" and two zero
      // bytes. The casts to uint8 stop bytes of 0x80 and above from being sign-extended. An offset
      // beyond the block leaves EXIF_Data empty, so a later Exif item may still supply it.
      const std::uint32_t at = std::uint32_t(std::uint8_t(block[0])) << 24 |
                               std::uint32_t(std::uint8_t(block[1])) << 16 |
                               std::uint32_t(std::uint8_t(block[2])) << 8 | std::uint8_t(block[3]);
      // The pixels are placed by the file's own transforms: the Exif orientation is only a note.
      if (at < size - 4) p.EXIF_Data = keptExif(block.mid(qsizetype(4 + at)));
    } else if (type == "mime" && content == "application/rdf+xml" && p.XMP_Packet.isEmpty()) {
      // XMP items have no offset field in front, so the whole block is the packet.
      p.XMP_Packet = block;
    }
  }
}

// Shared by the header and the full read. It needs the image handle but no decoded pixels, which
// is what keeps reading a header cheap.
void fillParams(const Ctx& c, int n, int index, TIOParams& p) {
  p.FileType = ioHEIF;
  p.Width = p.OriginalWidth = heifLib().heif_image_handle_get_width(c.handle);
  p.Height = p.OriginalHeight = heifLib().heif_image_handle_get_height(c.handle);
  p.ImageCount = n;
  p.ImageIndex = index;
  // The depth is reported as 8 bits whatever the file stores, matching the 8-bit interleaved
  // pixels that readHeif asks for.
  setDepth(p, heifLib().heif_image_handle_has_alpha_channel(c.handle) ? TLayout::RGBA : TLayout::RGB, 8);
  p.ICC_Profile = embeddedProfile(c);
  readMetadata(c, p);
}

void readHeifHeader(const QByteArray& data, TIOParams& p) {
  Ctx c;
  // A negative index means the first image; one that is too large is left for openImage to refuse.
  const int index = std::max(0, p.ImageIndex);
  const int n = openImage(c, data, index);
  // Reached only once the image has been opened, so p keeps its old values when the file cannot
  // be.
  fillParams(c, n, index, p);
}

// Opens the chosen image, has libheif convert it to interleaved 8-bit RGB or RGBA, then copies it
// row by row into the bitmap, with alpha going to a channel of its own.
void readHeif(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  Ctx c;
  const int index = std::max(0, p.ImageIndex);
  const int n = openImage(c, data, index);
  const int w = heifLib().heif_image_handle_get_width(c.handle), h = heifLib().heif_image_handle_get_height(c.handle);
  const bool alpha = heifLib().heif_image_handle_has_alpha_channel(c.handle);
  // Tested before decoding, because the decoder allocates the full picture. The product is formed
  // in 64 bits: 20000 x 20000 x 8 is 3,200,000,000, more than an int can hold.
  checkSize(kFmt, w, h, ie24RGB, std::int64_t(w) * h * 8);
  // Asking for an RGB colour space leaves the conversion from the coded YCbCr to libheif. The
  // result is stored in the Ctx, which releases it.
  check(heifLib().heif_decode_image(c.handle, &c.image, heif_colorspace_RGB,
                                    alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr),
        "cannot decode the image");
  // Rows may be padded, so a row's start is found from the stride and not from w * 3 or w * 4.
  int stride = 0;
  const std::uint8_t* plane = heifLib().heif_image_get_plane_readonly(c.image, heif_channel_interleaved, &stride);
  // The loop below reads w x h pixels, sizes taken from the handle. A smaller decoded plane would
  // be read past its end, so it is refused; a larger one is simply not read beyond w and h.
  if (!plane || heifLib().heif_image_get_width(c.image, heif_channel_interleaved) < w ||
      heifLib().heif_image_get_height(c.image, heif_channel_interleaved) < h)
    fail(kFmt, "the decoded image is incomplete");
  bmp.Allocate(w, h, ie24RGB);
  TIEBitmap* a = alpha ? bmp.AlphaChannel() : nullptr;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = plane + std::size_t(y) * stride;
    // The last argument is the distance between pixels in bytes: with 4, the alpha byte is stepped
    // over here and picked up by the loop below, where pixel 2 has its alpha at byte 11.
    storeRGB8(bmp, y, s, alpha ? 4 : 3);
    if (a)
      for (int x = 0; x < w; ++x) a->Scanline(y)[x] = s[4 * x + 3];
  }
  // Done last, so a failure while decoding leaves p as the caller passed it.
  fillParams(c, n, index, p);
}

// Callback through which libheif delivers the finished file. It appends, so the output may arrive
// in one piece or several; user is the QByteArray handed to heif_context_write. C linkage matches
// the function pointer type in heif_writer.
extern "C" heif_error heifWrite(heif_context*, const void* data, size_t size, void* user) {
  static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
  // The message points to a string literal, so it stays valid after the return.
  heif_error ok{heif_error_Ok, heif_suberror_Unspecified, "ok"};
  return ok;
}

// Writes the picture coded as HEVC (.heic) or AV1 (.avif); a missing encoder is an error, never
// a picture of the other coding under the name.
QByteArray writeCoded(const TIEBitmap& src, const TIOParams& p, heif_compression_format coding) {
  const QString name = coding == heif_compression_AV1 ? "AVIF" : kFmt;
  if (src.IsEmpty()) fail(name, "the image is empty");
  // Asked before any picture memory is set up, so that the user learns which encoder is lacking
  // instead of getting a general libheif error.
  if (!heifLib().heif_have_encoder_for_format(coding))
    fail(name, coding == heif_compression_AV1
                   ? "AVIF cannot be written: the installed libheif has no AV1 encoder (libaom or rav1e)"
                   : "HEIF cannot be written: the installed libheif has no HEVC encoder (x265)");
  // Of the requested layout just the presence of alpha matters here: grey and palette targets are
  // written as RGB, grey with alpha as RGBA.
  const TTarget t = requestedTarget(src, p);
  const bool alpha = t.layout == TLayout::RGBA || t.layout == TLayout::GreyAlpha;
  const int w = src.Width(), h = src.Height();
  Ctx c;
  heif_encoder* enc = nullptr;
  check(heifLib().heif_context_get_encoder_for_format(c.ctx, coding, &enc), "no encoder");
  // Declared after c, so it is destroyed first and the encoder is released while its context still
  // exists. It is set up after the check, when enc is known to have been obtained.
  struct EncGuard {
    heif_encoder* e;
    ~EncGuard() { heifLib().heif_encoder_release(e); }
  } eg{enc};
  // Out-of-range qualities are pulled to the nearest end: 150 becomes 100 and -5 becomes 0.
  heifLib().heif_encoder_set_lossy_quality(enc, std::clamp(p.HEIF_Quality, 0, 100));
  check(heifLib().heif_image_create(w, h, heif_colorspace_RGB,
                                    alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &c.image),
        "out of memory");
  // Interleaved pixels occupy one plane holding all channels at 8 bits each. libheif chooses its
  // stride, which is read back below.
  check(heifLib().heif_image_add_plane(c.image, heif_channel_interleaved, w, h, 8), "out of memory");
  // The profile is asked for as RGB even when the source is grey, because the pixels written are
  // RGB. It must be attached before encoding, since it belongs to the image being encoded.
  const QByteArray icc = profileForLayout(p, TLayout::RGB);
  if (!icc.isEmpty())
    check(heifLib().heif_image_set_raw_color_profile(c.image, "prof", icc.constData(), std::size_t(icc.size())),
          "cannot attach the colour profile");
  int stride = 0;
  std::uint8_t* plane = heifLib().heif_image_get_plane(c.image, heif_channel_interleaved, &stride);
  for (int y = 0; y < h; ++y) {
    if (alpha)
      rowRGBA8(src, y, plane + std::size_t(y) * stride);
    else
      rowRGB8(src, y, plane + std::size_t(y) * stride);
  }
  // Encoding yields the handle the metadata calls attach to, so Exif and XMP can be added only
  // after this and must be added before the context is written.
  check(heifLib().heif_context_encode_image(c.ctx, c.image, enc, nullptr, &c.handle), "encoding failed");
  // A TIFF header alone takes 8 bytes, so anything shorter cannot be an Exif block and is left
  // out.
  if (p.EXIF_Data.size() >= 8)
    check(heifLib().heif_context_add_exif_metadata(c.ctx, c.handle, p.EXIF_Data.constData(), int(p.EXIF_Data.size())),
          "cannot add the Exif metadata");
  if (!p.XMP_Packet.isEmpty())
    check(heifLib().heif_context_add_XMP_metadata(c.ctx, c.handle, p.XMP_Packet.constData(), int(p.XMP_Packet.size())),
          "cannot add the XMP metadata");
  QByteArray out;
  // Zero-initialised, then filled in for version 1 of the interface, whose one callback is write.
  // The address of out travels through libheif to heifWrite as its user pointer.
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = heifWrite;
  check(heifLib().heif_context_write(c.ctx, &writer, &out), "writing failed");
  return out;
}

// These two fix the coding so that the function fits the Write member of a TCodec.
QByteArray writeHeif(const TIEBitmap& src, const TIOParams& p) { return writeCoded(src, p, heif_compression_HEVC); }
QByteArray writeAvif(const TIEBitmap& src, const TIOParams& p) { return writeCoded(src, p, heif_compression_AV1); }

}  // namespace

TCodec makeHeifCodec() {
  TCodec c;
  c.FileType = ioHEIF;
  c.Name = "HEIF";
  c.Extensions = {"heic", "heif", "hif"};
  c.Probe = isHeif;
  // The readers work on the complete file as one byte array; wholeSource adapts them to the source
  // type the codec table expects.
  c.ReadHeader = wholeSource(readHeifHeader);
  c.Read = wholeSource(readHeif);
  // Whether an encoder is installed is known once libheif is loaded, which the first HEIF file
  // does; without one the writer says so.
  c.Write = writeHeif;
  return c;
}

// AVIF: the same container with AV1 pictures, read by the same decoder paths and written with
// libheif's AV1 encoder.
TCodec makeAvifCodec() {
  TCodec c;
  c.FileType = ioAVIF;
  c.Name = "AVIF";
  c.Extensions = {"avif"};
  c.Probe = isAvif;
  // Files of other HEIF brands are the HEIF descriptor's.
  c.ReadHeader = wholeSource([](const QByteArray& data, TIOParams& p) {
    // The test is repeated here because openImage would accept any HEIF brand: without it, a
    // "heic" file would be read under the AVIF codec.
    if (!isAvif(data)) fail("AVIF", "not an AVIF file");
    readHeifHeader(data, p);
  });
  c.Read = wholeSource([](const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
    // Same guard as for the header, made before bmp is touched.
    if (!isAvif(data)) fail("AVIF", "not an AVIF file");
    readHeif(data, bmp, p);
  });
  c.Write = writeAvif;
  return c;
}

}  // namespace ie::codec
