/*
 * An application-wide filter catches each file dialog's first shown event and gives it an icon
 * provider that tells a file's kind from its name alone. It also marks the dialog with a property,
 * so later showings leave it alone. refuses stands apart from this: it checks a chosen path
 * against the database's files and tells the operator when it refuses the path.
 */
#include "platform/widgets/FileDialogGuard.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

#include "platform/db/DatabaseFiles.h"
#include "platform/prompt/Prompt.h"

namespace platform {

namespace {

// Qt's provider reads a file whose name says nothing of its kind.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    // Folders and drives keep Qt's own icons and kinds.
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType kind = kindOf(info);
    // Falls back from the kind's own theme icon to its generic one, then to Qt's plain file icon.
    return QIcon::fromTheme(kind.iconName(),
                            QIcon::fromTheme(kind.genericIconName(), QFileIconProvider::icon(File)));
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    return kindOf(info).comment();
  }

 private:
  static QMimeType kindOf(const QFileInfo& info) {
    // MatchExtension looks at the name only, so no listed file is opened.
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  }
};

const char* const kGuarded = "fileDialogGuarded";

}  // namespace

FileDialogGuard::FileDialogGuard(QObject* application)
    : QObject(application), icons_(std::make_unique<NameOnlyIconProvider>()) {}

FileDialogGuard::~FileDialogGuard() = default;

void FileDialogGuard::install(QObject& application) {
  application.installEventFilter(new FileDialogGuard(&application));
}

bool FileDialogGuard::refuses(const QString& path, QWidget* parent) {
  if (!db::DatabaseFiles::names(path)) return false;
  Prompt::message(db::DatabaseFiles::refusal(), parent);
  return true;
}

bool FileDialogGuard::eventFilter(QObject* watched, QEvent* event) {
  // Shown, but before the event loop hands the dialog what its folder holds.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->property(kGuarded).toBool()) {
      dialog->setProperty(kGuarded, true);
      // The dialog keeps only a pointer; the provider lives as long as this filter, which is a
      // child of the application.
      dialog->setIconProvider(icons_.get());
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
