/*
 * Keeps a profile file as a list of sections of raw lines, so saving rewrites only what setValue
 * touched. The constructor decodes and parses the file once. Lookups scan sections and lines in
 * order and take the first case-insensitive match. render joins everything back with LF, and save
 * writes it through QSaveFile.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace platform {

namespace {

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquoted(const QString& value) {
  // One pair of quotes is stripped only when both ends hold the same quote character: "'x'" gives
  // x, while a value opening with a double quote and closing with a single one stays as it is.
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
  // Section 0 holds the lines before the first header and always exists, so parse can append to
  // sections_.back() from the first row on.
  sections_.append(Section{});
  QFile file(path_);
  if (file.open(QIODevice::ReadOnly)) parse(decode(file.readAll()));
}

bool IniFile::exists() const {
  return QFile::exists(path_);
}

QString IniFile::decode(const QByteArray& bytes) {
  QByteArray data = bytes;
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8(data);
  if (!utf8.hasError()) return text;
  QStringDecoder gbk("GB18030");
  return gbk.isValid() ? QString(gbk(data)) : QString::fromLocal8Bit(data);
}

void IniFile::parse(const QString& text) {
  QString normalized = text;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList rows = normalized.split(QLatin1Char('\n'));
  // A final newline leaves one empty row. Dropping it keeps render, which ends every line with LF,
  // from adding a blank line on each save.
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  for (const QString& row : rows) {
    const QString trimmed = row.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
      const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
      Section section;
      section.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
      // The raw row is kept so that render writes the header back exactly as it was read.
      section.header = row;
      sections_.append(section);
      continue;
    }
    Line line;
    line.text = row;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // With equals > 0, a line starting with "=" stays keyless. Keyless lines and ";" comments are
    // kept only as text.
    if (equals > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
      line.key = trimmed.left(equals).trimmed();
      line.value = unquoted(trimmed.mid(equals + 1).trimmed());
    }
    sections_.back().lines.append(line);
  }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
  // The loop starts at 1: the leading unnamed section is used only for rendering and is never
  // found by name. Among duplicate sections, the first one wins.
  for (qsizetype i = 1; i < sections_.size(); ++i)
    if (sameName(sections_[i].name, name)) return &sections_[i];
  return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

bool IniFile::contains(const QString& section, const QString& key) const {
  const Section* found = findSection(section);
  if (!found) return false;
  for (const Line& line : found->lines)
    if (!line.key.isEmpty() && sameName(line.key, key)) return true;
  return false;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  const Section* found = findSection(section);
  if (!found) return defaultValue;
  for (const Line& line : found->lines)
    if (!line.key.isEmpty() && sameName(line.key, key)) return line.value;
  return defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  Section* found = findSection(section);
  if (!found) {
    Section added;
    added.name = section;
    sections_.append(added);
    found = &sections_.back();
  }
  qsizetype afterLastKey = 0;
  for (qsizetype i = 0; i < found->lines.size(); ++i) {
    Line& line = found->lines[i];
    if (line.key.isEmpty()) continue;
    if (sameName(line.key, key)) {
      line.value = value;
      // Clearing text makes render write key=value, with the key spelled as in the file. Only the
      // first matching line changes.
      line.text.clear();
      return;
    }
    afterLastKey = i + 1;
  }
  // A new key goes after the last keyed line, ahead of trailing comments and blanks. With lines
  // [a=1, blank, ;c], it lands at index 1.
  found->lines.insert(afterLastKey, Line{QString(), key, value});
}

QString IniFile::render() const {
  QString text;
  for (const Section& section : sections_) {
    if (&section != &sections_.front())
      text +=
          (section.header.isEmpty() ? QLatin1Char('[') + section.name + QLatin1Char(']') : section.header) +
          QLatin1Char('\n');
    for (const Line& line : section.lines)
      text += (line.text.isEmpty() && !line.key.isEmpty() ? line.key + QLatin1Char('=') + line.value
                                                          : line.text) +
              QLatin1Char('\n');
  }
  return text;
}

bool IniFile::save(QString* error, QFileDevice::Permissions permissions) {
  QSaveFile file(path_);
  bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(permissions);
  written = written && file.write(render().toUtf8()) >= 0;
  written = written && file.commit();
  // The file may have existed with wider permissions; the rename kept the new ones, but a
  // direct write (no rename possible) would not have.
  written = written && QFile::setPermissions(path_, permissions);
  if (!written && error) *error = file.errorString();
  return written;
}

}  // namespace platform
