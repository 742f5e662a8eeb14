/*
 * Holds the parts of the service layer that need no desktop: filter strings turned into entries
 * and then Qt name filters, message box buttons mapped to results, and a print source narrowed to
 * chosen pictures. The functions keep no state. Showing a modal dialog has a default here that a
 * subclass can replace.
 */
#include "platform/Services.h"

#include <QDialog>

namespace daubery {

std::vector<FilterEntry> parseFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  std::vector<FilterEntry> entries;
  // Parts are taken in pairs, and an odd last part has no pattern: "Bitmaps|*.bmp|Other" gives
  // Bitmaps with *.bmp and Other with "*".
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QString();
    QStringList patterns;
    for (const QString& p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      if (!t.isEmpty()) patterns << t;
    }
    if (description.isEmpty() && patterns.isEmpty()) continue;  // trailing '|' or "||"
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // An entry without a description shows its patterns instead: "|*.bmp; *.dib" is described as
    // "*.bmp;*.dib".
    entries.push_back({description.isEmpty() ? patterns.join(QLatin1Char(';')) : description, patterns});
  }
  return entries;
}

QStringList toQtNameFilters(const QString& filter) {
  QStringList out;
  for (const FilterEntry& e : parseFilter(filter))
    out << e.description + QStringLiteral(" (") + e.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  return out;
}

// Flags and results are numbered differently (mbOK is 4, mrOk is 1), so a cast will not do. A
// combination of flags matches no case and gives mrNone.
int modalResultOf(MsgButton b) {
  switch (b) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    case mbHelp:
      return mrHelp;
    case mbClose:
      return mrClose;
  }
  return mrNone;
}

// Position i of the result maps to keep[i]: with 5 pictures and indexes {4, 7, 1}, keep is {4, 1}
// and image(0) asks for picture 4. Repeated indexes stay repeated.
PrintSource pictureSubset(const PrintSource& all, const std::vector<int>& indexes) {
  std::vector<int> keep;
  for (int i : indexes)
    if (i >= 0 && i < all.count) keep.push_back(i);
  PrintSource out;
  out.count = int(keep.size());
  // The lambdas hold copies of `all` and `keep`, so the result may outlive both arguments. A
  // callback not set in the source stays unset.
  if (all.image) out.image = [all, keep](int i) { return all.image(keep[std::size_t(i)]); };
  if (all.caption) out.caption = [all, keep](int i) { return all.caption(keep[std::size_t(i)]); };
  if (all.size) out.size = [all, keep](int i) { return all.size(keep[std::size_t(i)]); };
  return out;
}

int Services::showModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace daubery
