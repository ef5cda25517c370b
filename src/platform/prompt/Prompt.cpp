/*
 * Routes every message and question either to a modal QMessageBox built here or, once scripting is
 * active, to a process-wide script that records each prompt and returns queued answers. All public
 * Prompt methods funnel into present(), which checks the shared Script state first. showBox()
 * builds the box from the button-set, icon, caption and role mappings, then turns the clicked
 * button back into a PromptAnswer. Scripting stays on from scriptAnswers() or addScriptedAnswer()
 * until stopScripting() resets the whole state. message() takes its title from setProgramName()
 * when a name was set.
 */
#include "platform/prompt/Prompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace platform {

namespace {

// What Enter answers: `enterAnswer` when offered, else the first button.
PromptAnswer answerOfEnter(const QList<PromptAnswer>& answers, std::optional<PromptAnswer> enterAnswer) {
  // enterAnswer counts only when it is offered. For example, YesNo with enterAnswer Cancel gives
  // Yes, the first button. answers is never empty, because offered() returns at least one answer
  // for every button set.
  return enterAnswer && answers.contains(*enterAnswer) ? *enterAnswer : answers.first();
}

// State shared by all prompts: active stops real windows from opening, answers is a queue consumed
// from the front, and shown collects every prompt presented while active.
struct Script {
  bool active = false;
  QList<PromptAnswer> answers;
  QList<ShownPrompt> shown;
};

// The function-local static is built on first use and is then shared by every call in the process.
Script& script() {
  static Script instance;
  return instance;
}

QString& programName() {
  static QString name;
  return name;
}

// Lists the answers in button order. The last one is what Escape and a box closed without a click
// give, so Cancel or No always comes last.
QList<PromptAnswer> offered(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
      return {PromptAnswer::Ok};
    case PromptButtons::OkCancel:
      return {PromptAnswer::Ok, PromptAnswer::Cancel};
    case PromptButtons::YesNo:
      return {PromptAnswer::Yes, PromptAnswer::No};
    case PromptButtons::YesNoCancel:
      return {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
  }
  return {PromptAnswer::Ok};
}

QMessageBox::Icon boxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Warning:
      return QMessageBox::Warning;
    case PromptIcon::Error:
      return QMessageBox::Critical;
    case PromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The "&" before Y and N gives those buttons their Alt shortcuts.
QString buttonText(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Ok:
      return QStringLiteral("确定");
    case PromptAnswer::Cancel:
      return QStringLiteral("取消");
    case PromptAnswer::Yes:
      return QStringLiteral("是(&Y)");
    case PromptAnswer::No:
      return QStringLiteral("否(&N)");
  }
  return {};
}

QMessageBox::ButtonRole buttonRole(PromptAnswer answer) {
  switch (answer) {
    case PromptAnswer::Ok:
      return QMessageBox::AcceptRole;
    case PromptAnswer::Yes:
      return QMessageBox::YesRole;
    case PromptAnswer::No:
      return QMessageBox::NoRole;
    case PromptAnswer::Cancel:
      return QMessageBox::RejectRole;
  }
  return QMessageBox::AcceptRole;
}

// A message box sizes itself by its text alone, and a short text left the title as "…". A strut
// as wide as the title with its window buttons keeps it readable.
void makeRoomForTitle(QMessageBox& box, const QString& title) {
  // The strut is added only when the box's layout is a grid. Otherwise the box keeps the size it
  // chooses itself.
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (!layout) return;
  QFont titleFont = box.font();
  titleFont.setBold(true);
  // Measured in bold. For example, a title 200 pixels wide gets a 320-pixel strut once
  // kTitleBarExtras is added.
  const int width = QFontMetrics(titleFont).horizontalAdvance(title) + Prompt::kTitleBarExtras;
  // The spacer goes into a new row that spans all columns, so it widens the box without moving the
  // icon, text or buttons.
  layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), layout->rowCount(),
                  0, 1, layout->columnCount());
}

