#pragma once

#include "circulation/desk/DeskPrompts.h"
#include "circulation/deskwindow/DeskItemBoxes.h"
#include "circulation/deskwindow/DeskLookups.h"
#include "circulation/deskwindow/DeskReaderBoxes.h"
#include "shell/ChildWindow.h"

namespace circulation {

// What the lending and reservation desk windows share: the reader and item boxes, the look-ups
// run on leaving a box, and what the desk says shown through the prompt service over the window.
class DeskWindow : public shell::ChildWindow,
                   protected DeskPrompts,
                   public DeskReaderBoxes,
                   public DeskItemBoxes {
  Q_OBJECT

 public:
  explicit DeskWindow(QWidget* parent = nullptr);
  ~DeskWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void message(const QString& text) override;
  bool askYesNo(const QString& text, const QString& title) override;

  DeskLookups lookups_;
};

}  // namespace circulation
