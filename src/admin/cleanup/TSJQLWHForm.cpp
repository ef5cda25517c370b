/*
 * Dialog offering two cleanups: the demonstration data, or the history before a chosen date. Both
 * buttons lead to runCleanup, which asks first and then disables the dialog. It runs the cleanup
 * on its own connection in a db::BackgroundWork and shows progress while a local event loop waits.
 * At the end it reports the outcome. While running_ is set, reject() refuses to close, so the
 * dialog stays until the cleanup ends.
 */
#include "admin/cleanup/TSJQLWHForm.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "admin/cleanup/DataCleanup.h"
#include "platform/Clock.h"
#include "platform/WaitCursor.h"
#include "platform/db/BackgroundWork.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::Prompt;

namespace {

const QString kTitle = QStringLiteral("提示信息");

QLabel* explanation(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TSJQLWHForm::TSJQLWHForm(const db::Database& database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      database_(database) {
  setObjectName(QStringLiteral("SJQLWHForm"));
  setWindowTitle(QStringLiteral("数据清理"));
  setModal(true);
  resize(520, 360);

  QLYSSJBtn = new QPushButton(QStringLiteral("清理演示数据"), this);
  QLYSSJBtn->setObjectName(QStringLiteral("QLYSSJBtn"));
  QLYSSJBtn->setAutoDefault(false);
  auto* demonstration = new QGroupBox(QStringLiteral("清理演示数据"), this);
  auto* demonstrationLayout = new QVBoxLayout(demonstration);
  demonstrationLayout->addWidget(
      explanation(QStringLiteral("系统试用期间录入的演示数据，在系统正式投入使用之前应当清理干净。")));
  demonstrationLayout->addWidget(QLYSSJBtn, 0, Qt::AlignRight);

  RQDateEdit = new platform::NullableDateEdit(this);
  RQDateEdit->setObjectName(QStringLiteral("RQDateEdit"));
  OKBtn = new QPushButton(QStringLiteral("清理历史数据"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setAutoDefault(false);
  auto* history = new QGroupBox(QStringLiteral("清理历史数据"), this);
  auto* historyLayout = new QVBoxLayout(history);
  historyLayout->addWidget(explanation(QStringLiteral(
      "借阅、订购、预约等业务数据会随着时间不断累积，删除多年以前的历史数据可以保持系统的运行效率。"
      "删除后的数据将无法再查询，请慎重使用。")));
  auto* dateLine = new QHBoxLayout;
  dateLine->addWidget(new QLabel(QStringLiteral("删除")));
  dateLine->addWidget(RQDateEdit);
  dateLine->addWidget(new QLabel(QStringLiteral("之前的历史数据")));
  dateLine->addStretch();
  historyLayout->addLayout(dateLine);
  historyLayout->addWidget(OKBtn, 0, Qt::AlignRight);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(demonstration);
  layout->addWidget(history);
  connect(QLYSSJBtn, &QPushButton::clicked, this, &TSJQLWHForm::QLYSSJBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TSJQLWHForm::OKBtnClick);

  // The first day of this month two years back.
  const QDate today = platform::workstationToday();
  // Day 1 is used so the date is valid in every month: month M of year Y gives day 1 of month M in
  // year Y−2.
  RQDateEdit->setDate(QDate(today.year() - 2, today.month(), 1));
}

void TSJQLWHForm::registerWith(shell::TBookMainForm& mainForm) {
  // Registers the dialog under "m_csqlwh"; each opening builds a new form on the program's
  // database.
  mainForm.windows().registerDialog(
      QStringLiteral("m_csqlwh"),
      [](QWidget* owner, shell::ProgramValues& values) { return new TSJQLWHForm(values.database, owner); });
}

void TSJQLWHForm::OKBtnClick() {
  const Texts texts{.question = QStringLiteral("要清理历史数据吗？"),
                    .working = QStringLiteral("正在清理历史数据……"),
                    .done = QStringLiteral("完成历史数据清理！"),
                    .failed = QStringLiteral("历史数据清理错误！")};
  const QDate cutoff = RQDateEdit->date();
  // Without a date nothing can be told old.
  if (!cutoff.isValid()) {
    Prompt::message(texts.failed, this);
    return;
  }
  // Taken at the click and passed on, so that undated records count as made on this day. They are
  // deleted only when the chosen cut-off lies after today.
  const QDate today = platform::workstationToday();
  runCleanup(texts, DataCleanup::historySteps(),
             [cutoff, today](const db::Database& connection, const DataCleanup::Progress& progress) {
               // The false return of clearHistory is only for an invalid cut-off, which was turned
               // away above.
               DataCleanup::clearHistory(connection, cutoff, today, progress);
             });
}

void TSJQLWHForm::QLYSSJBtnClick() {
  // clearDemonstrationData already has the Cleanup signature, so it is passed as it is.
  runCleanup({.question = QStringLiteral("要清理演示数据吗？"),
              .working = QStringLiteral("正在清理演示数据……"),
              .done = QStringLiteral("完成演示数据清理！"),
              .failed = QStringLiteral("演示数据清理错误！")},
             DataCleanup::demonstrationSteps(), &DataCleanup::clearDemonstrationData);
}

void TSJQLWHForm::runCleanup(const Texts& texts, int steps, const Cleanup& work) {
  // Both empty tables for good: Enter, pressed by habit, must not be the yes.
  if (Prompt::ask(texts.question, kTitle, platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                  nullptr, platform::PromptAnswer::No) != platform::PromptAnswer::Yes)
    return;
  // Set before any event loop runs, so the close box and Escape are refused through reject() for
  // as long as the work runs.
  running_ = true;
  setEnabled(false);
  // Nothing stops a cleanup: it runs to its end or fails as a whole.
  db::BackgroundWork cleanup(
      database_, [work](const db::Database& connection, const db::BackgroundWork::Progress& progress) {
        work(connection, [&progress](int done) { progress(done); });
        return true;
      });
  // The null cancel text gives the dialog no cancel button, matching a cleanup that cannot be
  // stopped.
  QProgressDialog progress(texts.working, QString(), 0, steps, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  // A zero minimum duration shows the dialog at once. With auto close and auto reset off, reaching
  // the maximum neither hides nor rewinds it before finished arrives.
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setValue(0);
  // A local loop keeps the window painting and delivers progress signals, while user input is held
  // back until the cleanup ends.
  QEventLoop waiting;
  connect(&cleanup, &db::BackgroundWork::progressed, &progress, &QProgressDialog::setValue);
  connect(&cleanup, &db::BackgroundWork::finished, &waiting, &QEventLoop::quit);
  {
    // The wait cursor lasts only as long as the loop waits.
    const platform::WaitCursor wait;
    cleanup.start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
  }
  progress.close();
  setEnabled(true);
  running_ = false;
  // When the commit got no answer, the engine's message alone is shown, since the data may or may
  // not have been deleted.
  if (cleanup.outcome() == db::BackgroundWork::Outcome::Complete)
    Prompt::message(texts.done, this);
  else if (cleanup.commitUnanswered())
    Prompt::message(cleanup.failure(), this);  // neither done nor failed: nobody can tell
  else
    Prompt::message(texts.failed + QLatin1Char('\n') + cleanup.failure(), this);
}

void TSJQLWHForm::reject() {
  // Dropped while a cleanup runs, so Escape and the close box do nothing then.
  if (!running_) QDialog::reject();
}

void TSJQLWHForm::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Centred on its screen only on the first show; later shows keep wherever the operator moved
    // it.
    if (QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}

}  // namespace admin
