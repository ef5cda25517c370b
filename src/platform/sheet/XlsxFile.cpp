#include "platform/sheet/XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

#include "platform/db/DatabaseFiles.h"

namespace platform {

namespace {

// Creates an empty, not yet existing file in the target's folder; empty when that fails.
QString reserveTemporaryFile(const QFileInfo& target) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.part")
                             .arg(target.fileName())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(target.dir().filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (!file.exists()) return {};  // not a clash of names: the folder refuses new files
  }
  return {};
}

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

bool writeXlsxFile(const QString& path, const std::function<lxw_error(lxw_workbook*)>& fill, QString* error) {
  if (db::DatabaseFiles::names(path)) return fail(error, db::DatabaseFiles::refusal());
  const QFileInfo target(path);
  const QString temporary = reserveTemporaryFile(target);
  if (temporary.isEmpty())
    return fail(error, QStringLiteral("cannot create a file in %1").arg(target.path()));

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
  if (!workbook) {
    QFile::remove(temporary);
    return fail(error, QStringLiteral("out of memory"));
  }
  const lxw_error written = fill(workbook);
  // Closing writes the file; it must run even after a failure to release the workbook.
  const lxw_error closed = workbook_close(workbook);
  if (written != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
    QFile::remove(temporary);
    return fail(error, QString::fromUtf8(lxw_strerror(written != LXW_NO_ERROR ? written : closed)));
  }

  if (target.exists()) QFile::setPermissions(temporary, QFile::permissions(path));
  // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temporary);
    return fail(error, QStringLiteral("cannot replace %1").arg(path));
  }
  return true;
}

}  // namespace platform
