/*
 * Gives Chinese names to a few file-kind texts of Qt's icon providers. For any other context or
 * text it returns an empty string, which Qt takes as no answer from this translator.
 */
#include "shell/MissingQtTexts.h"

#include <QHash>

namespace shell {

QString MissingQtTexts::translate(const char* context, const char* sourceText, const char*, int) const {
  static const QHash<QByteArray, QString> fileKinds{
      {QByteArrayLiteral("Folder"), QStringLiteral("文件夹")},
      {QByteArrayLiteral("File Folder"), QStringLiteral("文件夹")},
      {QByteArrayLiteral("Drive"), QStringLiteral("驱动器")},
      {QByteArrayLiteral("Shortcut"), QStringLiteral("快捷方式")},
      {QByteArrayLiteral("Alias"), QStringLiteral("快捷方式")},
      {QByteArrayLiteral("Unknown"), QStringLiteral("未知")},
  };
  // Only the two icon-provider contexts are answered. The disambiguation and the count are
  // ignored.
  if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0)
    return {};
  // A source text that is not in the table gets QHash's default value, an empty QString.
  return fileKinds.value(QByteArray(sourceText));
}

}  // namespace shell
