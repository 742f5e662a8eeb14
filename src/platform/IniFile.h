#pragma once
// The settings file: plain INI text, sections and keys kept exactly as written ("File Count"),
// looked up without regard to letter case. The file is read when the object is made; changes
// stay in memory until UpdateFile(), which writes a temporary file and renames it into place.
// The destructor writes pending changes too.
#include <QString>
#include <QStringList>
#include <vector>

namespace daubery {

class IniFile {
 public:
  // Reads `fileName`; a missing or unreadable file starts empty (every read gives its default).
  explicit IniFile(const QString& fileName);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, or hexadecimal after "$" or "0x"; anything else (or out of range) gives `def`.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // Line breaks in a value become blanks. Throws std::invalid_argument for a key that cannot be
  // read back (empty, containing '=' or starting with '[').
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;  // the keys, in file order

  // Writes the file when something changed. Throws std::runtime_error when it cannot be written
  // (for example when its folder is missing); the old file then stays as it was.
  void UpdateFile();
  bool Modified() const { return modified_; }

  // The text UpdateFile writes.
  QString toText() const;

 private:
  struct Line {
    QString key;  // empty for comments and blank lines
    QString value;
    QString raw;  // the line as read, for comments and blank lines
    bool isEntry = false;
  };
  struct Section {
    QString name;
    bool header = true;  // false for lines before the first section header
    std::vector<Line> lines;
  };

  void parse(const QString& text);
  const Section* findSection(const QString& name) const;
  Section* findSection(const QString& name);
  static const Line* findKey(const Section& s, const QString& key);

  QString fileName_;
  std::vector<Section> sections_;
  bool modified_ = false;
};

}  // namespace daubery
