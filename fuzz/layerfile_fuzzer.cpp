// libFuzzer target for the layer file reader: every input either loads or fails with
// TLayerFileError, within the decoding memory limit; the header-only reader as well.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool limited = [] {
    ie::SetDecodeLimit(std::int64_t(256) << 20);
    return true;
  }();
  (void)limited;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    ie::TLayerFileHeader hdr;
    ie::TIEBitmap thumb;
    try {
      ie::ReadLayerFileHeader(buf, hdr, &thumb);
    } catch (const ie::TLayerFileError&) {
    }
  }
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  ie::TIELayerStack stack;
  try {
    ie::LayersLoadFromStream(stack, buf);
  } catch (const ie::TLayerFileError&) {
  }
  return 0;
}
