// Spreadsheet import: reads a workbook and checks and imports its active sheet through the
// dialog's own code, with the column map stored in SJDRGZ, and prints the rows per second.
//
//   bench_import --engine sqlite|postgres [--file PATH | --database NAME]
//                --kind classes|readers|books|periodicals [--rows N] [--keep PATH] [WORKBOOK]
//
// Without a WORKBOOK it first writes a sheet of N rows (100,000) of the kind, at PATH when
// given (kept, for the next run). A database that
// does not exist yet is made empty by the schema tool. Exits non-zero when the import fails.

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "archivetools/import/ImportKind.h"
#include "archivetools/import/ImportProgress.h"
#include "archivetools/import/SheetImporter.h"
#include "platform/db/DbError.h"
#include "schema/DatabaseCreator.h"
#include "support/TestDatabase.h"

namespace {

// `kind` holds a table name from kindOf. Empty means the name was unknown, and parsing then fails.
struct ImportOptions {
  QString kind;  // the import kind: "BookTypeDetail", "Readers", "TSDA", "QKDA"
  qint64 rows = 100000;
  QString workbook;
  QString keep;
};

QString kindOf(const QString& name) {
  if (name == QLatin1String("classes")) return QStringLiteral("BookTypeDetail");
  if (name == QLatin1String("readers")) return QStringLiteral("Readers");
  if (name == QLatin1String("books")) return QStringLiteral("TSDA");
  if (name == QLatin1String("periodicals")) return QStringLiteral("QKDA");
  return {};
}

// Each flag takes the next argument. A flag with no value after it, a second bare argument or any
// other "--" option makes parsing fail. The kind must be known and rows must be positive, so
// "--rows abc" (0) is rejected.
bool parseImportOptions(const QStringList& rest, ImportOptions* options) {
  for (qsizetype at = 0; at < rest.size(); ++at) {
    const QString& argument = rest.at(at);
    if (argument == QLatin1String("--kind") && at + 1 < rest.size())
      options->kind = kindOf(rest.at(++at));
    else if (argument == QLatin1String("--keep") && at + 1 < rest.size())
      options->keep = rest.at(++at);
    else if (argument == QLatin1String("--rows") && at + 1 < rest.size())
      options->rows = rest.at(++at).toLongLong();
    else if (!argument.startsWith(QLatin1String("--")) && options->workbook.isEmpty())
      options->workbook = argument;
    else
      return false;
  }
  return !options->kind.isEmpty() && options->rows > 0;
}

// The text of column `column` (the staging column's name) in data row `n` (from 1): unique
// keys, well-formed dates and numbers, short texts.
QString generatedCell(const archivetools::StagingColumn& column, qint64 n) {
  switch (column.type) {
    // Dates cycle through 10000 days from 1990-01-01, so n=10001 gives 1990-01-02.
    case archivetools::CellValueType::Date:
      return QDate(1990, 1, 1).addDays(n % 10000).toString(QStringLiteral("yyyy-MM-dd"));
    case archivetools::CellValueType::Integer:
      return QString::number(n % 50 + 1);
    case archivetools::CellValueType::Real:
      // Quarter steps from 0 to 249.75, so n=5 gives 1.25.
      return QString::number(double(n % 1000) / 4.0);
    case archivetools::CellValueType::Text:
      break;
  }
  // Trimmed key columns get one value per row, so n=42 gives IMP00000042.
  if (column.trimmed && (column.name == QLatin1String("Code") || column.name == QLatin1String("LvCode")))
    return QStringLiteral("IMP%1").arg(n, 8, 10, QLatin1Char('0'));
  if (column.name == QLatin1String("StateName")) return QStringLiteral("正常");
  if (column.name == QLatin1String("TypeName")) return QStringLiteral("普通读者");
  // Empty texts are left out of the sheet by writeSheet, so these cells stay blank.
  if (column.name == QLatin1String("ParentLvCode") || column.name == QLatin1String("TypeCode")) return {};
  // Cut to the column's width, or to 10 when no width is set, and never below one character: width
  // 4 and n=123 give "导入12".
  return QStringLiteral("导入%1").arg(n % 100000).left(qMax(1, column.width > 0 ? column.width : 10));
}

// A sheet of `rows` data rows of the kind in its default columns, written by libxlsxwriter.
bool writeSheet(const archivetools::ImportKind& kind, qint64 rows, const QString& path) {
  lxw_workbook_options options{};
  // In constant-memory mode rows are written in order, one after another. The header goes in row 0
  // and data row n in sheet row n.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(path.toUtf8().constData(), &options);
  if (!workbook) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  for (const archivetools::StagingColumn& column : kind.columns)
    worksheet_write_string(sheet, 0, lxw_col_t(column.defaultSheetColumn - 1),
                           column.name.toUtf8().constData(), nullptr);
  for (qint64 n = 1; n <= rows; ++n) {
    QList<std::pair<int, QByteArray>> cells;
    for (const archivetools::StagingColumn& column : kind.columns)
      cells.append({column.defaultSheetColumn - 1, generatedCell(column, n).toUtf8()});
    // Pairs sort by column first, so each row's cells are written left to right.
    std::sort(cells.begin(), cells.end());  // constant memory wants each row left to right
    for (const auto& [column, text] : cells)
      if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(n), lxw_col_t(column), text.constData(), nullptr);
  }
  // Closing writes the file. Only an error-free close counts as success.
  return workbook_close(workbook) == LXW_NO_ERROR;
}

