// Options shared by the image subcommands.
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

bool TakeCommonOption(const QStringList& args, int& i, QTextStream& err, int& rc) {
  const QString& a = args[i];
  QString value;
  if (a.startsWith("--decode-limit=")) {
    value = a.mid(int(QString("--decode-limit=").size()));
  } else if (a == "--decode-limit") {
    if (i + 1 >= args.size()) {
      err << "daubery-cli: " << TCli::tr("--decode-limit needs a size (bytes, or with K, M or G)") << "\n";
      rc = 2;
      return true;
    }
    value = args[++i];
  } else {
    return false;
  }
  const std::int64_t bytes = ie::ParseByteSize(value);
  if (bytes <= 0) {
    err << "daubery-cli: " << TCli::tr("--decode-limit: \"%1\" is not a size (bytes, or with K, M or G)").arg(value)
        << "\n";
    rc = 2;
    return true;
  }
  ie::SetDecodeLimit(bytes);
  return true;
}

}  // namespace cli
