/*
 * Chooses how to read a file from its first eight bytes, not from its name. One signature goes to
 * XlsxWorkbookReader and the other to XlsWorkbookReader; anything else gets the not-a-workbook
 * message. Files that db::DatabaseFiles names are refused before anything is opened. Reading fills
 * a local Workbook, which is moved into the caller's only on success.
 */
#include "platform/sheet/WorkbookReader.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/db/DatabaseFiles.h"
#include "platform/sheet/XlsWorkbookReader.h"
#include "platform/sheet/XlsxWorkbookReader.h"

namespace platform {

namespace {

const QByteArray kZipSignature("PK\x03\x04", 4);
// A compound document: .xls, and also an .xlsx enciphered by a password.
const QByteArray kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Only a regular file is opened: a FIFO would hold the reading at its opening.
QByteArray signatureOf(const QString& path) {
  struct stat status {};
  // stat checks the file type before opening, so anything but a regular file gives an empty
  // signature and is reported as not a workbook.
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(8);
}

}  // namespace

QString WorkbookReader::notAWorkbookMessage() {
  return QStringLiteral("文件不是Excel工作簿，无法读取！");
}
QString WorkbookReader::damagedMessage() {
  return QStringLiteral("文件已损坏，无法读取！");
}
QString WorkbookReader::passwordMessage() {
  return QStringLiteral("文件设有密码保护，无法读取！");
}

bool WorkbookReader::read(const QString& path, Workbook* workbook, QString* error,
                          WorkbookReadControl* control) {
  if (db::DatabaseFiles::names(path)) {
    if (error) *error = db::DatabaseFiles::refusal();
    return false;
  }
  const QByteArray signature = signatureOf(path);
  Workbook read;
  QString message;
  bool done = false;
  // Only the first four bytes must match the first signature, while the compound signature must
  // match all eight.
  if (signature.startsWith(kZipSignature))
    done = XlsxWorkbookReader::read(path, &read, &message, control);
  else if (signature == kCompoundSignature)
    done = XlsWorkbookReader::read(path, &read, &message, control);
  else
    message = notAWorkbookMessage();
  if (!done) {
    if (error) *error = message;
    return false;
  }
  *workbook = std::move(read);
  return true;
}

}  // namespace platform
