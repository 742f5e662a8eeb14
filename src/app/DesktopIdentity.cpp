/*
 * Builds the fallback icon's resource path from the name used for the theme lookup.
 */
#include "app/DesktopIdentity.h"

namespace daubery {

QIcon ProgramIcon() {
  return QIcon::fromTheme(kDesktopFileName, QIcon(QString(":/daubery/%1.svg").arg(kDesktopFileName)));
}

}  // namespace daubery
