/*
 * A line edit whose text is converted to and from a date by the shared date text functions. Its
 * button opens a calendar popup that is built on first use and placed beside the box by
 * popupPosition each time.
 */
#include "platform/widgets/NullableDateEdit.h"

#include <QCalendarWidget>
#include <QScreen>

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/widgets/PopupPlacement.h"

namespace platform {

NullableDateEdit::NullableDateEdit(QWidget* parent) : ButtonLineEdit(QStringLiteral("▼"), parent) {
  setPlaceholderText(QString());
  connect(this, &ButtonLineEdit::buttonClicked, this, &NullableDateEdit::showCalendar);
}

QString NullableDateEdit::dateText(const QDate& date) {
  return platform::dateText(date);
}

QDate NullableDateEdit::parseDate(const QString& text) {
  return platform::parseTypedDate(text);
}

QDate NullableDateEdit::date() const {
  return parseDate(text());
}

void NullableDateEdit::setDate(const QDate& date) {
  setText(dateText(date));
}

void NullableDateEdit::showCalendar() {
  // A date only shown is not picked either.
  if (isReadOnly()) return;
  if (!calendar_) {
    // The calendar is created once and kept as a child of the box; later openings only reselect
    // and move it.
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A click or Enter on a day takes it.
    const auto take = [this](const QDate& chosen) {
      setDate(chosen);
      calendar_->hide();
    };
    connect(calendar_, &QCalendarWidget::clicked, this, take);
    connect(calendar_, &QCalendarWidget::activated, this, take);
  }
  const QDate shown = date();
  // With no valid date in the box, the calendar opens on the workstation's today.
  calendar_->setSelectedDate(shown.isValid() ? shown : platform::workstationToday());
  // The calendar is sized before placement, so popupPosition gets the popup's real size.
  calendar_->adjustSize();
  const QRect box(mapToGlobal(QPoint(0, 0)), size());
  calendar_->move(popupPosition(box, calendar_->size(), screen()->availableGeometry()));
  calendar_->show();
  calendar_->setFocus(Qt::PopupFocusReason);  // the arrows and Enter work at once
}

}  // namespace platform
