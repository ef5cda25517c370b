#include "support/FileDialogUser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "support/GridUser.h"

namespace testsupport {

namespace {

QLineEdit* fileNameBox(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types `text` over the box's whole text and presses Enter. The completion list the typing
// opens would take that Enter, so it is closed with Escape first, as from the keyboard.
void typeAndEnter(QLineEdit* box, const QString& text) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  typeText(box, text);
  QCompleter* completer = box->completer();
  if (completer && completer->popup()->isVisible()) QTest::keyClick(completer->popup(), Qt::Key_Escape);
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

QString fileNameBoxText(QFileDialog* dialog) {
  QLineEdit* box = fileNameBox(dialog);
  return box ? box->text() : QString();
}

void chooseFileLater(QObject* context, const QString& folder, const QString& name,
                     std::function<void(QFileDialog*)> seen) {
  QTimer::singleShot(0, context, [folder, name, seen] {
    QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    // A failed step leaves no dialog waiting for a user who is not there.
    const auto closeIfLeftOpen = qScopeGuard([dialog] {
      if (dialog && dialog->isVisible()) dialog->reject();
    });
    if (seen) seen(dialog);
    // The offscreen platform does not bring a new window to the front as a desktop does.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QLineEdit* box = fileNameBox(dialog);
    QVERIFY(box);
    QCOMPARE(QApplication::focusWidget(), box);
    typeAndEnter(box, QDir::toNativeSeparators(folder));
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder).canonicalPath());
    typeAndEnter(box, name);
  });
}

}  // namespace testsupport
