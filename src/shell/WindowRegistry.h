#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace shell {

class ChildWindow;
class ProgramValues;

// Opens the windows of the menu entries: a child window once per entry (a second opening
// brings the open one forward, closing frees it) or a dialog afresh for every opening.
// Entries without a registered window open nothing. Every factory is handed the program values
// (the connection, the operator, the parameters): a window takes what it needs from there and
// never reads them from anywhere else. A dialog may change them (login, password).
class WindowRegistry : public QObject {
  Q_OBJECT

 public:
  using ChildFactory = std::function<ChildWindow*(const ProgramValues& values)>;
  using DialogFactory = std::function<QDialog*(QWidget* owner, ProgramValues& values)>;

  WindowRegistry(QMdiArea* area, QWidget* dialogOwner, ProgramValues& values);

  void registerChild(const QString& entry, ChildFactory factory);
  void registerDialog(const QString& entry, DialogFactory factory);

  // Opens the entry's window; returns the child window when there is one.
  ChildWindow* open(const QString& entry);
  // The open child window of an entry, or null.
  ChildWindow* openChild(const QString& entry) const;
  // The open child windows, the first opened first.
  QList<ChildWindow*> openChildren() const;

 private:
  static QString key(const QString& entry) { return entry.toLower(); }
  bool isOpen(ChildWindow* child) const;
  ChildWindow* showChild(const QString& entry);
  void runDialog(const QString& entry);

  QMdiArea* area_;
  QWidget* dialogOwner_;
  ProgramValues& values_;
  QHash<QString, ChildFactory> childFactories_;
  QHash<QString, DialogFactory> dialogFactories_;
  QHash<QString, QPointer<ChildWindow>> instances_;
  QList<QPointer<ChildWindow>> openingOrder_;
};

}  // namespace shell
