#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>

namespace platform {

// A Windows profile file ("[Section]" headers, "Key=Value" lines), read and written the way
// the Windows profile functions do: section and key names match without regard to case, keys
// are written as given ("User ID"), a value runs from the first "=" to the end of the line
// with surrounding blanks and one pair of enclosing quotes removed. Reads UTF-8 or, failing
// that, GBK text (GB18030), with CRLF or LF line ends; writes UTF-8 with LF.
class IniFile {
 public:
  // Reads the file when it exists; a missing file reads as empty.
  explicit IniFile(const QString& path);

  const QString& path() const { return path_; }
  bool exists() const;

  bool contains(const QString& section, const QString& key) const;
  QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  // Sets a value in memory; a new section or key goes after those already there.
  void setValue(const QString& section, const QString& key, const QString& value);

  // Writes the whole file, creating it when missing; lines it did not change stay as they were.
  // A failed write leaves the file as it was and returns false with the reason.
  bool save(QString* error = nullptr,
            QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  // The text of a settings file's bytes: UTF-8 when they are valid UTF-8, else GBK.
  static QString decode(const QByteArray& bytes);

 private:
  struct Line {
    QString text;  // as read; empty when the line was made or changed here
    QString key;   // empty for headers, comments, blanks
    QString value;
  };
  struct Section {
    QString name;  // empty for the lines before the first header
    QString header;
    QList<Line> lines;
  };

  void parse(const QString& text);
  const Section* findSection(const QString& name) const;
  Section* findSection(const QString& name);
  QString render() const;

  QString path_;
  QList<Section> sections_;
};

}  // namespace platform
