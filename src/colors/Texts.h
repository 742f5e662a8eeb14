#pragma once
// Number and colour texts shown throughout the window.
#include <QString>
#include <cstdint>

#include "imaging/core/Color.h"

class QFontMetrics;

namespace daubery {

// Inserts Separator before the character at 1-based position L - 2, L - 5, L - 8 ... while that
// position is greater than 1 (L = length of Text): "1234567" -> "1,234,567". A leading minus
// sign counts as a character.
QString InsertThousandSeparators(const QString& Text, const QString& Separator);

// The decimal text of Value with the locale's thousand separator.
QString IntToStrGrouped(std::int64_t Value);

// Shortens Text to fit MaxWidth pixels measured with metrics, replacing the middle of a path
// (PathEllipsis: the last part of the path is kept) or the end of a text by "...". An empty Text
// leaves Result untouched.
void ShortenTextToWidth(bool PathEllipsis, const QString& Text, const QFontMetrics& metrics, QString& Result,
                        int MaxWidth);

// Color laid over white with opacity Alpha / 255; pure white gives the grey of level Alpha.
ie::TColor ColorWithOpacity(ie::TColor Color, int Alpha);

}  // namespace daubery
