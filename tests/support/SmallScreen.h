#pragma once

#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

// At 1024 × 768 the maximised `window` inside `main` has room for everything it holds: nothing
// is squeezed below the size it needs, so nothing is cut off or out of reach.
inline void fitsA1024Screen(QWidget& main, const QWidget* window) {
  main.resize(1024, 768);
  QTRY_COMPARE(main.size(), QSize(1024, 768));
  QTRY_VERIFY(window->width() > 0 && window->width() <= 1024);
  const QSize needed = window->minimumSizeHint();
  QVERIFY2(window->width() >= needed.width() && window->height() >= needed.height(),
           qPrintable(QStringLiteral("%1x%2 < %3x%4")
                          .arg(window->width())
                          .arg(window->height())
                          .arg(needed.width())
                          .arg(needed.height())));
}
