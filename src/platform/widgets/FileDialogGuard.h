#pragma once

#include <QObject>
#include <memory>

class QAbstractFileIconProvider;
class QWidget;

namespace platform {

// Closing any descriptor of a file drops every lock this process holds on it, and SQLite keeps
// its locks on the database file and its companions through descriptors of its own. Qt's file
// dialog opens the files it lists to tell their kind from their contents: once it had shown
// the program folder, the program held no lock on "Book.db" any more, and another workstation
// closing the file deleted the log holding this one's later saves. Every file dialog of the
// program tells kinds and icons from the names alone. Installed once, on the application.
// What the operator picks or types is guarded too: every window asks `refuses` before it
// opens or writes the file chosen.
class FileDialogGuard : public QObject {
  Q_OBJECT

 public:
  static void install(QObject& application);

  // True, having told the operator "不能选择数据库文件！", when `path` names the open
  // database's file or a companion of it (db::DatabaseFiles); nothing may open it then.
  static bool refuses(const QString& path, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FileDialogGuard(QObject* application);
  ~FileDialogGuard() override;

  std::unique_ptr<QAbstractFileIconProvider> icons_;
};

}  // namespace platform
