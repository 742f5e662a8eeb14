/*
 * Keeps a settings file in memory as a list of sections, each a list of lines, so that comments,
 * blank lines and order survive a rewrite. parse() builds the list and toText() turns it back into
 * text. Reads go through findSection and findKey, and the typed reads and writes are built on
 * ReadString and WriteString. Changes set modified_, without which UpdateFile() and the destructor
 * write nothing.
 */
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace daubery {

namespace {

// A settings file is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Keys and values are single lines; a line break would split the entry when read back.
QString oneLine(QString s) {
  // The pair goes first, so a Windows line break becomes one blank rather than two.
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
  QFile f(fileName_);
  // An oversized file is not read at all, and the object starts empty. A missing file has size 0
  // and falls through to the failing open.
  if (f.size() > kMaxFileSize) return;
  if (f.open(QIODevice::ReadOnly)) {
    QByteArray data = f.read(kMaxFileSize);
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    parse(QString::fromUtf8(data));
  }
}

IniFile::~IniFile() {
  if (!modified_) return;
  // An exception leaving a destructor would end the program, so a failed write is only reported on
  // stderr.
  try {
    UpdateFile();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void IniFile::parse(const QString& text) {
  sections_.clear();
  Section* current = nullptr;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString raw = lines[i];
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    // "a=1\n" splits into "a=1" and an empty string; keeping the latter would add a blank line
    // with each save.
    if (i == lines.size() - 1 && raw.isEmpty()) break;  // the final line break
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
      sections_.push_back({t.mid(1, t.size() - 2).trimmed(), true, {}});
      // Points into the vector, so it must be set again after every push_back, which may move the
      // sections.
      current = &sections_.back();
      continue;
    }
    if (!current) {
      // Lines above the first header get a nameless section without a header. findSection skips
      // it, so its entries cannot be read by name, but toText() still writes them.
      sections_.push_back({QString(), false, {}});
      current = &sections_.back();
    }
    Line line;
    // Only the first '=' divides: "a=b=c" is key "a" with value "b=c". A line that begins with '='
    // has no key and is kept raw.
    const qsizetype eq = raw.indexOf(QLatin1Char('='));
    if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
      line.key = raw.left(eq).trimmed();
      line.value = raw.mid(eq + 1).trimmed();
      line.isEntry = !line.key.isEmpty();
    }
    if (!line.isEntry) line.raw = raw;
    current->lines.push_back(std::move(line));
  }
}

// Where a section name occurs twice, the first one answers. The pointer holds until sections are
// added or erased.
const IniFile::Section* IniFile::findSection(const QString& name) const {
  for (const Section& s : sections_)
    if (s.header && sameName(s.name, name)) return &s;
  return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findKey(const Section& s, const QString& key) {
  for (const Line& l : s.lines)
    if (l.isEntry && sameName(l.key, key)) return &l;
  return nullptr;
}

// A key present with an empty value gives the empty string, not `def`.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Section* s = findSection(section);
  if (!s) return def;
  const Line* l = findKey(*s, key.trimmed());
  return l ? l->value : def;
}

// The sign is split off only for the hexadecimal forms, so "-$10" gives -16; decimal text is
// converted with its sign in place, through 64 bits, so that values outside int can be detected
// and give `def`.
int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const QString v = ReadString(section, key, QString()).trimmed();
  if (v.isEmpty()) return def;
  bool ok = false;
  int n = 0;
  QString digits = v;
  bool negative = false;
  if (digits.startsWith(QLatin1Char('-'))) {
    negative = true;
    digits.remove(0, 1);
  } else if (digits.startsWith(QLatin1Char('+'))) {
    digits.remove(0, 1);
  }
  if (digits.startsWith(QLatin1Char('$'))) {
    // Takes the full 32 bits and reinterprets them as signed: "$FFFFFFFF" gives -1. More digits
    // than fit clear `ok`.
    n = int(digits.mid(1).toUInt(&ok, 16));
  } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    n = int(digits.mid(2).toUInt(&ok, 16));
  } else {
    const qlonglong ll = v.toLongLong(&ok, 10);
    if (ok && (ll < INT_MIN || ll > INT_MAX)) ok = false;
    return ok ? int(ll) : def;
  }
  if (!ok) return def;
  return negative ? -n : n;
}

