#pragma once

#include <functional>

class QGridLayout;
class QLineEdit;

namespace platform {
class ButtonLineEdit;
}

namespace circulation {

class DeskLookups;

// The two boxes a desk window identifies its reader with, named as both windows name them:
// "读者条码" and "读者编号" with its "…" that opens the reader picker.
class DeskReaderBoxes {
 public:
  QLineEdit* BarCodeTextEdit = nullptr;
  platform::ButtonLineEdit* CodeButtonEdit = nullptr;

 protected:
  // What the window does when the focus leaves either box and when "…" is pressed.
  struct ReaderHandlers {
    std::function<void()> barCodeLeft;
    std::function<void()> codeLeft;
    std::function<void()> pickerPressed;
  };

  // Puts "读者条码" at the top left of `form` and "读者编号" below it or, with `codeBeside`,
  // beside it.
  void addReaderBoxes(QGridLayout* form, bool codeBeside, DeskLookups& lookups,
                      const ReaderHandlers& handlers);
};

}  // namespace circulation
