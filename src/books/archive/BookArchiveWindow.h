#pragma once

#include "archivetools/register/RegisterWindow.h"
#include "books/archive/BookArchive.h"

class QComboBox;
class QPlainTextEdit;

namespace admin {
class ClassTreeView;
}

namespace platform {
class ButtonLineEdit;
class DataGrid;
}  // namespace platform

namespace books {

// The book archive browsed by class: the class tree beside the books of the chosen class and
// its subtree, the current book's editors below them. The register edits (every change
// pending until 保存); the query window, made of the same parts, only reads.
class BookArchiveWindow : public archivetools::RegisterWindow {
  Q_OBJECT

 public:
  BookArchiveWindow(const shell::ProgramValues& values, BookArchiveKind kind, const QString& title,
                    const QString& objectName, QWidget* parent = nullptr);

  BookArchive& archive() { return static_cast<BookArchive&>(registerRows()); }
  const BookArchive& archive() const { return static_cast<const BookArchive&>(registerRows()); }

  admin::ClassTreeView* typedxDBTreeView;
  platform::DataGrid* TSDADBGridEh;
  QComboBox* BookTypeDBLookupComboBox = nullptr;          // the register's class drop-down
  platform::ButtonLineEdit* CBSMCDBButtonEdit = nullptr;  // the register's publisher box
  QPlainTextEdit* TSZYDBMemo = nullptr;

 protected:
  void rowsOpened() override;
  void classesShown() override;

 private:
  bool editable() const { return archive().kind().editable; }
  QList<archivetools::RegisterField> buildEditors();
  QWidget* editorFor(const QString& field);
  void fillPickList(QComboBox* list, const QStringList& items);
  archivetools::RegisterLook describe(const QString& title, const QString& objectName);

  // A click on the class already chosen lists it when nothing is listed yet (the root alone).
  void typedxDBTreeViewClick();
  void CBSMCDBButtonEditPropertiesButtonClick();
};

}  // namespace books
