#pragma once

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };
enum class PromptIcon { None, Information, Question, Warning, Error };

// What a prompt showed, kept while answers are scripted so tests can read it back.
struct ShownPrompt {
  QString text;
  QString title;
  PromptButtons buttons = PromptButtons::Ok;
  PromptIcon icon = PromptIcon::None;
};

// Every message and question of the program goes through here: a message box with the
// system's own captions and Chinese button texts, or, in tests, scripted answers.
class Prompt {
 public:
  // What a title bar takes beside its text: the window's icon and its buttons.
  static constexpr int kTitleBarExtras = 120;

  // A plain message window (the title is the program's name) with an OK button.
  static void message(const QString& text, QWidget* parent = nullptr);
  // The program's name, the title of plain message windows.
  static void setProgramName(const QString& name);
  // A message box with a title, an icon and an OK button.
  static void inform(const QString& text, const QString& title, PromptIcon icon = PromptIcon::Information,
                     QWidget* parent = nullptr);
  // A question; the answer is one of the buttons offered. Enter presses `enterAnswer` when it
  // is offered, else the first button.
  static PromptAnswer ask(const QString& text, const QString& title, PromptButtons buttons,
                          PromptIcon icon = PromptIcon::Question, QWidget* parent = nullptr,
                          std::optional<PromptAnswer> enterAnswer = std::nullopt);
  static bool askYesNo(const QString& text, const QString& title, QWidget* parent = nullptr) {
    return ask(text, title, PromptButtons::YesNo, PromptIcon::Question, parent) == PromptAnswer::Yes;
  }

  // Tests: from now on no window opens and every prompt is recorded; each question takes the
  // next scripted answer or, when none is left, the one Enter gives.
  static void scriptAnswers(const QList<PromptAnswer>& answers);
  static void addScriptedAnswer(PromptAnswer answer);
  // Tests: everything shown since scripting began or since the last call.
  static QList<ShownPrompt> takeShown();
  static QString lastText();
  static bool isScripted();
  static void stopScripting();
};

}  // namespace platform
