#pragma once

#include <memory>

#include "books/BookClassNames.h"
#include "books/accession/AccessionPosting.h"
#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace books {

class AccessionPanel;

// "图书入库管理": accession vouchers are written here, filled from an order if wanted, and
// posted (登帐) into the book archive or taken back out (反登帐).
class TTSRKGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TTSRKGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  AccessionPanel* Panel;

  // The copy from an order (the ellipsis of the order number).
  void DJBHDBButtonEditPropertiesButtonClick();
  void TypeNameDBButtonEditPropertiesButtonClick();
  void CBSMCDBButtonEditPropertiesButtonClick();

 private:
  // The drop-down items: the shelf locations and each description field's basic codes.
  QHash<QString, QStringList> FormCreate();

  std::shared_ptr<BookClassNames> classNames_;
  AccessionPosting posting_;
};

}  // namespace books
