// libFuzzer target for one image reader, the one of kFuzzFileType (a TIOFileType code, defined by
// each target). Every reader must either read the input or throw TCodecError, within the
// decoding memory limit.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFileType.h"
#include "imaging/codecs/Codec.h"

namespace {
const ie::TCodec& codec() {
  static const ie::TCodec* c = [] {
    ie::SetDecodeLimit(std::int64_t(256) << 20);
    if (kFuzzFileType == ie::ioSVG && !QCoreApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "fuzz";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    const ie::TCodec* found = ie::FindCodec(kFuzzFileType);
    if (!found) std::abort();
    return found;
  }();
  return *c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ie::TCodec& c = codec();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    ie::TIOParams p;
    c.ReadHeader(bytes, p);
  } catch (const ie::TCodecError&) {
  }
  try {
    ie::TIEBitmap b;
    ie::TIOParams p;
    c.Read(bytes, b, p);
    // What was read is consistent with what the params say.
    if (b.IsEmpty() || b.Width() != p.Width || b.Height() != p.Height) std::abort();
  } catch (const ie::TCodecError&) {
  }
  if (c.ReadAll) {
    try {
      c.ReadAll(bytes);
    } catch (const ie::TCodecError&) {
    }
  }
  return 0;
}
