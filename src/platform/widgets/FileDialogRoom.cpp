#include "platform/widgets/FileDialogRoom.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

#include "platform/widgets/ScreenFit.h"

namespace platform {

namespace {

// Room for the name, size, kind and date of a file side by side.
const QSize kRoom(800, 500);
// The columns of the dialog's detail view.
constexpr int kKindColumn = 2;
constexpr int kDateColumn = 3;
// A cell's margins beside its text.
constexpr int kCellMargins = 24;

// Qt sizes the kind and date columns for short English texts; the Chinese ones are longer.
void widenColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return;
  const QFontMetrics metrics(view->font());
  // The dialog writes dates in the machine's locale, which the program makes Chinese.
  const QString longestDate =
      QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
  QHeaderView* header = view->header();
  header->resizeSection(
      kKindColumn, qMax(header->sectionSize(kKindColumn),
                        metrics.horizontalAdvance(QStringLiteral("Excel 2007 电子表格")) + kCellMargins));
  header->resizeSection(kDateColumn, qMax(header->sectionSize(kDateColumn),
                                          metrics.horizontalAdvance(longestDate) + kCellMargins));
}

}  // namespace

void FileDialogRoom::install(QObject& application) {
  application.installEventFilter(new FileDialogRoom(&application));
}

bool FileDialogRoom::eventFilter(QObject* watched, QEvent* event) {
  // Before the dialog's own handling of the event, which centres it as it now measures.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
      dialog->resize(dialog->size().expandedTo(kRoom));
      fitToScreen(*dialog);
      widenColumns(*dialog);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
