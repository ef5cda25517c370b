#pragma once

#include <QWidget>

namespace shell {

// A work window inside the main frame. A window that keeps rows in memory until saved
// overrides hasUnsavedRows() and saveRows(); closing it then asks whether to save.
class ChildWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ChildWindow(QWidget* parent = nullptr);

  virtual bool hasUnsavedRows() const { return false; }
  // Saves the pending rows; false when the save failed (the window shows why).
  virtual bool saveRows() { return true; }
  // Whether the frame shows it maximised; a window with a fixed layout keeps its own size.
  virtual bool opensMaximised() const { return true; }

  // Asks the question about unsaved rows when there are any, what is being typed included: Yes
  // saves (a failed save keeps the window as it is), No discards, Cancel keeps the window open.
  // A typed value the window refuses keeps it open.
  bool mayClose();
  // The main window asked already and was told yes: the next close does not ask again.
  void approveClose() { closeApproved_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool closeApproved_ = false;
};

}  // namespace shell
