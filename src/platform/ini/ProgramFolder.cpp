/*
 * Resolves program-relative paths from LIBRARY_PROGRAM_DIR when it is set and non-empty, otherwise
 * from the executable's folder, made absolute either way.
 */
#include "platform/ini/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder() {
  const QString chosen = qEnvironmentVariable("LIBRARY_PROGRAM_DIR");
  return QDir(chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen).absolutePath();
}

QString besideProgram(const QString& name) {
  return QDir(programFolder()).filePath(name);
}

}  // namespace platform
