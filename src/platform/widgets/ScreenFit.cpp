#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// What the window frame and its title bar take, unknown before the window is first shown.
const QSize kFrameRoom(20, 60);

}  // namespace

void fitToScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  window.resize(window.size().boundedTo(screen->availableGeometry().size() - kFrameRoom));
}

}  // namespace platform
