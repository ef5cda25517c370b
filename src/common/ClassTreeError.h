#pragma once

#include <QString>
#include <stdexcept>

namespace common {

// A class level code the tree cannot give or follow: a parent with no free two-digit ending,
// a code too long for its column, an ending that is not two digits, or classes that are each
// other's ancestors. The text is for the operator.
class ClassTreeError : public std::runtime_error {
 public:
  explicit ClassTreeError(const QString& message)
      : std::runtime_error(message.toStdString()), text_(message) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace common
