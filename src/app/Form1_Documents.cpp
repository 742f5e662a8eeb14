// Document files: opening and saving images.
#include "app/Form1.h"

namespace daubery {

void TForm1::registerDocumentHandlers() {}

}  // namespace daubery
