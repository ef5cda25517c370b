/*
 * Builds the reader loan window over a ReaderLoanQuery: the reader grid with its record boxes and
 * photo on top, and the six tab grids below. The first show reads everything. Each move of the
 * reader grid's current row rereads the six tabs, refills the boxes and reloads the photo.
 * reading() keeps reading_ set during each read, so row changes caused by the read itself do not
 * start another read. The bar adds commands to find a reader, apply an advanced condition to the
 * readers, and preview a print of the visible tab.
 */
#include "circulation/queries/TDZJYQKCXForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "archivetools/query/TCXGSBJQForm.h"
#include "circulation/pickers/ReaderStates.h"
#include "common/image/TMemoryImage.h"
#include "common/lookup/TLookupForm.h"
#include "platform/WaitCursor.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/GridPrinter.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

namespace {

// A state with no caption gives a null value, not an empty string.
platform::BatchTable::Calculation stateCaption() {
  return [](const platform::RowValues& row) {
    const QString name = ReaderStates::name(row.value(QStringLiteral("State")));
    return name.isEmpty() ? QVariant() : QVariant(name);
  };
}

// Field names of the reader list; a box whose field the list lacks stays empty.
QList<std::pair<QString, QString>> readerFields() {
  return {{QStringLiteral("读者编号"), QStringLiteral("Code")},
          {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
          {QStringLiteral("读者姓名"), QStringLiteral("Name")},
          {QStringLiteral("性别"), QStringLiteral("Sex")},
          {QStringLiteral("出生日期"), QStringLiteral("CSRQ")},
          {QStringLiteral("读者分类"), QStringLiteral("TypeName")},
          {QStringLiteral("身份证号"), QStringLiteral("IdCard")},
          {QStringLiteral("单位名称"), QStringLiteral("GZDW")},
          {QStringLiteral("通讯地址"), QStringLiteral("Address")},
          {QStringLiteral("电子邮箱"), QStringLiteral("Email")},
          {QStringLiteral("办公电话"), QStringLiteral("OfficeTelNo")},
          {QStringLiteral("移动电话"), QStringLiteral("MobileTelNo")},
          {QStringLiteral("办证日期"), QStringLiteral("BZRQ")},
          {QStringLiteral("到期日期"), QStringLiteral("EndRQ")},
          {QStringLiteral("押金"), QStringLiteral("YJJE")}};
}

QLabel* barTitle(const QString& text) {
  auto* title = new QLabel(text);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  title->setFrameStyle(QFrame::Panel | QFrame::Raised);
  title->setMargin(3);
  return title;
}

}  // namespace

TDZJYQKCXForm::TDZJYQKCXForm(const shell::ProgramValues& values, QWidget* parent)
    : QueryWindow(QStringLiteral("TDZJYQKCXForm"), QStringLiteral("读者借阅情况查询"), parent),
      values_(values),
      query_(values.database, stateCaption()) {
  LookupBtn = addCommand("LookupBtn", QStringLiteral("查找"));
  SerchBtn = addCommand("SerchBtn", QStringLiteral("高级查询"));
  PrintBtn = addCommand("PrintBtn", QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(LookupBtn, &QAction::triggered, this, &TDZJYQKCXForm::LookupBtnClick);
  connect(SerchBtn, &QAction::triggered, this, &TDZJYQKCXForm::SerchBtnClick);
  connect(PrintBtn, &QAction::triggered, this, &TDZJYQKCXForm::PrintBtnClick);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(buildReaderSide());
  splitter->addWidget(buildTabs());
  setBody(splitter);
  // Enter moves focus to the next control throughout the window.
  platform::EnterMovesFocus::install(this);
}

QWidget* TDZJYQKCXForm::buildReaderSide() {
  // Two frozen columns keep the first two reader columns in view while scrolling sideways.
  dzdaDBGridEh = gridOver(query_.readers(), "dzdaDBGridEh", 2);
  dzdaDBGridEh->setRowColourRule(
      [this](int row) { return ReaderStates::colour(query_.readers().value(row, QStringLiteral("State"))); });
  QList<platform::ColourLegend::Entry> legend;
  // The legend shows states 0 to 4, each with the caption and colour used for the rows.
  for (int state = 0; state <= 4; ++state)
    legend.append({ReaderStates::name(state), ReaderStates::colour(state)});
  dzdaDBGridEh->setLegend(legend);
  connect(dzdaDBGridEh, &platform::DataGrid::currentRowChanged, this,
          &TDZJYQKCXForm::DZDAADOQueryAfterScroll);

  auto* record = new QWidget;
  auto* recordLayout = new QVBoxLayout(record);
  recordLayout->setContentsMargins(0, 0, 0, 0);
  recordLayout->addWidget(barTitle(QStringLiteral("读者档案信息")));
  auto* fieldsAndPhoto = new QHBoxLayout;
  fieldsAndPhoto->addWidget(boxesOver(readerFields(), "ReaderPanel"), 1);
  Photo = new QLabel;
  Photo->setObjectName(QStringLiteral("Photo"));
  Photo->setFixedSize(120, 150);
  Photo->setFrameStyle(QFrame::Box);
  Photo->setAlignment(Qt::AlignCenter);
  // The photo is scaled to fill the fixed 120×150 frame, whatever its own size.
  Photo->setScaledContents(true);
  fieldsAndPhoto->addWidget(Photo, 0, Qt::AlignTop);
  recordLayout->addLayout(fieldsAndPhoto);
  recordLayout->addStretch();

  auto* side = new QSplitter(Qt::Horizontal);
  side->addWidget(dzdaDBGridEh);
  side->addWidget(record);
  side->setStretchFactor(0, 3);
  side->setStretchFactor(1, 2);
  return side;
}

QWidget* TDZJYQKCXForm::buildTabs() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(barTitle(QStringLiteral("读者借阅信息")));
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  const QStringList captions = ReaderLoanQuery::tabCaptions();
  for (int tab = 0; tab < ReaderLoanQuery::TabCount; ++tab) {
    // Each grid is first named TabGrid and then renamed with its index; tabGrids_ keeps them in
    // tab order for printing.
    platform::DataGrid* grid = gridOver(query_.tab(tab), "TabGrid");
    grid->setObjectName(QStringLiteral("TabGrid%1").arg(tab));
    tabGrids_.append(grid);
    PageControl->addTab(grid, captions.at(tab));
  }
  layout->addWidget(PageControl, 1);
  return panel;
}

void TDZJYQKCXForm::showEvent(QShowEvent* event) {
  QueryWindow::showEvent(event);
  // Only the first show reads the lists; later shows keep the lists as they are.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TDZJYQKCXForm::FormShow() {
  reading([this] {
    const platform::WaitCursor busy;
    query_.open();
  });
}

void TDZJYQKCXForm::reading(const std::function<void()>& action) {
  // The flag is set only around the action, so currentRowChanged signals raised during the read
  // are ignored.
  reading_ = true;
  run(action);
  reading_ = false;
  // The boxes and photo are refreshed once afterwards, even when the read failed and run() showed
  // the error.
  showCurrentRow(query_.readers());
  ShowBlob();
}

void TDZJYQKCXForm::DZDAADOQueryAfterScroll() {
  // This ignores row changes caused by a read that is already in progress.
  if (reading_) return;
  reading([this] { query_.followCurrentReader(); });
}

void TDZJYQKCXForm::ShowBlob() {
  common::TMemoryImage picture;
  // A failed photo read is shown as a message; the picture is then shown with whatever it holds.
  run([this, &picture] { picture.LoadFromTaggedStream(query_.currentPhoto()); });
  picture.ShowIn(Photo);
}

void TDZJYQKCXForm::LookupBtnClick() {
  // There is nothing to find in an empty list.
  if (query_.readers().rowCount() == 0) return;
  // The lookup searches the model itself, so any rows not yet read in batches are read first.
  query_.readers().model()->readRemainingRows();
  common::TLookupForm::Execute(this, query_.readers().model(),
                               common::LookupCursor::of(dzdaDBGridEh->view()));
}

void TDZJYQKCXForm::SerchBtnClick() {
  const std::optional<QString> condition =
      archivetools::TCXGSBJQForm::askCondition(*dzdaDBGridEh, values_.database.dialect(), QString());
  // A cancelled dialog or an empty condition leaves the reader list as it is.
  if (!condition || condition->isEmpty()) return;
  bool accepted = true;
  bool stopped = false;
  // `stopped` is passed by reference to waitIn; once it is set, a failure is not reported as a
  // wrong condition.
  const archivetools::ConditionWait wait = archivetools::TCXGSBJQForm::waitIn(this, stopped);
  reading([this, &condition, &accepted, &wait] { accepted = query_.applyCondition(*condition, wait); });
  // A refused condition is reported only when the operator did not stop the query; errors from
  // reading the tabs were already shown by run().
  if (!accepted && !stopped) platform::Prompt::message(QStringLiteral("查询条件错误！"), this);
}

void TDZJYQKCXForm::PrintBtnClick() {
  const int tab = PageControl->currentIndex();
  // The layout comes from the grid on screen, while the printed rows come from the tab's model.
  report::GridPrintSetup setup = report::gridPrintSetup(*tabGrids_.at(tab), ReaderLoanQuery::printTitle(tab));
  setup.margins = QMarginsF(1, 1, 1, 1);
  // Only the books-on-loan printout draws a line above its footer.
  setup.lineAboveFooter = tab == ReaderLoanQuery::BooksOnLoan;
  report::GridPrinter::preview(*query_.tab(tab).model(), setup, this);
}

void TDZJYQKCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_DZJYQKCX"), [](const shell::ProgramValues& values) {
    return new TDZJYQKCXForm(values);
  });
}

}  // namespace circulation
