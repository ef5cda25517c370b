/*
 * Forwards the desk's messages and yes/no questions to the platform prompt service unchanged.
 */
#include "circulation/desk/DeskPrompts.h"

#include "platform/prompt/Prompt.h"

namespace circulation {

void DeskPrompts::message(const QString& text) {
  platform::Prompt::message(text);
}

bool DeskPrompts::askYesNo(const QString& text, const QString& title) {
  return platform::Prompt::askYesNo(text, title);
}

}  // namespace circulation