db::Database openOrCreate(const bench::LibraryOptions& options) {
  if (options.engine == db::Dialect::Sqlite) {
    // A missing SQLite file is created with the schema first. For PostgreSQL, the test server's
    // settings are used with the database name replaced.
    if (!QFileInfo::exists(options.file)) schema::createSqliteFile(options.file);
    return db::Database::openSqlite(options.file);
  }
  db::PostgresSettings settings = testsupport::testServer();
  settings.database = options.database;
  if (!schema::postgresDatabaseExists(settings)) schema::createPostgresDatabase(settings);
  return db::Database::openPostgres(settings);
}

// What the dialog would show: its messages, as the operator reads them.
class PrintedProgress : public archivetools::ImportProgress {
 public:
  // Progress events are dropped. Only messages reach the output, as the dialog would show them.
  void started(const QString&) override {}
  void moved(int) override {}
  void finished() override {}
  void showMessage(const QString& message) override { std::printf("%s\n", qPrintable(message)); }
};

const char* engineName(db::Dialect engine) {
  return engine == db::Dialect::Sqlite ? "sqlite" : "postgres";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_import [library options] --kind "
                                       "classes|readers|books|periodicals [--rows N] [WORKBOOK]")))
    return 0;
  const bench::LibraryOptions library = bench::parseLibraryOptions(application.arguments());
  ImportOptions options;
  if (!parseImportOptions(library.rest, &options)) {
    std::fprintf(stderr,
                 "usage: bench_import --engine sqlite|postgres [--file PATH | --database NAME] "
                 "--kind classes|readers|books|periodicals [--rows N] [--keep PATH] [WORKBOOK]\n");
    return 2;
  }
  // Parsing has already made options.kind one of kindOf's four table names.
  const archivetools::ImportKind& kind = *archivetools::ImportKind::forTable(options.kind);
  // The temporary folder is removed when main returns. A --keep path lies outside it and stays.
  QTemporaryDir folder;
  QString path = options.workbook;
  if (path.isEmpty()) {
    path = options.keep.isEmpty() ? folder.filePath(QStringLiteral("sheet.xlsx")) : options.keep;
    QElapsedTimer writing;
    writing.start();
    if (!writeSheet(kind, options.rows, path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("wrote %lld rows of %s in %.2f s\n", options.rows, qPrintable(options.kind),
                double(writing.elapsed()) / 1000.0);
  }
  try {
    const db::Database database = openOrCreate(library);
    PrintedProgress progress;
    archivetools::SheetImporter importer(database, progress);
    importer.setTargetTable(options.kind);
    importer.LoadImportRules();
    // The peak is reset after the rules are loaded, so readPeakMiB covers only openFile.
    bench::ResidentSize::resetPeak();
    QElapsedTimer reading;
    reading.start();
    QString error;
    if (!importer.openFile(path, &error)) {
      std::printf("%s\n", qPrintable(error));
      return 1;
    }
    const double readSeconds = double(reading.elapsed()) / 1000.0;
    const double readPeakMiB = bench::ResidentSize::peakMiB();
    QElapsedTimer importing;
    importing.start();
    importer.ValidateSheet();
    const double checkSeconds = double(importing.elapsed()) / 1000.0;
    // The import runs only when the check passed. `seconds` uses the same timer, so it spans both
    // the check and the import.
    const bool imported = importer.isValidated() && importer.ImportSheet();
    const double seconds = double(importing.elapsed()) / 1000.0;
    if (imported) std::printf("导入成功！\n");
    // The row count is dataRowCount less one, and never below zero: 100,001 gives 100,000.
    const qint64 rows = qMax(0, importer.dataRowCount() - 1);
    std::printf("%s %s: %lld rows; reading %.2f s, check %.2f s, check and import %.2f s\n",
                engineName(database.dialect()), qPrintable(options.kind), rows, readSeconds, checkSeconds,
                seconds);
    std::printf("goal for 100,000 reader rows: 50,000 per second on sqlite, 20,000 on postgres\n");
    // The rate is over check plus import, and 0 when no time was measured.
    std::printf("rows per second: %.0f\n", seconds > 0 ? double(rows) / seconds : 0.0);
    const double withReading = seconds + readSeconds;
    std::printf("reading, check and import %.2f s; rows per second including the reading: %.0f\n",
                withReading, withReading > 0 ? double(rows) / withReading : 0.0);
    // The second figure is the peak since the reset, so it covers reading, checking and importing.
    std::printf("peak resident size: %.0f MiB reading, %.0f MiB in all\n", readPeakMiB,
                bench::ResidentSize::peakMiB());
    // The exit code is 0 only when the import succeeded. A failed check or import gives 1.
    return imported ? 0 : 1;
  } catch (const db::DbError& failure) {
    std::printf("%s\n", qPrintable(failure.text()));
    return 1;
  }
}
