#pragma once

#include <QDialog>

#include "shell/ProgramValues.h"

class QLabel;

namespace shell {

// "关于": the program's name and version, the edition and the supplier.
class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(const ProgramValues& values, QWidget* parent = nullptr);

  QLabel* VerLabel;
  QLabel* Labelgsmc;
  QLabel* Labelwz;
  QLabel* Labellxdh;
  QLabel* Labelenail;

 private:
  QLabel* label(const QString& name, const QString& text);
};

}  // namespace shell