PromptAnswer showBox(const ShownPrompt& prompt, QWidget* parent, std::optional<PromptAnswer> enterAnswer) {
  QMessageBox box(boxIcon(prompt.icon), prompt.title, prompt.text, QMessageBox::NoButton, parent);
  makeRoomForTitle(box, prompt.title);
  const QList<PromptAnswer> answers = offered(prompt.buttons);
  QList<QAbstractButton*> buttons;
  for (PromptAnswer answer : answers) buttons.append(box.addButton(buttonText(answer), buttonRole(answer)));
  // Buttons were added in the same order as answers, so the answer's index in answers also picks
  // its button.
  box.setDefaultButton(
      qobject_cast<QPushButton*>(buttons[answers.indexOf(answerOfEnter(answers, enterAnswer))]));
  // Escape presses the last offered button, which offered() makes the cancelling one.
  box.setEscapeButton(buttons.last());
  box.exec();
  const auto index = buttons.indexOf(box.clickedButton());
  // When clickedButton matches none of the added buttons, the last answer is returned, as Escape
  // would give.
  return index >= 0 ? answers[index] : answers.last();
}

PromptAnswer present(const ShownPrompt& prompt, QWidget* parent,
                     std::optional<PromptAnswer> enterAnswer = std::nullopt) {
  Script& scripted = script();
  if (!scripted.active) return showBox(prompt, parent, enterAnswer);
  // The prompt is recorded before any answer is chosen, so OK-only messages can also be read back
  // through takeShown and lastText.
  scripted.shown.append(prompt);
  const QList<PromptAnswer> answers = offered(prompt.buttons);
  // A one-button prompt consumes no scripted answer, so the queue needs entries only for real
  // questions.
  if (answers.size() == 1) return answers.first();
  if (scripted.answers.isEmpty()) return answerOfEnter(answers, enterAnswer);
  const PromptAnswer answer = scripted.answers.takeFirst();
  // A queued answer that is not offered is still consumed and replaced by the last offered answer.
  // For example, Cancel scripted for a YesNo question yields No.
  return answers.contains(answer) ? answer : answers.last();
}

}  // namespace

void Prompt::message(const QString& text, QWidget* parent) {
  // Falls back to the application's display name when setProgramName was never called or was given
  // an empty name.
  const QString title = programName().isEmpty() ? QApplication::applicationDisplayName() : programName();
  present({text, title, PromptButtons::Ok, PromptIcon::None}, parent);
}

void Prompt::setProgramName(const QString& name) {
  programName() = name;
}

void Prompt::inform(const QString& text, const QString& title, PromptIcon icon, QWidget* parent) {
  present({text, title, PromptButtons::Ok, icon}, parent);
}

PromptAnswer Prompt::ask(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         QWidget* parent, std::optional<PromptAnswer> enterAnswer) {
  return present({text, title, buttons, icon}, parent, enterAnswer);
}

void Prompt::scriptAnswers(const QList<PromptAnswer>& answers) {
  script().active = true;
  // Replaces any queued answers and clears the record, so takeShown later returns only prompts
  // shown from here on.
  script().answers = answers;
  script().shown.clear();
}

void Prompt::addScriptedAnswer(PromptAnswer answer) {
  script().active = true;
  // Unlike scriptAnswers, this keeps both the existing queue and the existing record.
  script().answers.append(answer);
}

QList<ShownPrompt> Prompt::takeShown() {
  // Hands over the record and leaves it empty, so the next call returns only later prompts.
  return std::exchange(script().shown, {});
}

QString Prompt::lastText() {
  return script().shown.isEmpty() ? QString() : script().shown.last().text;
}

bool Prompt::isScripted() {
  return script().active;
}

void Prompt::stopScripting() {
  // Resets all three fields at once, dropping unused answers and the record along with the active
  // flag.
  script() = Script();
}

}  // namespace platform
