#pragma once
// The editor's image operations, one entry each: a name, a description, typed named parameters
// whose defaults are the arguments the window's buttons use, the colour depth the result has,
// and the function that applies it. The window's buttons and `daubery-cli apply` both run
// entries of this registry, so every argument of an operation is written here and nowhere else.
#include <QRect>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/Bitmap.h"
#include "imaging/core/Color.h"
#include "imaging/core/IOParams.h"

namespace ie::ops {

// A bad operation name, parameter name or value, or an operation that lacks what it needs. The
// message names the operation and, where there is one, the parameter.
class TOperationError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class TParamType { Int, Double, Bool, Colour, Enum, Text };

// One name an enumerated parameter may take, and the enumerator it stands for.
struct TEnumChoice {
  std::string name;
  int value;
};

// One parameter of an operation. Values of every type are held as a double (integers, booleans,
// colours and enumerators all fit exactly).
struct TParamSpec {
  std::string name;  // "angle"
  TParamType type = TParamType::Int;
  double defaultValue = 0;
  // Bounds of Int and Double parameters (inclusive, unless minExclusive: "above min").
  std::optional<double> min, max;
  bool minExclusive = false;
  std::vector<TEnumChoice> choices;  // Enum parameters
  std::string description;
  std::string defaultText;  // Text parameters (a file name); their value is not a number

  // The value as it is written on the command line: 3.5, true, #FF0000, none, bicubic.
  std::string format(double value) const;
  // "int 0..500", "double >0..10", "bool", "colour", "fast|bilinear|bicubic", "text".
  std::string typeText() const;
};

TParamSpec intParam(std::string name, int def, std::optional<int> min, std::optional<int> max, std::string description);
TParamSpec doubleParam(std::string name, double def, std::optional<double> min, std::optional<double> max,
                       std::string description, bool minExclusive = false);
TParamSpec boolParam(std::string name, bool def, std::string description);
TParamSpec colourParam(std::string name, TColor def, std::string description);
TParamSpec enumParam(std::string name, std::vector<TEnumChoice> choices, int def, std::string description);
TParamSpec textParam(std::string name, std::string def, std::string description);

// The depth an operation's result has, as the IO parameters record it.
struct TOpDepth {
  int BitsPerSample = 0;  // 0: the operation keeps the depth it finds
  int SamplesPerPixel = 0;
  bool Palette = false;  // the result is a palette image

  bool Unchanged() const { return BitsPerSample == 0; }
  bool HasAlpha() const { return SamplesPerPixel == 4; }
  // Records the depth in p; an unchanged depth leaves p as it is.
  void ApplyTo(TIOParams& p) const;
  std::string text() const;  // "unchanged", "8 x 4", "4 x 1, palette"
};

// What an operation gets besides its parameters, and what it reports back.
struct TOpContext {
  // The selection, in the bitmap's coordinates, when there is one (it may be empty when it lies
  // beside the bitmap). Red-eye removal works inside it (the whole image without one); crop cuts
  // to it and fails without one.
  std::optional<QRect> Selection;
  // The selection's coverage when it is not a plain rectangle: an ie8g bitmap of the bitmap's
  // size (0 outside, 255 inside, values between on soft edges), with Selection its bounding box.
  // Without a mask every pixel of Selection is selected.
  const TIEBitmap* Mask = nullptr;
  // Set by an operation that cuts the bitmap to a part of itself: that part, in the coordinates
  // of the bitmap before the cut, so that a layer can keep what remains in its place.
  std::optional<QRect> Kept;
};

struct TOperation;

// The values of one operation's parameters; made with the defaults.
class TOpParams {
 public:
  explicit TOpParams(const TOperation& op);

  const TOperation& operation() const { return *op_; }

  // Parses text as the parameter's type and checks its range.
  void set(std::string_view name, std::string_view text);
  void setInt(std::string_view name, int v);
  void setDouble(std::string_view name, double v);
  void setBool(std::string_view name, bool v);
  void setColour(std::string_view name, TColor v);
  void setEnum(std::string_view name, std::string_view choice);

  int Int(std::string_view name) const;
  double Double(std::string_view name) const;
  bool Bool(std::string_view name) const;
  TColor Colour(std::string_view name) const;
  const std::string& Text(std::string_view name) const;
  template <class E>
  E Enum(std::string_view name) const {
    return static_cast<E>(enumValue(name));
  }
  std::string text(std::string_view name) const;

 private:
  std::size_t index(std::string_view name) const;
  std::size_t typed(std::string_view name, TParamType t) const;
  int enumValue(std::string_view name) const;
  void store(std::size_t i, double v);

  const TOperation* op_;
  std::vector<double> values_;
  std::vector<std::string> texts_;  // the values of Text parameters (empty for the others)
};

struct TOperation {
  std::string name;         // e.g. "auto-enhance-1"
  std::string description;  // one line for help texts
  std::vector<TParamSpec> params;
  TOpDepth depth;
  std::function<void(TIEBitmap&, const TOpParams&, TOpContext&)> run;
  // Whether the operation looks at the selection (callers skip building a mask for the others).
  bool usesSelection = false;

  const TParamSpec* findParam(std::string_view n) const;
  TOpParams defaults() const { return TOpParams(*this); }
  // Runs on bmp; params must be this operation's.
  void apply(TIEBitmap& bmp, const TOpParams& p, TOpContext& ctx) const;
  // With the defaults and no selection.
  void apply(TIEBitmap& bmp) const;
};

// Every registered operation, in a stable order (enhancements, colour depth, geometry).
const std::vector<TOperation>& registeredOperations();

// The operation of that name, or nullptr.
const TOperation* findOperation(std::string_view name);
// The operation of that name; throws TOperationError when there is none.
const TOperation& operation(std::string_view name);

// One operation of a list with its parameters.
struct TOperationCall {
  const TOperation* op;
  TOpParams params;
};

// Parses "name[param=value,...],name,...": operations separated by commas, each with optional
// parameters in brackets (commas inside the brackets separate parameters, not operations).
// Blanks around names, parameter names and values are ignored. Throws TOperationError naming
// the operation and parameter at fault.
std::vector<TOperationCall> parseOperationList(std::string_view text);

}  // namespace ie::ops
