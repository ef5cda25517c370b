#pragma once

#include <QTranslator>

namespace shell {

// Qt's own texts that its Chinese translation leaves in English: the kinds of entry a file
// dialog lists ("Folder" and the like). Installed after Qt's translation, it answers only these.
class MissingQtTexts : public QTranslator {
  Q_OBJECT

 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

}  // namespace shell
