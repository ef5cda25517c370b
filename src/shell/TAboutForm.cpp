/*
 * Builds the about dialog from ProgramValues. label adds each named QLabel to a vertical layout in
 * call order, so the constructor's order of calls is the order on screen. The supplier lines use
 * the system parameters as they are when the dialog is made, so values loaded later are not shown
 * until the dialog is built again.
 */
#include "shell/TAboutForm.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TAboutForm::TAboutForm(const ProgramValues& values, QWidget* parent) : QDialog(parent) {
  // The #AboutForm selector in the style sheet matches this object name; renaming one without the
  // other loses the gradient.
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("关于"));
  setStyleSheet(
      QStringLiteral("#AboutForm { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                     "stop:0 #dfe9f5, stop:1 #9fb8d8); }"));
  QLabel* title = label(QStringLiteral("TitleLabel"), QStringLiteral("图书管理系统"));
  QFont big = title->font();
  // The title uses twice the label's default point size, in bold.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  title->setFont(big);
  label(QStringLiteral("VersionLabel"), QStringLiteral("Version 6.0"));
  const SystemParameters& p = values.parameters;
  // Only Edition::Network shows the network text; every other edition is shown as standalone.
  VerLabel =
      label(QStringLiteral("VerLabel"),
            values.edition == Edition::Network ? QStringLiteral("(网络版)") : QStringLiteral("(单机版)"));
  Labelgsmc = label(QStringLiteral("Labelgsmc"), p.CompanyName);
  Labelwz = label(QStringLiteral("Labelwz"), p.CompanyWebSite);
  Labellxdh = label(QStringLiteral("Labellxdh"), QStringLiteral("Tel  : ") + p.CompanyTelephone);
  Labelenail = label(QStringLiteral("Labelenail"), QStringLiteral("EMail: ") + p.CompanyEMail);
  auto* close = new QPushButton(QStringLiteral("确定"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // layout() exists here because label, called above, created it.
  layout()->addWidget(close);
}

QLabel* TAboutForm::label(const QString& name, const QString& text) {
  // Only the first call creates the layout. Constructing it with this installs it on the dialog.
  if (!layout()) new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  layout()->addWidget(label);
  return label;
}

}  // namespace shell
