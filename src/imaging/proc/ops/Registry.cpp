/*
 * Holds the table of named image operations, checks and stores their parameter values, and parses
 * text lists of operations into calls. build makes one TOperation per entry from a name, parameter
 * descriptions and a function that reads its values by name and calls the matching routine of
 * Operations.h. A TOpParams belongs to one TOperation and keeps its values in the order of that
 * operation's parameters, so apply refuses values made for another. parseOperationList looks up
 * each name, starts from the defaults and passes bracketed values to TOpParams::set. Mistakes in
 * the input surface as TOperationError, mistakes in the calling code as std::logic_error.
 */
#include "imaging/proc/ops/Registry.h"

#include <QColor>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>

#include "imaging/proc/ops/Curves.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

namespace {

// Strips spaces and tabs only. The result points into the caller's text and lives no longer than
// that does; blank text gives an empty view.
std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string lower(std::string_view s) {
  std::string o(s);
  // Taking the character as unsigned char matters: std::tolower is undefined for negative values,
  // which bytes above 127 can be as plain char.
  std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return o;
}

// Whole values print without a decimal point, so 6.0 reads "6" while 0.035 stays "0.035". The 1e15
// limit keeps the cast within long long and sends infinities to to_chars, which writes the
// shortest text that reads back as the same number.
std::string numberText(double v) {
  if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A whole number or a real, the whole text and nothing else ("+" allowed in front).
template <class T>
bool parseNumber(std::string_view s, T& out) {
  // from_chars does not take a leading plus, so it is removed here. The check after it keeps "+-5"
  // from passing as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end pointer must reach the end of the text, otherwise "12px" would be read as 12.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// ---- parameter descriptions ---------------------------------------------------------------

std::string TParamSpec::format(double value) const {
  switch (type) {
    case TParamType::Int:
    case TParamType::Double:
      return numberText(value);
    case TParamType::Bool:
      return value != 0 ? "true" : "false";
    case TParamType::Colour: {
      // Colours travel as doubles like the other values and are cast back here. Both clNone and -1
      // read "none".
      const TColor c = TColor(value);
      if (c == clNone || c == -1) return "none";
      // Exactly enough for "#", six hex digits and the closing zero.
      char buf[8];
      std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
      return buf;
    }
    case TParamType::Enum:
      for (const TEnumChoice& c : choices)
        if (c.value == int(value)) return c.name;
      // A value without a named choice is shown as its number.
      return numberText(value);
    case TParamType::Text:
      // A text parameter has no numeric value, so only its default can be given here;
      // TOpParams::text returns the current text itself without calling this.
      return defaultText;
  }
  return {};
}

// Describes the accepted values in short form. A range of 1 to 255 gives "int 1..255", a lower
// bound alone "int 2..", an excluded zero "double >0..10", and an enum its names joined as
// "fast|bilinear|bicubic".
std::string TParamSpec::typeText() const {
  switch (type) {
    case TParamType::Int:
    case TParamType::Double: {
      std::string t = type == TParamType::Int ? "int" : "double";
      if (min || max) {
        t += " ";
        if (min && minExclusive) t += '>';
        if (min) t += numberText(*min);
        t += "..";
        if (max) t += numberText(*max);
      }
      return t;
    }
    case TParamType::Bool:
      return "bool";
    case TParamType::Colour:
      return "colour";
    case TParamType::Enum: {
      std::string t;
      for (const TEnumChoice& c : choices) t += (t.empty() ? "" : "|") + c.name;
      return t;
    }
    case TParamType::Text:
      return "text";
  }
  return {};
}

TParamSpec intParam(std::string name, int def, std::optional<int> min, std::optional<int> max,
                    std::string description) {
  TParamSpec s{std::move(name), TParamType::Int, double(def), {}, {}, false, {}, std::move(description)};
  // The optional int bounds are converted one by one, because the description holds bounds as
  // doubles. An absent one stays absent and is not checked by store.
  if (min) s.min = *min;
  if (max) s.max = *max;
  return s;
}

// minExclusive turns the lower bound into one the value must lie above, for parameters where zero
// itself makes no sense as input.
TParamSpec doubleParam(std::string name, double def, std::optional<double> min, std::optional<double> max,
                       std::string description, bool minExclusive) {
  return {std::move(name), TParamType::Double, def, min, max, minExclusive, {}, std::move(description)};
}

TParamSpec boolParam(std::string name, bool def, std::string description) {
  return {std::move(name), TParamType::Bool, def ? 1.0 : 0.0, {}, {}, false, {}, std::move(description)};
}

TParamSpec colourParam(std::string name, TColor def, std::string description) {
  return {std::move(name), TParamType::Colour, double(def), {}, {}, false, {}, std::move(description)};
}

TParamSpec textParam(std::string name, std::string def, std::string description) {
  TParamSpec s{std::move(name), TParamType::Text, 0, {}, {}, false, {}, std::move(description)};
  // Text defaults live in their own field, and the numeric default stays 0 and unused for this
  // type.
  s.defaultText = std::move(def);
  return s;
}

TParamSpec enumParam(std::string name, std::vector<TEnumChoice> choices, int def, std::string description) {
  return {std::move(name), TParamType::Enum, double(def), {}, {}, false, std::move(choices), std::move(description)};
}

// ---- depth --------------------------------------------------------------------------------

void TOpDepth::ApplyTo(TIOParams& p) const {
  // An operation that keeps the depth leaves the file settings in p untouched, whatever they held.
  if (Unchanged()) return;
  p.BitsPerSample = BitsPerSample;
  p.SamplesPerPixel = SamplesPerPixel;
}

std::string TOpDepth::text() const {
  if (Unchanged()) return "unchanged";
  return std::to_string(BitsPerSample) + " x " + std::to_string(SamplesPerPixel) + (Palette ? ", palette" : "");
}

// ---- parameter values ---------------------------------------------------------------------

TOpParams::TOpParams(const TOperation& op) : op_(&op) {
  for (const TParamSpec& s : op.params) {
    values_.push_back(s.defaultValue);
    texts_.push_back(s.defaultText);
  }
}

// Finds the position by exact, case-sensitive name. An unknown name throws with the list of the
// valid ones, since the name may come straight from typed text.
std::size_t TOpParams::index(std::string_view name) const {
  for (std::size_t i = 0; i < op_->params.size(); ++i)
    if (op_->params[i].name == name) return i;
  std::string known;
  for (const TParamSpec& s : op_->params) known += (known.empty() ? "" : ", ") + s.name;
  throw TOperationError(op_->name + ": unknown parameter " + quoted(name) +
                        (known.empty() ? " (it has no parameters)" : " (its parameters: " + known + ")"));
}

// Guards the typed getters and setters. A wrong type here is a slip in the code that asks, not in
// the input, hence std::logic_error instead of TOperationError.
std::size_t TOpParams::typed(std::string_view name, TParamType t) const {
  const std::size_t i = index(name);
  if (op_->params[i].type != t)
    throw std::logic_error(op_->name + ": parameter " + quoted(name) + " is read as another type than it has");
  return i;
}

// Range check shared by the numeric setters and by set. The value is written only after it has
// passed, so a rejected one leaves the earlier value in place.
void TOpParams::store(std::size_t i, double v) {
  const TParamSpec& s = op_->params[i];
  // The comparisons are negated on purpose: a NaN fails every comparison and so counts as outside
  // whichever bound exists.
  const bool below = s.min && (s.minExclusive ? !(v > *s.min) : !(v >= *s.min));
  const bool above = s.max && !(v <= *s.max);
  if (below || above || std::isnan(v)) {
    std::string range;
    if (s.min && s.max)
      range = s.minExclusive ? "above " + numberText(*s.min) + " and at most " + numberText(*s.max)
                             : "between " + numberText(*s.min) + " and " + numberText(*s.max);
    else if (s.min)
      range = (s.minExclusive ? "above " : "at least ") + numberText(*s.min);
    else
      range = "at most " + numberText(*s.max);
    // For a gamma of 0 this reads: parameter "gamma" must be above 0 and at most 10, not 0.
    throw TOperationError(op_->name + ": parameter " + quoted(s.name) + " must be " + range + ", not " + numberText(v));
  }
  values_[i] = v;
}

// Parses text according to the parameter's type. The bad helper always throws, so the code after a
// call to it is not reached.
void TOpParams::set(std::string_view name, std::string_view text) {
  const std::size_t i = index(name);
  const TParamSpec& s = op_->params[i];
  text = trim(text);
  auto bad = [&](const std::string& what) {
    throw TOperationError(op_->name + ": parameter " + quoted(s.name) + ": " + quoted(text) + " is not " + what);
  };
  // Handled before the check for empty text, because an empty text is a valid value, such as no
  // curve file.
  if (s.type == TParamType::Text) {
    texts_[i] = std::string(text);
    return;
  }
  if (text.empty()) throw TOperationError(op_->name + ": parameter " + quoted(s.name) + " has no value");
  switch (s.type) {
    case TParamType::Int: {
      // Parsing into a wider type lets a number just beyond 32 bits get a message about its size:
      // level-steps=3000000000 is told that it must be between 1 and 16, not that it is no whole
      // number.
      long long v = 0;
      if (!parseNumber(text, v)) bad("a whole number");
      if (v < INT_MIN || v > INT_MAX) {
        store(i, double(v));  // reports the range when there is one
        bad("a 32-bit whole number");
      }
      store(i, double(v));
      break;
    }
    case TParamType::Double: {
      double v = 0;
      // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
      if (!parseNumber(text, v) || !std::isfinite(v)) bad("a number");
      store(i, v);
      break;
    }
    case TParamType::Bool: {
      const std::string t = lower(text);
      if (t == "true" || t == "yes" || t == "on" || t == "1")
        values_[i] = 1;
      else if (t == "false" || t == "no" || t == "off" || t == "0")
        values_[i] = 0;
      else
        bad("true or false");
      break;
    }
    case TParamType::Colour: {
      if (lower(text) == "none") {
        values_[i] = clNone;
        break;
      }
      // The view is not zero-terminated, so its length is passed along.
      const QColor c = QColor::fromString(QByteArrayView(text.data(), qsizetype(text.size())));
      // QColor also understands forms with alpha, such as #AARRGGBB and "transparent". A value
      // here holds only red, green and blue, so anything not fully opaque is refused instead of
      // losing its alpha silently.
      if (!c.isValid() || c.alpha() != 255) bad("a colour (#RRGGBB, a colour name or none)");
      values_[i] = RGBColor(c.red(), c.green(), c.blue());
      break;
    }
    case TParamType::Enum:
      // Looks the name up again and reports an unknown choice with the list of valid ones.
      setEnum(name, text);
      break;
    case TParamType::Text:
      break;
  }
}

void TOpParams::setInt(std::string_view name, int v) { store(typed(name, TParamType::Int), v); }
void TOpParams::setDouble(std::string_view name, double v) { store(typed(name, TParamType::Double), v); }
// Booleans and colours carry no bounds, so they skip store and go straight into values_.
void TOpParams::setBool(std::string_view name, bool v) { values_[typed(name, TParamType::Bool)] = v ? 1 : 0; }
void TOpParams::setColour(std::string_view name, TColor v) { values_[typed(name, TParamType::Colour)] = v; }

void TOpParams::setEnum(std::string_view name, std::string_view choice) {
  const std::size_t i = typed(name, TParamType::Enum);
  const TParamSpec& s = op_->params[i];
  // Choices compare case-sensitively, unlike the words for booleans and "none" for colours. The
  // number of the matching choice is stored, not its position in the list.
  for (const TEnumChoice& c : s.choices)
    if (c.name == trim(choice)) {
      values_[i] = c.value;
      return;
    }
  std::string names;
  for (const TEnumChoice& c : s.choices) names += (names.empty() ? "" : ", ") + c.name;
  throw TOperationError(op_->name + ": parameter " + quoted(s.name) + ": " + quoted(trim(choice)) + " is not one of " +
                        names);
}

// The way through double loses nothing, as a double holds every 32-bit whole number exactly.
int TOpParams::Int(std::string_view name) const { return int(values_[typed(name, TParamType::Int)]); }
double TOpParams::Double(std::string_view name) const { return values_[typed(name, TParamType::Double)]; }
bool TOpParams::Bool(std::string_view name) const { return values_[typed(name, TParamType::Bool)] != 0; }
TColor TOpParams::Colour(std::string_view name) const { return TColor(values_[typed(name, TParamType::Colour)]); }
int TOpParams::enumValue(std::string_view name) const { return int(values_[typed(name, TParamType::Enum)]); }

// Returns a reference to the stored string, so it shows a later set of the same parameter and ends
// with this object.
const std::string& TOpParams::Text(std::string_view name) const { return texts_[typed(name, TParamType::Text)]; }

// Gives any parameter as text without a type check, for showing it; the typed getters above throw
// when the type differs.
std::string TOpParams::text(std::string_view name) const {
  const std::size_t i = index(name);
  if (op_->params[i].type == TParamType::Text) return texts_[i];
  return op_->params[i].format(values_[i]);
}

// ---- operations ---------------------------------------------------------------------------

const TParamSpec* TOperation::findParam(std::string_view n) const {
  for (const TParamSpec& s : params)
    if (s.name == n) return &s;
  return nullptr;
}

void TOperation::apply(TIEBitmap& bmp, const TOpParams& p, TOpContext& ctx) const {
  // Compares addresses, not names: the values are stored by position in one operation's parameter
  // list, so even a copy of this operation does not accept them.
  if (&p.operation() != this) throw std::logic_error(name + ": given the parameters of " + p.operation().name);
  run(bmp, p, ctx);
}

// Runs with the default values and a fresh context, whose results are dropped on return.
void TOperation::apply(TIEBitmap& bmp) const {
  TOpContext ctx;
  apply(bmp, defaults(), ctx);
}

namespace {

using P = const TOpParams&;
using C = TOpContext&;

// The names are what users type; their order is the order in which error messages and typeText
// list them.
const std::vector<TEnumChoice> kAntialias = {{"fast", ierFast}, {"bilinear", ierBilinear}, {"bicubic", ierBicubic}};
const std::vector<TEnumChoice> kDither = {{"ordered", ieOrdered}, {"none", ieNoDither}};

// Brighten and darken differ only in the brightness step.
TOperation brightness(std::string name, std::string description, int step) {
  return {std::move(name),
          std::move(description),
          {intParam("brightness", step, -100, 100, "levels of 2.55 added"),
           intParam("contrast", 0, -100, 100, "stretch around mid grey"),
           intParam("saturation", 0, -100, 100, "percent more or less colour")},
          {},
          [](TIEBitmap& b, P p, C) {
            AdjustBrightnessContrastSaturation(b, p.Int("brightness"), p.Int("contrast"), p.Int("saturation"));
          }};
}

// Both pencil drawings use the same pencil; only the colour differs.
TOperation pencil(std::string name, std::string description, bool grey) {
  return {std::move(name),
          std::move(description),
          {intParam("level-steps", 2, 1, 16, "tone levels above the lightest"),
           intParam("max-textures", INT_MAX, 0, std::nullopt, "hatching textures at most"),
           intParam("edge-blur", 4, 0, 100, "blur radius of the outline detection"),
           doubleParam("edge-amount", 0.5, 0.0, 10.0, "strength of the outlines"),
           doubleParam("line-thickness", 1.0, 0.0, 20.0, "stroke width in pixels", true),
           doubleParam("darkening", 0.1, 0.0, 1.0, "greying of the paper under dark tones"),
           doubleParam("line-alpha", 0.1, 0.0, 1.0, "least opacity of a stroke"),
           doubleParam("line-density", 0.5, 0.0, 1.0, "strokes per pixel of spacing", true),
           doubleParam("lightness", 4.0, 0.0, 100.0, "lift of the tones", true),
           boolParam("antialiased", false, "soft stroke edges"),
           boolParam("grayscale", grey, "grey pencil instead of coloured")},
          {},
          [](TIEBitmap& b, P p, C) {
            PencilSketch(b, p.Int("level-steps"), p.Int("max-textures"), p.Int("edge-blur"), p.Double("edge-amount"),
                         p.Double("line-thickness"), p.Double("darkening"), p.Double("line-alpha"),
                         p.Double("line-density"), p.Double("lightness"), p.Bool("antialiased"), p.Bool("grayscale"));
          }};
}

// The palette conversions drop the alpha channel, then reduce the colours.
TOperation palette(std::string name, std::string description, int colours, int bits) {
  return {std::move(name),
          std::move(description),
          {intParam("colors", colours, 2, colours, "palette size"),
           enumParam("dither", kDither, ieOrdered, "how pixels between palette colours are mapped")},
          {bits, 1, true},
          [](TIEBitmap& b, P p, C) {
            RemoveAlphaChannel(b, false);
            ConvertTo(b, p.Int("colors"), p.Enum<TIEDitherMethod>("dither"));
          }};
}

const std::vector<TEnumChoice> kResampleFilters = {
    {"none", rfNone},       {"triangle", rfTriangle}, {"hermite", rfHermite},  {"bell", rfBell},
    {"bspline", rfBSpline}, {"lanczos3", rfLanczos3}, {"mitchell", rfMitchell}};

// An entry's function finds its parameters by name and type while it runs, so a misspelt name or a
// wrong getter compiles and throws at the first use. Change a description and its function
// together. red-eye and crop, the entries that read the selection from the context, also end in
// true.
std::vector<TOperation> build() {
  std::vector<TOperation> ops = {
      {"auto-enhance-1",
       "Local contrast enhancement (adaptive equalisation)",
       {intParam("subsampled-size", 60, 2, std::nullopt, "tile size in pixels"),
        intParam("slope", 20, 1, std::nullopt, "contrast limit, times the flat histogram"),
        intParam("cut", 25, 0, 100, "percent of the original luminance kept"),
        intParam("neighbour", 2, 0, 64, "tiles on each side that shape a tile's curve")},
       {},
       [](TIEBitmap& b, P p, C) {
         AutoImageEnhance1(b, p.Int("subsampled-size"), p.Int("slope"), p.Int("cut"), p.Int("neighbour"));
       }},
      {"auto-enhance-2",
       "Multi-scale retinex on the luminance",
       {intParam("scale-count", 3, 1, 16, "surround scales"), intParam("scale-curve", 2, 0, 8, "spread of the scales"),
        doubleParam("variance", 1.8, 0.0, 100.0, "standard deviations stretched over the range", true),
        intParam("scale-high", 200, 3, 2000, "largest scale in pixels"),
        boolParam("luminance", true, "on the intensity only, colours follow")},
       {},
       [](TIEBitmap& b, P p, C) {
         AutoImageEnhance2(b, p.Int("scale-count"), p.Int("scale-curve"), p.Double("variance"), p.Int("scale-high"),
                           p.Bool("luminance"));
       }},
      {"auto-enhance-3",
       "Adaptive gamma with saturation",
       {doubleParam("gamma", 0.35, 0.0, 10.0, "flattening of the histogram", true),
        intParam("saturation", 80, 0, 200, "percent of the colourfulness kept")},
       {},
       [](TIEBitmap& b, P p, C) { AutoImageEnhance3(b, p.Double("gamma"), p.Int("saturation")); }},
      {"gain-offset", "Automatic levels (gain and offset)", {}, {}, [](TIEBitmap& b, P, C) { AdjustGainOffset(b); }},
      {"auto-sharp",
       "Adaptive sharpening",
       {intParam("intensity", 68, 0, 500, "percent"),
        doubleParam("rate", 0.035, 0.0, 1.0, "details below this fraction of the range are boosted less")},
       {},
       [](TIEBitmap& b, P p, C) { AutoSharp(b, p.Int("intensity"), p.Double("rate")); }},
      {"equalize", "Histogram equalisation of the luminance", {}, {}, [](TIEBitmap& b, P, C) { HistAutoEqualize(b); }},
      {"auto-white",
       "White balance from the brightest pixels",
       {},
       {},
       [](TIEBitmap& b, P, C) { WhiteBalance_AutoWhite(b); }},
      {"gray-world",
       "White balance by equal channel means",
       {},
       {},
       [](TIEBitmap& b, P, C) { WhiteBalance_GrayWorld(b); }},
      brightness("brighten", "Brightness up", 10),
      brightness("darken", "Brightness down", -10),
      {"red-eye",
       "Remove red eyes in the selection, or in the whole image without one",
       {},
       {},
       [](TIEBitmap& b, P, C ctx) {
         // Three cases: no selection treats the whole image, a selection with a mask uses that
         // mask, and a plain rectangle is first turned into a mask.
         if (!ctx.Selection) {
           RemoveRedEyes(b, nullptr);
           return;
         }
         const QRect r = ctx.Selection->intersected(b.Rect());
         if (r.isEmpty()) return;  // the selection lies beside this image: nothing of it to treat
         if (ctx.Mask) {
           RemoveRedEyes(b, ctx.Mask);
           return;
         }
         // RemoveRedEyes takes no rectangle, so the clipped one is drawn white on a black
         // grey-level bitmap of the image's size: 255 inside, 0 outside.
         TIEBitmap mask(b.Width(), b.Height(), ie8g);
         mask.Fill(clBlack);
         mask.FillRect(r, clWhite);
         RemoveRedEyes(b, &mask);
       },
       true},
      {"tint",
       "Tint along the green-magenta axis",
       {intParam("amount", 25, -100, 100, "positive towards magenta")},
       {},
       [](TIEBitmap& b, P p, C) { AdjustTint(b, p.Int("amount")); }},
      pencil("pencil-sketch", "Coloured pencil drawing", false),
      pencil("pencil-sketch-gray", "Grey pencil drawing", true),
      {"convert-32bit",
       "Add alpha; the bottom-left pixel's colour becomes transparent",
       {intParam("alpha", 0, 0, 255, "alpha given to the pixels of that colour")},
       {8, 4, false},
       [](TIEBitmap& b, P p, C) {
         EnableAlphaChannel(b);
         if (b.IsEmpty()) return;  // no bottom-left pixel: nothing becomes transparent
         // Read after the check above, since an empty image has no row Height() - 1. The colour
         // serves as both lower and upper limit, so only exact matches change, wherever they lie
         // in the image and not just next to the corner.
         const TRGB c = b.GetPixel(0, b.Height() - 1);
         SetTransparentColors(b, c, c, p.Int("alpha"));
       }},
      {"convert-24bit",
       "Drop the alpha channel",
       {boolParam("merge", false, "lay the pixels over the background by their alpha first"),
        colourParam("background", clWhite, "what merged pixels are laid over")},
       {8, 3, false},
       [](TIEBitmap& b, P p, C) { RemoveAlphaChannel(b, p.Bool("merge"), p.Colour("background")); }},
      palette("convert-8bit", "256 colours, ordered dithering", 256, 8),
      palette("convert-4bit", "16 colours, ordered dithering", 16, 4),
      {"convert-1bit",
       "Black and white by local mean threshold",
       {intParam("window", 8, 1, 255, "side of the window the mean is taken over"),
        enumParam("mode", {{"mean", ietMean}}, ietMean, "local threshold"),
        doubleParam("offset", 4.0, std::nullopt, std::nullopt, "levels below the mean a black pixel lies")},
       {1, 1, false},
       [](TIEBitmap& b, P p, C) {
         // Without merging, the pixels keep their colours and only the alpha goes, so the
         // threshold also judges what was transparent.
         RemoveAlphaChannel(b, false);
         ConvertToBWLocalThreshold(b, p.Int("window"), p.Enum<TIEThresholdMode>("mode"), p.Double("offset"));
       }},
      {"gray", "Grey levels, same pixel format", {}, {}, [](TIEBitmap& b, P, C) { ConvertToGray(b); }},
      {"crop",
       "Cut the image to the selection",
       {boolParam("transparency-only", false, "make the outside transparent instead of cutting"),
        colourParam("fill", clNone,
                    "colour for what the selection leaves out of its rectangle; none leaves it transparent")},
       {},
       [](TIEBitmap& b, P p, C ctx) {
         // Unlike red-eye, cropping has no sensible meaning without a selection, so a missing one
         // or one beside the image is an error and the bitmap stays untouched.
         if (!ctx.Selection) throw TOperationError("crop: needs a selection");
         const QRect r = ctx.Selection->intersected(b.Rect());
         if (r.isEmpty()) throw TOperationError("crop: the selection is empty or lies outside the image");
         const bool transparencyOnly = p.Bool("transparency-only");
         CropSel(b, r, ctx.Mask, transparencyOnly, p.Colour("fill"));
         // Set only after CropSel has succeeded and only when the image was really cut. The
         // rectangle is in the coordinates of the image before the cut, already clipped: a 100 x
         // 100 selection at (50, 50) of a 120 x 120 image gives 70 x 70 at (50, 50).
         if (!transparencyOnly) ctx.Kept = r;
       },
       true},
      {"flip-h", "Flip horizontally", {}, {}, [](TIEBitmap& b, P, C) { Flip(b, fdHorizontal); }},
      {"flip-v", "Flip vertically", {}, {}, [](TIEBitmap& b, P, C) { Flip(b, fdVertical); }},
      {"rotate",
       "Rotate counter-clockwise",
       {doubleParam("angle", 90.0, std::nullopt, std::nullopt, "degrees, counter-clockwise"),
        enumParam("antialias", kAntialias, ierFast, "interpolation of angles that are not quarter turns"),
        colourParam("background", -1, "colour of the new corners; none leaves them transparent")},
       {},
       [](TIEBitmap& b, P p, C) {
         Rotate(b, p.Double("angle"), p.Enum<TIEAntialiasMode>("antialias"), p.Colour("background"));
       }},
      {"resample",
       "Scale to a new size with a resampling filter",
       {intParam("width", 1024, 1, kMaxBitmapSide, "new width in pixels"),
        intParam("height", 768, 1, kMaxBitmapSide, "new height in pixels"),
        enumParam("filter", kResampleFilters, rfLanczos3, "resampling filter"),
        boolParam("proportional", false, "keep the proportions, fitting inside width x height")},
       {},
       [](TIEBitmap& b, P p, C) {
         // With "proportional", width and height are a frame to fit into: a 4000 x 3000 image
         // asked for 1024 x 1024 becomes 1024 x 768. The old size has to be read before Resample
         // changes it.
         QSize s(p.Int("width"), p.Int("height"));
         if (p.Bool("proportional")) s = AspectFit(b.Width(), b.Height(), s.width(), s.height());
         Resample(b, s.width(), s.height(), p.Enum<TResampleFilter>("filter"));
       }},
      {"resize",
       "Change the canvas size, placing the image by the alignments",
       {intParam("width", 1024, 1, kMaxBitmapSide, "new width in pixels"),
        intParam("height", 768, 1, kMaxBitmapSide, "new height in pixels"),
        enumParam("horizontal", {{"left", iehLeft}, {"center", iehCenter}, {"right", iehRight}}, iehLeft,
                  "where the image goes across"),
        enumParam("vertical", {{"top", ievTop}, {"center", ievCenter}, {"bottom", ievBottom}}, ievTop,
                  "where the image goes down"),
        colourParam("background", clWhite, "colour of the new area"),
        intParam("fill-alpha", 255, 0, 255, "alpha of the new area")},
       {},
       [](TIEBitmap& b, P p, C) {
         ImageResize(b, p.Int("width"), p.Int("height"), p.Enum<TIEHAlign>("horizontal"), p.Enum<TIEVAlign>("vertical"),
                     p.Int("fill-alpha"), p.Colour("background"));
       }},
      {"curves",
       "Tone curves from a curve file (.acv)",
       {textParam("file", "", "curve file; none leaves the image as it is")},
       {},
       [](TIEBitmap& b, P p, C) {
         const std::string& file = p.Text("file");
         // An empty name is the default and means no curves, so running the operation with its
         // defaults changes nothing.
         if (file.empty()) return;
         TColorCurves curves;
         // Any failure to load is passed on as TOperationError with the operation's name in front,
         // so callers handle a bad file like any other bad parameter. Apply stands outside, and
         // its exceptions pass through unchanged.
         try {
           curves = TColorCurves::LoadFromFile(QString::fromStdString(file));
         } catch (const std::exception& e) {
           throw TOperationError(std::string("curves: ") + e.what());
         }
         curves.Apply(b);
       }},
      {"auto-crop",
       "Cut away the uniform border",
       {doubleParam("border-rate", 6.0, 0.0, 100.0, "percent of differing pixels a border row may hold")},
       {},
       [](TIEBitmap& b, P p, C) { AutoCrop2(b, p.Double("border-rate"), true); }},
      {"deskew",
       "Straighten a skewed document and cut the corners",
       {intParam("resample-width", 0, 0, std::nullopt, "width searched at; 0 chooses"),
        intParam("angle-range", 30, 0, 45, "degrees searched on either side"),
        doubleParam("precision", 0.1, 0.0, 10.0, "step of the final search in degrees", true),
        boolParam("edge-detect", false, "straighten by the edges (pictures) instead of dark lines (text)"),
        enumParam("antialias", kAntialias, ierFast, "interpolation of the rotation"),
        doubleParam("rate", 1.3, 0.0, 100.0, "border rate of crop=auto-crop"),
        enumParam("crop", {{"none", iecaNone}, {"auto-crop", iecaAutoCrop}, {"skewed-document", iecaSkewedDocument}},
                  iecaSkewedDocument, "what is cut away after the rotation")},
       {},
       [](TIEBitmap& b, P p, C) {
         // The angle found is already the correction in Rotate's direction, so it goes on without
         // a change of sign. "rate" matters only when "crop" is auto-crop.
         const double angle = SkewDetection(b, p.Int("resample-width"), p.Int("angle-range"), p.Double("precision"),
                                            p.Bool("edge-detect"));
         RotateAndCrop(b, angle, p.Enum<TIEAntialiasMode>("antialias"), p.Double("rate"),
                       p.Enum<TIECropAlgorithm>("crop"));
       }},
  };
  return ops;
}

}  // namespace

// Built at the first call, once even when several threads arrive together. The vector is never
// changed afterwards, so pointers and references to its operations stay valid, which TOpParams and
// TOperationCall rely on.
const std::vector<TOperation>& registeredOperations() {
  static const std::vector<TOperation> ops = build();
  return ops;
}

// Returns nullptr for an unknown name, for callers that only want to ask; operation throws
// instead. Names must match exactly, including case.
const TOperation* findOperation(std::string_view name) {
  for (const auto& op : registeredOperations())
    if (op.name == name) return &op;
  return nullptr;
}

const TOperation& operation(std::string_view name) {
  if (const TOperation* op = findOperation(name)) return *op;
  throw TOperationError("unknown operation " + quoted(name));
}

// ---- operation lists ----------------------------------------------------------------------

namespace {

// Takes the text between the brackets, split at commas into key=value items. There is no escaping,
// so a comma always ends a value.
void parseParams(TOperationCall& call, std::string_view inner) {
  const std::string& op = call.op->name;
  if (trim(inner).empty()) return;  // "name[]"
  // Remembers the keys already given, because set would otherwise let the last of two values win
  // without a word.
  std::set<std::string, std::less<>> seen;
  std::size_t i = 0;
  while (true) {
    const std::size_t comma = inner.find(',', i);
    const std::string_view item = trim(inner.substr(i, comma == std::string_view::npos ? inner.npos : comma - i));
    // Catches doubled, leading and trailing commas, such as "width=5,,height=6" or "width=5,".
    if (item.empty()) throw TOperationError(op + ": an empty parameter in the brackets");
    // Splits at the first equals sign only, so a value such as a file name may contain more of
    // them.
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos)
      throw TOperationError(op + ": parameter " + quoted(item) + " has no value (write " + std::string(item) +
                            "=VALUE)");
    const std::string_view key = trim(item.substr(0, eq));
    if (key.empty()) throw TOperationError(op + ": a value without a parameter name: " + quoted(item));
    if (!seen.insert(std::string(key)).second)
      throw TOperationError(op + ": parameter " + quoted(key) + " is given twice");
    // set trims the value and checks the name, the type and the range.
    call.params.set(key, item.substr(eq + 1));
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
}

}  // namespace

// Reads a comma-separated list of names, each with optional brackets. The whole text is checked
// before anything is returned, so an error in the last operation shows up before the first one
// runs. In "rotate[angle=45],flip-h" the first name ends at 6, the brackets close at 15, the comma
// is at 16 and the second name starts at 17.
std::vector<TOperationCall> parseOperationList(std::string_view text) {
  std::vector<TOperationCall> calls;
  std::size_t i = 0;
  while (true) {
    const std::size_t j = text.find_first_of("[],", i);
    const std::string_view name = trim(text.substr(i, j == std::string_view::npos ? text.npos : j - i));
    // Throws for an empty name too, so empty text, a doubled comma and a trailing comma are all
    // refused.
    const TOperation& op = operation(name);
    if (j != std::string_view::npos && text[j] == ']')
      throw TOperationError(op.name + ": \"]\" without an opening \"[\"");
    // Every call starts from the defaults, and the brackets change only what they name.
    TOperationCall call{&op, op.defaults()};
    std::size_t next = j;
    if (j != std::string_view::npos && text[j] == '[') {
      // Looks for either bracket, so that a second "[" before the closing one gets its own
      // message.
      const std::size_t close = text.find_first_of("[]", j + 1);
      if (close == std::string_view::npos) throw TOperationError(op.name + ": \"[\" without a closing \"]\"");
      if (text[close] == '[') throw TOperationError(op.name + ": \"[\" inside the brackets (brackets do not nest)");
      parseParams(call, text.substr(j + 1, close - j - 1));
      // Only blanks may stand between the closing bracket and the next comma or the end of the
      // text. From here on next is the place of that comma, or npos when this was the last
      // operation.
      next = text.find_first_not_of(" \t", close + 1);
      if (next != std::string_view::npos && text[next] != ',')
        throw TOperationError(op.name + ": " + quoted(trim(text.substr(close + 1))) + " after \"]\"");
    }
    calls.push_back(std::move(call));
    if (next == std::string_view::npos) break;
    i = next + 1;  // past the comma
  }
  return calls;
}

}  // namespace ie::ops
