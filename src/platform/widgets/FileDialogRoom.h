#pragma once

#include <QObject>

namespace platform {

// Qt's file dialog opens so narrow that its date column shows as "…": every file dialog of the
// program opens larger, within its screen. Installed once, on the application.
class FileDialogRoom : public QObject {
  Q_OBJECT

 public:
  static void install(QObject& application);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace platform
