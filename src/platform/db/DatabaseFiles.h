#pragma once

#include <QString>

namespace db {

// The SQLite files this process has open, and the rule every file the operator names must
// pass before it is opened or written: it is neither such a file nor its log, index or
// journal. Writing one damages the database; merely opening and closing one drops every lock
// the process holds on it, after which another workstation may delete the log that holds this
// one's saves. So the rule itself only looks (stat, lstat, readlink) and never opens a file.
class DatabaseFiles {
 public:
  // "不能选择数据库文件！"
  static QString refusal();

  // Whether `path` names an open database file or one of its companions: the same file once
  // links are followed (device and inode, so another name or a hard link does not pass), or,
  // for a file not there yet, the same name in the same folder.
  static bool names(const QString& path);

  // Kept by Database while a connection to the file is open; `path` as SQLite names it.
  static void opened(const QString& path);
  static void closed(const QString& path);
};

}  // namespace db
