/*
 * Wraps one ini file beside the program and reads and writes keys in a single fixed section
 * through IniFile.
 */
#include "shell/ConfigIniFile.h"

#include <QFile>

#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

namespace shell {

namespace {
QString section() {
  return QString::fromLatin1(ConfigIniFile::kSection);
}
}  // namespace

ConfigIniFile::ConfigIniFile() : path_(platform::besideProgram(QStringLiteral("Config.ini"))) {}

bool ConfigIniFile::exists() const {
  return QFile::exists(path_);
}

QString ConfigIniFile::read(const QString& key) const {
  if (!exists()) return {};
  return platform::IniFile(path_).value(section(), key);
}

bool ConfigIniFile::write(const QString& key, const QString& value) const {
  if (!exists()) return false;
  platform::IniFile file(path_);
  file.setValue(section(), key, value);
  // The file is saved with its own current permissions, so a write does not change who may read
  // it.
  return file.save(nullptr, QFile::permissions(path_));
}

}  // namespace shell
