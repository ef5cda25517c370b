/*
 * Opens windows of the library program inside a main window held at 1024 x 768 and checks that
 * titles, captions, field contents and column headings fit whole on such a screen. SmallMainWindow
 * builds the main form over a test database, registers the windows under test and opens one window
 * per menu entry. showsWhole checks that a widget is visible, lies inside its window and is wide
 * enough for a text in its own font. labelOf finds a visible label by its exact text. Each test
 * slot pairs a data function naming menu entries with a body that opens one window and measures
 * it.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <memory>

#include "books/accession/TTSRKCXForm.h"
#include "books/accession/TTSRKGLForm.h"
#include "books/archive/TTSDACSHForm.h"
#include "books/withdrawal/TTSZXCXForm.h"
#include "books/withdrawal/TTSZXGLForm.h"
#include "circulation/DeskFixture.h"
#include "circulation/deskwindow/LendingDeskForm.h"
#include "circulation/deskwindow/TQKJYGLForm.h"
#include "circulation/deskwindow/TTSJYGLForm.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "documents/DocumentWindow.h"
#include "periodicals/archive/TQKDACSHForm.h"
#include "periodicals/binding/TGKHDCXForm.h"
#include "periodicals/binding/TGKHDGLForm.h"
#include "periodicals/checkin/TQKRKCXForm.h"
#include "periodicals/checkin/TQKRKGLForm.h"
#include "periodicals/withdrawal/TQKZXCXForm.h"
#include "periodicals/withdrawal/TQKZXGLForm.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/SmallScreen.h"
#include "support/TestDatabase.h"

using platform::Prompt;

namespace {

// The main window at 1024 x 768 over the test database, every window checked here registered,
// an operator logged in; the window of a menu entry opened maximised in it.
class SmallMainWindow {
 public:
  // Fixes the workstation's today to the desk fixture's date before the main form exists, so
  // anything the form reads while it is built sees that date; the destructor clears it again.
  explicit SmallMainWindow(const db::Database& database) {
    platform::setWorkstationTodayForTesting(deskfixture::kToday);
    // values_ is declared before form_, so it is built before and destroyed after the form that
    // receives it here.
    form_ = std::make_unique<shell::TBookMainForm>(values_, database, shell::Edition::Standalone, QString());
    // Each window this file opens is registered with the main form before the start values are
    // loaded.
    for (auto registerWith :
         {&circulation::TDZDAGLForm::registerWith, &books::TTSDACSHForm::registerWith,
          &periodicals::TQKDACSHForm::registerWith, &circulation::TTSJYGLForm::registerWith,
          &circulation::TQKJYGLForm::registerWith, &books::TTSRKGLForm::registerWith,
          &books::TTSRKCXForm::registerWith, &books::TTSZXGLForm::registerWith,
          &books::TTSZXCXForm::registerWith, &periodicals::TQKRKGLForm::registerWith,
          &periodicals::TQKRKCXForm::registerWith, &periodicals::TQKZXGLForm::registerWith,
          &periodicals::TQKZXCXForm::registerWith, &periodicals::TGKHDGLForm::registerWith,
          &periodicals::TGKHDCXForm::registerWith})
      registerWith(*form_);
    form_->loadStartValues();
    values_.OperatorName = deskfixture::kOperator;
    form_->show();
    // A window that never becomes exposed only logs a warning, so construction itself does not
    // abort the test.
    if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("the main window was not shown");
  }
  ~SmallMainWindow() {
    form_.reset();  // the windows and pickers go before the connection
    // An invalid QDate ends the date override set in the constructor, and this happens only after
    // the form is gone.
    platform::setWorkstationTodayForTesting(QDate());
  }

  // Runs the menu entry, then looks up the child window opened under the same entry name. When one
  // exists it is fitted to the 1024-wide screen before being returned; otherwise null comes back
  // and callers check for it.
  QWidget* open(const QString& entry) {
    form_->runEntry(entry);
    QWidget* window = form_->windows().openChild(entry);
    if (window) fitsA1024Screen(*form_, window);
    return window;
  }

 private:
  shell::ProgramValues values_;
  std::unique_ptr<shell::TBookMainForm> form_;
};

// `widget` is shown within `window`, and wide enough for `text` in its own font.
void showsWhole(const QWidget* window, const QWidget* widget, const QString& text) {
  // Three checks in turn: the widget is visible, its rectangle mapped into window coordinates lies
  // inside the window, and its usable width holds the text.
  QVERIFY2(widget->isVisible(), qPrintable(text));
  const QRect within(widget->mapTo(window, QPoint(0, 0)), widget->size());
  QVERIFY2(window->rect().contains(within), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                                                           .arg(text)
                                                           .arg(within.x())
                                                           .arg(within.y())
                                                           .arg(within.width())
                                                           .arg(within.height())
                                                           .arg(window->width())
                                                           .arg(window->height())));
  // For a line edit the room shrinks by the text margins and a further 4 pixels. For example, a
  // contents width of 120 with margins 2 and 2 leaves 120 - 4 - 4 = 112, so a text 112 pixels wide
  // passes and one 113 wide fails.
  int room = widget->contentsRect().width();
  if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
    const QMargins margins = box->textMargins();
    room -= margins.left() + margins.right() + 4;  // the frame's inner margin
  }
  const int needed = widget->fontMetrics().horizontalAdvance(text);
  QVERIFY2(room >= needed, qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(room).arg(needed)));
}

// Returns the first visible label whose text equals text exactly, or null. Hidden labels with the
// same text are skipped, so a caption counts only where it can be seen.
QLabel* labelOf(const QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text() == text && label->isVisible()) return label;
  return nullptr;
}

}  // namespace

class SmallScreenWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Prompt scripting is switched on with no scripted answers before every data row and switched
  // off after it.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // The title box of a register shows its whole title.
  void registerTitleShownWhole_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    // Each entry is listed once per engine; the engine appears only in the row tag.
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:readers", engine) << "M_DZDAGL"
                                          << "读者档案维护";
      QTest::addRow("%s:books", engine) << "M_TSDACSH"
                                        << "图书档案初始化";
      QTest::addRow("%s:periodicals", engine) << "M_QKDACSH"
                                              << "期刊档案初始化";
    }
  }
  void registerTitleShownWhole() {
    QFETCH(QString, entry);
    QFETCH(QString, title);
    LIBRARY_TEST_DATABASE(fixture);
    SmallMainWindow main(fixture.database());
    QWidget* window = main.open(entry);
    QVERIFY(window);
    // The caption is compared trimmed but measured untrimmed, so any padding around the title
    // counts toward the width it needs.
    auto* box = window->findChild<QLabel*>(QStringLiteral("CaptionLabel"));
    QVERIFY(box);
    QCOMPARE(box->text().trimmed(), title);
    showsWhole(window, box, box->text());
  }

  // The reader's boxes at either desk show each label whole, and the identity card number and
  // e-mail address of the reader identified.
  void deskReaderShownWhole_data() { deskfixture::addKindRows(); }
  void deskReaderShownWhole() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int reader = deskfixture::addReader(database, QStringLiteral("R1"), QStringLiteral("RB1"),
                                              deskfixture::addCategory(database, 30, 5, 1));
    // The reader is written to the database before the main window opens, and this update gives
    // the identity card and e-mail fields long values that their boxes must show in full.
    db::Query(database, QStringLiteral("UPDATE Readers SET IdCard = :card, Email = :mail WHERE ID = :id"))
        .bind(QStringLiteral(":card"), QStringLiteral("11010519800101001X"))
        .bind(QStringLiteral(":mail"), QStringLiteral("zhang.san@library.example.cn"))
        .bind(QStringLiteral(":id"), reader)
        .exec();
    SmallMainWindow main(database);
    // kind 0 opens M_TSJYGL and any other value M_QKJYGL; the cast yields null, and the test
    // stops, if the window is not a LendingDeskForm.
    auto* desk = qobject_cast<circulation::LendingDeskForm*>(main.open(kind == 0 ? "M_TSJYGL" : "M_QKJYGL"));
    QVERIFY(desk);
    // Typing the reader's barcode and pressing Return in the barcode box identifies the reader;
    // the non-empty checks below confirm that the reader's boxes were filled.
    desk->BarCodeTextEdit->setText(QStringLiteral("RB1"));
    desk->BarCodeTextEdit->setFocus();
    QTest::keyClick(desk->BarCodeTextEdit, Qt::Key_Return);
    for (const char* caption : {"身份证号", "电子邮箱", "可借图书天数", "可借期刊天数"}) {
      QLabel* label = labelOf(desk, QString::fromUtf8(caption));
      QVERIFY2(label, caption);
      showsWhole(desk, label, label->text());
    }
    for (const char* field : {"IdCardDBTextEdit", "EmailDBTextEdit"}) {
      auto* box = desk->findChild<QLineEdit*>(QLatin1String(field));
      QVERIFY2(box, field);
      QVERIFY2(!box->text().isEmpty(), field);
      showsWhole(desk, box, box->text());
    }
  }

  // The lists of the voucher windows and their twins show the titles of their first three
  // columns whole.
  void voucherListTitlesShownWhole_data() {
    QTest::addColumn<QString>("entry");
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* entry : {"M_TSBMRKGL", "M_TSRKCX", "M_TSXZGL", "M_TSZXCX", "M_QKDDGL", "M_QKDDCX",
                                "M_QKZXGL", "M_QKZXCX", "M_GKHTGL", "M_GKHDCX"})
        QTest::addRow("%s:%s", engine, entry) << QString::fromLatin1(entry);
  }
  void voucherListTitlesShownWhole() {
    QFETCH(QString, entry);
    LIBRARY_TEST_DATABASE(fixture);
    SmallMainWindow main(fixture.database());
    auto* window = qobject_cast<documents::DocumentWindow*>(main.open(entry));
    QVERIFY(window);
    platform::DataGrid* grid = window->Grid;
    QHeaderView* header = grid->view()->horizontalHeader();
    // A header title needs the header margin on both sides; a title 70 pixels wide with a margin
    // of 4 needs a column of at least 78.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int left = 0;
    // Takes at most the first three columns, or fewer when the grid has fewer; left tracks where
    // each column starts.
    for (int position = 0; position < 3 && position < grid->columnCount(); ++position) {
      const QString title = grid->column(position).title;
      const int needed = header->fontMetrics().horizontalAdvance(title) + margins;
      QVERIFY2(
          grid->columnWidth(position) >= needed,
          qPrintable(QStringLiteral("%1: %2 < %3").arg(title).arg(grid->columnWidth(position)).arg(needed)));
      // Each title must also end within the viewport. Columns of 80 and 100 put the third at 180,
      // so a third title needing 70 fails in a viewport 240 wide.
      QVERIFY2(left + needed <= grid->view()->viewport()->width(),
               qPrintable(QStringLiteral("%1 at %2 beyond %3")
                              .arg(title)
                              .arg(left)
                              .arg(grid->view()->viewport()->width())));
      left += grid->columnWidth(position);
    }
  }

  // The binding windows show at least five of a voucher's issues.
  void bindingIssuesShowFiveRows_data() {
    QTest::addColumn<QString>("entry");
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* entry : {"M_GKHTGL", "M_GKHDCX"})
        QTest::addRow("%s:%s", engine, entry) << QString::fromLatin1(entry);
  }
  void bindingIssuesShowFiveRows() {
    QFETCH(QString, entry);
    LIBRARY_TEST_DATABASE(fixture);
    SmallMainWindow main(fixture.database());
    QWidget* window = main.open(entry);
    QVERIFY(window);
    // The issues grid is found by object name, so renaming it in the window makes this lookup
    // fail.
    auto* issues = window->findChild<platform::DataGrid*>(QStringLiteral("QKHDMXDBGridEh"));
    QVERIFY(issues);
    QTableView* view = issues->view();
    // The viewport, not the whole view, must lie inside the window, because the rows are drawn in
    // the viewport.
    const QRect shown(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size());
    QVERIFY(window->rect().contains(shown));
    // Integer division counts whole rows only: a viewport 130 high with 26-pixel rows gives 5, and
    // one 129 high gives 4.
    const int rows = view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
    qWarning() << view->height() << view->minimumHeight() << view->viewport()->height()
               << view->horizontalHeader()->height() << view->horizontalHeader()->sizeHint()
               << view->verticalHeader()->defaultSectionSize() << view->horizontalScrollBar()->isVisible()
               << view->horizontalScrollBar()->height();
    QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
  }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(SmallScreenWindowsTest)
#include "tst_smallscreenwindows.moc"
