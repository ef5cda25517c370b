#pragma once

#include <QString>

namespace report {

// A template that cannot be used; text() is the message the operator sees.
class ReportError {
 public:
  explicit ReportError(QString text) : text_(std::move(text)) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace report
