#pragma once

#include <QString>

namespace shell {

// "Config.ini" beside the program (section XTInfo): read and written only when it exists,
// never created.
class ConfigIniFile {
 public:
  static constexpr const char* kSection = "XTInfo";

  // The file in the program folder.
  ConfigIniFile();

  bool exists() const;
  // Empty when the file or the key is missing.
  QString read(const QString& key) const;
  // False, and nothing written, when the file does not exist or cannot be written.
  bool write(const QString& key, const QString& value) const;

 private:
  QString path_;
};

}  // namespace shell
