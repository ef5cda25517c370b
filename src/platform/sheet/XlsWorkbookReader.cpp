/*
 * Runs the separate .xls reading program on a file and rebuilds the workbook from the program's
 * standard output. read first looks for a password-enciphered .xlsx. It then starts the program
 * under memory, processor-time and core-file limits and polls it every kLookIntervalMs. Each chunk
 * of output goes to an XlsCellStream, and progress goes to the optional control. A stop request,
 * the time limit or a damaged stream kills the program. Success needs a normal exit with code 0
 * and a complete stream.
 */
#include "platform/sheet/XlsWorkbookReader.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/ini/ProgramFolder.h"
#include "platform/sheet/WorkbookReadControl.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsCellRecords.h"
#include "platform/sheet/XlsCellStream.h"

namespace platform {

namespace {

const QString kReaderName = QStringLiteral("library-xls-reader");
// Longer than any workbook of 65,536 rows takes; a process still busy then is stuck.
constexpr int kTimeLimitMs = 120000;
// A short wait for output keeps the stop request and the time limit checked often, even while the
// program writes nothing.
constexpr int kLookIntervalMs = 100;

// An .xlsx enciphered by a password is a compound document holding this stream.
bool isEncipheredPackage(const QString& path) {
  // Only the first 1 << 20 bytes are searched. A file that does not open counts as not enciphered
  // and is left to the reading program to judge.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  return file.read(1 << 20).contains(name);
}

#if defined(__SANITIZE_ADDRESS__)
// Such a reader maps its shadow memory far beyond any address-space limit: its sanitizer bounds
// the memory instead.
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
constexpr int kMemoryLimitMb = 2048;

// In the reading process before it starts: bounded memory and processor time, no core file.
void limitReadingProcess() {
  // The address space is capped at 2048 << 20 bytes. Under AddressSanitizer this cap is skipped,
  // and read passes hard_rss_limit_mb instead.
  const rlimit memory{rlim_t(kMemoryLimitMb) << 20, rlim_t(kMemoryLimitMb) << 20};
  // Sixty seconds of processor time, well under the 120-second wall clock in read, so a program
  // spinning on the processor is ended by the system first.
  const rlimit processorSeconds{60, 60};
  const rlimit noCore{0, 0};
  if (!kAddressSanitized) setrlimit(RLIMIT_AS, &memory);
  setrlimit(RLIMIT_CPU, &processorSeconds);
  setrlimit(RLIMIT_CORE, &noCore);
}

// Kills the program and waits up to five seconds for it to end, so it is not left running after
// read returns.
void end(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(5000);
}

}  // namespace

// The copy beside the executable wins whenever it is executable; otherwise the path comes from
// besideProgram.
QString XlsWorkbookReader::readerProgram() {
  const QString besideExecutable = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kReaderName;
  if (QFileInfo(besideExecutable).isExecutable()) return besideExecutable;
  return besideProgram(kReaderName);
}

bool XlsWorkbookReader::read(const QString& path, Workbook* workbook, QString* error,
                             WorkbookReadControl* control) {
  // This check runs before the program starts, so an enciphered .xlsx gets the password message
  // rather than the damaged one.
  if (isEncipheredPackage(path)) {
    *error = WorkbookReader::passwordMessage();
    return false;
  }
  *error = WorkbookReader::damagedMessage();
  QProcess process;
  process.setProgram(readerProgram());
  process.setArguments({path});
  // The program's error output is discarded; only its standard output carries records.
  process.setStandardErrorFile(QProcess::nullDevice());
  process.setChildProcessModifier(limitReadingProcess);
  if (kAddressSanitized) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Appends to any existing ASAN_OPTIONS with a colon, so options already set stay in force.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? QString() : QStringLiteral(":")) +
                           QStringLiteral("hard_rss_limit_mb=%1").arg(kMemoryLimitMb));
    process.setProcessEnvironment(environment);
  }
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(10000)) return false;
  XlsCellStream stream;
  QElapsedTimer clock;
  clock.start();
  bool running = true;
  while (running) {
    if (control && control->stopRequested()) {
      end(process);
      error->clear();
      return false;
    }
    if (clock.elapsed() > kTimeLimitMs) {
      end(process);
      return false;
    }
    // running is read before the output is taken, so whatever the program wrote just before it
    // ended is still fed once more before the loop stops.
    process.waitForReadyRead(kLookIntervalMs);
    running = process.state() != QProcess::NotRunning;
    if (!stream.feed(process.readAllStandardOutput())) {
      end(process);
      return false;
    }
    if (control) control->setPermille(stream.permille());
  }
  // A crash, including an end forced by the limits in limitReadingProcess, reads as damaged.
  if (process.exitStatus() != QProcess::NormalExit) return false;
  if (process.exitCode() == xlsrecords::kExitPassword) {
    *error = WorkbookReader::passwordMessage();
    return false;
  }
  // Exit code 0 is not enough on its own: the stream must also have seen End, with nothing after
  // it.
  if (process.exitCode() != 0 || !stream.isComplete()) return false;
  Workbook read = stream.take();
  if (read.sheets.isEmpty()) return false;
  *workbook = std::move(read);
  error->clear();
  return true;
}

}  // namespace platform
