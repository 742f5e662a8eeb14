// Image operations: the Enhance, Convert and Edit tabs.
#include "app/Form1.h"

namespace daubery {

void TForm1::registerImageOpHandlers() {}

}  // namespace daubery
