#pragma once
// Named operations for batch work: each entry applies one operation with the arguments the
// editor's own command uses, so that a batch run gives the same result as the button.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie::ops {

struct RegisteredOperation {
  std::string name;         // e.g. "auto-enhance-1"
  std::string description;  // one line for help texts
  std::function<void(TIEBitmap&)> apply;
};

// Every registered operation, in a stable order (enhancements, colour depth, geometry).
const std::vector<RegisteredOperation>& registeredOperations();

// The operation of that name, or nullptr.
const RegisteredOperation* findOperation(std::string_view name);

}  // namespace ie::ops
