#pragma once

#include <memory>

#include "books/BookClassNames.h"
#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

class BookOrderPanel;

// "图书订购管理": book orders are added, edited, deleted and terminated (终止) here; the
// accession posting moves them on.
class TTSDGGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TTSDGGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  BookOrderPanel* Panel;

  void TypeNameDBButtonEditPropertiesButtonClick();
  void CBSMCDBButtonEditPropertiesButtonClick();

 private:
  // The drop-down items, each from its group of basic codes.
  QHash<QString, QStringList> FormCreate();

  std::shared_ptr<BookClassNames> classNames_;
};

}  // namespace books
