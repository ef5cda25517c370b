/*
 * Collects the text of each prompt `Prompt::takeShown` hands over, keeping their order.
 */
#include "documents/OpenDocumentWindow.h"

namespace documentstest {

QStringList promptsShown() {
  QStringList texts;
  for (const platform::ShownPrompt& prompt : platform::Prompt::takeShown()) texts.append(prompt.text);
  return texts;
}

}  // namespace documentstest
