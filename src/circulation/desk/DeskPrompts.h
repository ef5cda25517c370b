#pragma once

#include <QString>

namespace circulation {

// Where a desk shows its messages and asks its question: the program's prompt service unless
// a window or a test puts its own in place (each desk of a test may answer on its own).
class DeskPrompts {
 public:
  virtual ~DeskPrompts() = default;
  virtual void message(const QString& text);
  virtual bool askYesNo(const QString& text, const QString& title);
};

}  // namespace circulation
