#pragma once

#include <QString>

#include "platform/db/DbError.h"

namespace circulation {

// How a desk tells the operator what happened and asks its question. The desk's window
// answers through the prompt service; a test records what was shown and answers from a list.
class DeskPrompts {
 public:
  virtual ~DeskPrompts() = default;
  virtual void message(const QString& text) = 0;
  virtual bool askYesNo(const QString& text, const QString& title) = 0;
};

// An operation that failed: its own text, then the cause where that speaks to the librarian; a
// server out of reach is said alone, the operation's text would have the data looked into.
inline void sayFailure(DeskPrompts& prompts, const QString& failure, const db::DbError* cause) {
  if (cause && db::failure::isServerUnreachable(cause->text())) return prompts.message(cause->text());
  prompts.message(failure);
  if (cause && cause->isForOperator()) prompts.message(cause->text());
}

}  // namespace circulation
