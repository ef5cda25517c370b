#pragma once

#include <QString>

namespace circulation {

// How a desk tells the operator what happened and asks its question. The desk's window
// answers through the prompt service; a test records what was shown and answers from a list.
class DeskPrompts {
 public:
  virtual ~DeskPrompts() = default;
  virtual void message(const QString& text) = 0;
  virtual bool askYesNo(const QString& text, const QString& title) = 0;
};

}  // namespace circulation
