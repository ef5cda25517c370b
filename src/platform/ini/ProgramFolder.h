#pragma once

#include <QString>

namespace platform {

// The folder the program's own files lie in ("DbConfig.ini", "Book.db", "Config.ini",
// "DBFile", "Reports", the help file): the executable's folder, or the folder named by the
// environment variable LIBRARY_PROGRAM_DIR (tests and installations that keep them apart).
QString programFolder();

// A file or folder of that name in the program's folder.
QString besideProgram(const QString& name);

}  // namespace platform
