/*
 * Formats grouped numbers, shortens texts to a pixel width and blends a colour with white.
 * Shortening first tries the whole text, then searches by halving for the longest start that fits
 * beside the ellipsis; a path falls back to plain end-shortening when its last part is too wide.
 */
#include "colors/Texts.h"

#include <QFontMetrics>
#include <QLocale>
#include <algorithm>

namespace daubery {

// For "1234567" the separator goes in at index 4, then at index 1.
QString InsertThousandSeparators(const QString& Text, const QString& Separator) {
  QString result = Text;
  const int L = int(Text.length());
  // Insert from the right so that earlier positions stay valid.
  for (int pos = L - 2; pos > 1; pos -= 3) result.insert(pos - 1, Separator);
  return result;
}

QString IntToStrGrouped(std::int64_t Value) {
  return InsertThousandSeparators(QString::number(Value), QLocale().groupSeparator());
}

namespace {
const QString kEllipsis = QStringLiteral("...");

QString shortenEnd(const QString& text, const QFontMetrics& fm, int maxWidth) {
  int lo = 0, hi = int(text.length());
  while (lo < hi) {  // longest prefix that fits with the ellipsis
    // Rounding up makes lo = mid always advance; with lo 0 and hi 1, rounding down would loop
    // forever.
    const int mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(text.left(mid) + kEllipsis) <= maxWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  // When nothing fits, lo is 0 and the bare ellipsis is returned, even if it is wider than
  // maxWidth.
  return text.left(lo) + kEllipsis;
}

QString shortenPath(const QString& text, const QFontMetrics& fm, int maxWidth) {
  // Keep the last path element (with its leading delimiter) and as much of the start as fits.
  int cut = int(text.lastIndexOf('/', text.endsWith('/') ? -2 : -1));
  // Without a delimiter, or with one only at the start, there is no leading part to shorten.
  if (cut <= 0) return shortenEnd(text, fm, maxWidth);
  const QString tail = text.mid(cut);
  if (fm.horizontalAdvance(kEllipsis + tail) > maxWidth) return shortenEnd(kEllipsis + tail, fm, maxWidth);
  int lo = 0, hi = cut;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(text.left(mid) + kEllipsis + tail) <= maxWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.left(lo) + kEllipsis + tail;
}
}  // namespace

void ShortenTextToWidth(bool PathEllipsis, const QString& Text, const QFontMetrics& metrics, QString& Result,
                        int MaxWidth) {
  if (Text.isEmpty()) return;
  if (metrics.horizontalAdvance(Text) <= MaxWidth) {
    Result = Text;
    return;
  }
  Result = PathEllipsis ? shortenPath(Text, metrics, MaxWidth) : shortenEnd(Text, metrics, MaxWidth);
}

ie::TColor ColorWithOpacity(ie::TColor Color, int Alpha) {
  Alpha = std::clamp(Alpha, 0, 255);
  const ie::TColor c = ie::ColorToRGB(Color);
  // The blend below would leave white unchanged at every Alpha, hence the separate case. With
  // Alpha 128, a channel of 0 becomes 127 and 255 stays 255.
  if (c == ie::clWhite) return ie::RGBColor(Alpha, Alpha, Alpha);
  auto ch = [&](int v) { return int(Alpha / 255.0 * v) + (255 - Alpha); };
  return ie::RGBColor(ch(ie::GetRValue(c)), ch(ie::GetGValue(c)), ch(ie::GetBValue(c)));
}

}  // namespace daubery
