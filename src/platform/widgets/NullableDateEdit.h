#pragma once

#include <QDate>

#include "platform/widgets/ButtonLineEdit.h"

class QCalendarWidget;

namespace platform {

// A date box that may also be empty or hold text that is no date (the operation then takes
// its own default date). Its button opens a calendar where it fits on the screen, below the box
// if it can; choosing a day writes it. A read-only box opens none.
class NullableDateEdit : public ButtonLineEdit {
  Q_OBJECT

 public:
  explicit NullableDateEdit(QWidget* parent = nullptr);

  // The date the text stands for; invalid when it is empty or not a date.
  QDate date() const;
  // Writes the date, or empties the box for an invalid one.
  void setDate(const QDate& date);

  static QString dateText(const QDate& date);
  static QDate parseDate(const QString& text);

  QCalendarWidget* calendar() const { return calendar_; }

 private:
  void showCalendar();

  QCalendarWidget* calendar_ = nullptr;
};

}  // namespace platform
