/*
 * A line edit with a drop-down button for a date that may be empty. The text itself is the value:
 * setDate() writes it, and date() parses it again on every call. The button opens a calendar popup
 * that is made on first use and fills the edit when a day is clicked.
 */
#include "circulation/deskwindow/NullableDateEdit.h"

#include <QCalendarWidget>

#include "platform/Clock.h"

namespace circulation {

NullableDateEdit::NullableDateEdit(QWidget* parent) : ButtonLineEdit(QStringLiteral("▼"), parent) {
  setPlaceholderText(QString());
  connect(this, &ButtonLineEdit::buttonClicked, this, &NullableDateEdit::showCalendar);
}

// An invalid or null date gives empty text, which date() reads back as an invalid date, so "no
// date" round-trips.
QString NullableDateEdit::dateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate NullableDateEdit::parseDate(const QString& text) {
  const QString trimmed = text.trimmed();
  // Tries each pattern in turn on the trimmed text and returns the first valid result; eight
  // digits with no separators only match the last one. Empty or unmatched text gives an invalid
  // date.
  for (const QString& pattern :
       {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
        QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")}) {
    const QDate date = QDate::fromString(trimmed, pattern);
    if (date.isValid()) return date;
  }
  return {};
}

QDate NullableDateEdit::date() const {
  return parseDate(text());
}

void NullableDateEdit::setDate(const QDate& date) {
  setText(dateText(date));
}

void NullableDateEdit::showCalendar() {
  // Made once as a child of the edit and reused; the Popup flag makes it a floating window that
  // closes on a click outside it.
  if (!calendar_) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& chosen) {
      setDate(chosen);
      calendar_->hide();
    });
  }
  const QDate shown = date();
  // Opens on the typed date, or on the workstation's today when the text is empty or cannot be
  // parsed.
  calendar_->setSelectedDate(shown.isValid() ? shown : platform::workstationToday());
  // Placed just below the edit's bottom-left corner, in screen coordinates.
  calendar_->move(mapToGlobal(QPoint(0, height())));
  calendar_->show();
}

}  // namespace circulation
