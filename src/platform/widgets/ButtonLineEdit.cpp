/*
 * A QLineEdit with a trailing action whose icon is drawn from the button text. Triggering the
 * action emits buttonClicked. F4, or Alt+Down, triggers it while it is enabled and visible; every
 * other key goes to the line edit.
 */
#include "platform/widgets/ButtonLineEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

// The text is painted centred on a transparent 16×16 pixmap in the box's font and button-text
// colour. Longer text is clipped.
QIcon textIcon(const QString& text, const QFont& font, const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
  return QIcon(pixmap);
}

}  // namespace

ButtonLineEdit::ButtonLineEdit(QWidget* parent) : ButtonLineEdit(QStringLiteral("…"), parent) {}

ButtonLineEdit::ButtonLineEdit(const QString& buttonText, QWidget* parent) : QLineEdit(parent) {
  button_ = addAction(textIcon(buttonText, font(), palette().color(QPalette::ButtonText)),
                      QLineEdit::TrailingPosition);
  button_->setText(buttonText);
  connect(button_, &QAction::triggered, this, &ButtonLineEdit::buttonClicked);
}

void ButtonLineEdit::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked out, so Alt with the keypad's Down arrow also opens.
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  const bool opens = (event->key() == Qt::Key_F4 && held == Qt::NoModifier) ||
                     (event->key() == Qt::Key_Down && held == Qt::AltModifier);
  if (opens && button_->isEnabled() && button_->isVisible()) {
    button_->trigger();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace platform
