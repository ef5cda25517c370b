#pragma once

#include "documents/DocumentWindow.h"
#include "documents/withdrawal/WithdrawalKind.h"

namespace documents {

// The query twin of a withdrawal window: the vouchers whose item is still in the archive, the
// grid alone. `barCaption` is the query bar's label where it differs from the caption.
class WithdrawalQueryWindow : public DocumentWindow {
  Q_OBJECT

 public:
  WithdrawalQueryWindow(const shell::ProgramValues& values, const WithdrawalKind& kind,
                        const QString& objectName, const QString& caption, const QString& barCaption = {},
                        QWidget* parent = nullptr);
};

}  // namespace documents
