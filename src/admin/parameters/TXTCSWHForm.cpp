/*
 * A modal dialog for the four numeric system parameters. Its boxes start from the values the
 * program already holds. 确认 runs SystemParameterEditor::check and then save, and save also updates
 * values_.parameters. When a commit goes unanswered, the dialog reloads what the database holds
 * into both the program and the boxes.
 */
#include "admin/parameters/TXTCSWHForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "admin/parameters/SystemParameterEditor.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "shell/SaveFailure.h"
#include "shell/SystemParameterLoader.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::Prompt;

namespace {

// Lays one parameter out in `row`: caption in column 0, box in column 1, and the unit in column 2
// only when `unit` is not empty.
QLineEdit* field(QGridLayout* grid, int row, const QString& name, const QString& label, const QString& unit) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(edit, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
  return edit;
}

}  // namespace

// CustomizeWindowHint shows only the listed hints: a title bar and a close box, with no minimise
// or maximise buttons.
TXTCSWHForm::TXTCSWHForm(shell::ProgramValues& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      values_(values) {
  setObjectName(QStringLiteral("XTCSWHForm"));
  setWindowTitle(QStringLiteral("系统参数维护"));
  setModal(true);

  auto* grid = new QGridLayout;
  bzfyTextEdit = field(grid, 0, QStringLiteral("bzfyTextEdit"), QStringLiteral("办证费用"), {});
  yxqxTextEdit = field(grid, 1, QStringLiteral("yxqxTextEdit"), QStringLiteral("读者证的有效期限"),
                       QStringLiteral("年"));
  tscqfkTextEdit = field(grid, 2, QStringLiteral("tscqfkTextEdit"), QStringLiteral("图书超期罚款金额"),
                         QStringLiteral("/天"));
  qkcqfkTextEdit = field(grid, 3, QStringLiteral("qkcqfkTextEdit"), QStringLiteral("期刊超期罚款金额"),
                         QStringLiteral("/天"));

  // Enter in a box, or on 确认, saves; on 返回 it closes.
  OkButton = new QPushButton(QStringLiteral("确认"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  closecxButton = new QPushButton(QStringLiteral("返回"), this);
  closecxButton->setObjectName(QStringLiteral("closecxButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(closecxButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &TXTCSWHForm::OkButtonClick);
  connect(closecxButton, &QPushButton::clicked, this, &QDialog::reject);
  // The boxes first, so the dialog opens in the first of them.
  const QList<QWidget*> order{bzfyTextEdit,   yxqxTextEdit, tscqfkTextEdit,
                              qkcqfkTextEdit, OkButton,     closecxButton};
  // Chains each widget to the next, five pairs for six widgets, so Tab walks the boxes top to
  // bottom and then the buttons.
  for (qsizetype index = 1; index < order.size(); ++index) setTabOrder(order[index - 1], order[index]);
  bzfyTextEdit->setFocus();

  showParameters();
}

void TXTCSWHForm::showParameters() {
  const ParameterTexts shown = SystemParameterEditor::shown(values_.parameters);
  bzfyTextEdit->setText(shown.cardFee);
  yxqxTextEdit->setText(shown.cardValidityYears);
  tscqfkTextEdit->setText(shown.bookFinePerDay);
  qkcqfkTextEdit->setText(shown.periodicalFinePerDay);
}

void TXTCSWHForm::showStoredParameters() {
  // A failed read comes back as a text in `error`, which is turned here into db::DbError.
  const shell::SystemParameterLoader::Result stored = shell::SystemParameterLoader::load(values_.database);
  // A partial read would put defaults in place of stored values: the ones held stay.
  if (!stored.error.isEmpty()) throw db::DbError(stored.error);
  values_.parameters = stored.parameters;
  showParameters();
}

void TXTCSWHForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerDialog(
      QStringLiteral("M_XTCSWH"),
      [](QWidget* owner, shell::ProgramValues& values) { return new TXTCSWHForm(values, owner); });
}

void TXTCSWHForm::OkButtonClick() {
  // The texts exactly as typed, blanks included: check() ignores blanks around a number, and
  // save() trims them.
  const ParameterTexts texts{.cardFee = bzfyTextEdit->text(),
                             .cardValidityYears = yxqxTextEdit->text(),
                             .bookFinePerDay = tscqfkTextEdit->text(),
                             .periodicalFinePerDay = qkcqfkTextEdit->text()};
  const QString refused = SystemParameterEditor::check(texts);
  // A refused text is only shown; nothing is written and the boxes keep what was typed.
  if (!refused.isEmpty()) {
    Prompt::message(refused, this);
    return;
  }
  try {
    SystemParameterEditor::save(values_.database, texts, values_.parameters);
  } catch (const db::CommitOutcomeUnknown& unanswered) {
    // true marks the commit's outcome as unknown, and the callback puts the stored values in place
    // of the ones held.
    shell::SaySaveFailed(this, true, unanswered.text(), [this] { showStoredParameters(); });
  } catch (const db::DbError& error) {
    // The held values did not change, so there is nothing to read again.
    shell::SaySaveFailed(this, false, error.text(), {});
  }
}

void TXTCSWHForm::showEvent(QShowEvent* event) {
  // Only the first showing is centred, so a later one keeps where the operator moved it. Example:
  // an available area centred at (960, 520) and a 400×200 dialog, whose rect centre is (199, 99),
  // put the top left at (761, 421).
  if (!placed_) {
    placed_ = true;
    if (QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}

}  // namespace admin