// Any nonzero number is true. Words such as "true" are not numbers and give `def`.
bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Cleaned the way parse() trims names, so that the entry is found again after a reload.
  const QString sec = oneLine(section).trimmed();
  const QString k = oneLine(key).trimmed();
  if (k.isEmpty() || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('[')))
    throw std::invalid_argument(QStringLiteral("Invalid settings key \"%1\"").arg(key).toStdString());
  const QString v = oneLine(value).trimmed();
  Section* s = findSection(sec);
  if (!s) {
    sections_.push_back({sec, true, {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (l.isEntry && sameName(l.key, k)) {
      // Writing the value already there leaves modified_ alone, so it causes no rewrite of the
      // file.
      if (l.value != v) {
        l.value = v;
        modified_ = true;
      }
      return;
    }
  }
  // New keys go after the last entry, before trailing blank lines that separate sections.
  auto pos = s->lines.end();
  while (pos != s->lines.begin() && !(pos - 1)->isEntry && (pos - 1)->raw.trimmed().isEmpty()) --pos;
  Line line;
  line.key = k;
  line.value = v;
  line.isEntry = true;
  // `pos` stands behind the last entry or comment: after "a=1" and a blank line, a new "b" goes
  // between the two.
  s->lines.insert(pos, std::move(line));
  modified_ = true;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const { return findSection(section); }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  const Section* s = findSection(section);
  return s && findKey(*s, key.trimmed());
}

// Removes every section of that name, unlike the lookups, which stop at the first. erase() returns
// the next position, so the iterator moves on only in the other branch.
void IniFile::EraseSection(const QString& section) {
  for (auto it = sections_.begin(); it != sections_.end();) {
    if (it->header && sameName(it->name, section)) {
      it = sections_.erase(it);
      modified_ = true;
    } else {
      ++it;
    }
  }
}

// The section stays, header included, even when its last key goes.
void IniFile::DeleteKey(const QString& section, const QString& key) {
  Section* s = findSection(section);
  if (!s) return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->isEntry && sameName(it->key, key.trimmed())) {
      s->lines.erase(it);
      modified_ = true;
      return;
    }
  }
}

QStringList IniFile::ReadSections() const {
  QStringList out;
  for (const Section& s : sections_)
    if (s.header) out << s.name;
  return out;
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList out;
  if (const Section* s = findSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) out << l.key;
  return out;
}

// Entries are rebuilt from their trimmed parts, so "a = 1" comes out as "a=1"; other lines come
// out as read. Line ends are always "\n", also for a file read with "\r\n".
QString IniFile::toText() const {
  QString out;
  for (const Section& s : sections_) {
    if (s.header) out += QLatin1Char('[') + s.name + QLatin1String("]\n");
    for (const Line& l : s.lines) out += (l.isEntry ? l.key + QLatin1Char('=') + l.value : l.raw) + QLatin1Char('\n');
  }
  return out;
}

void IniFile::UpdateFile() {
  if (!modified_) return;
  QSaveFile f(fileName_);
  const QByteArray data = toText().toUtf8();
  // The target is replaced only by commit(), so a failed open or a short write leaves the old file
  // in place.
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    throw std::runtime_error(
        QCoreApplication::translate("daubery::IniFile", "Cannot write the settings file \"%1\": %2")
            .arg(fileName_, f.errorString())
            .toStdString());
  }
  // Reached only after a successful commit. After a throw the changes remain pending, and a later
  // call or the destructor tries again.
  modified_ = false;
}

}  // namespace daubery
