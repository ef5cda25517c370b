/*
 * Holds the periodical register: a read-only list of classes from BookType, and the list of QKDA
 * rows, which is either editable with column length limits or read-only. open loads the classes
 * and, if no list is open yet, every periodical. A condition reloads the list from the database
 * through ConditionQuery, while choosing a class only filters the loaded rows by a TypeName
 * prefix. Appending, removing, taking a publisher and saving all work on the periodicals list, and
 * the pick-list texts are read from the database on each call.
 */
#include "periodicals/archive/PeriodicalArchive.h"

#include "archivetools/query/ConditionQuery.h"
#include "archivetools/register/PickLists.h"
#include "archivetools/register/StockDeletion.h"
#include "periodicals/subscriptions/PeriodicalDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace periodicals {

using platform::BatchTable;
using platform::RowValues;

namespace {

const QString idField = QStringLiteral("ID");
const QString classField = QStringLiteral("TypeName");
const QString everyPeriodical = QStringLiteral("SELECT * FROM QKDA");
const QString listOrder = QStringLiteral(" ORDER BY BarCode");

// As wide as the columns: a longer text is refused when typed, on either engine.
const QList<QPair<QString, int>> textLengths = {
    {"Code", 20},     {"BarCode", 20}, {"ISSN", 20}, {"TYKH", 20}, {"YFDH", 20},  {"Name", 50},
    {"TypeName", 92}, {"CBSMC", 50},   {"CBZQ", 20}, {"QKKB", 20}, {"QKYZ", 20},  {"QKZD", 20},
    {"QKFJ", 20},     {"QKDJ", 20},    {"QKND", 10}, {"QKQH", 10}, {"QKZQH", 10}, {"CFWZ", 30}};

}  // namespace

PeriodicalArchive::PeriodicalArchive(const db::Database& database, bool editable)
    : database_(database), editable_(editable), classes_(database), periodicals_(database) {
  classes_.setObjectName(QStringLiteral("BookTypeADOQuery"));
  classes_.setReadOnly(true);
  periodicals_.setObjectName(QStringLiteral("QKDAADOQuery"));
  periodicals_.setDateColumns({QStringLiteral("CBRQ"), QStringLiteral("RKRQ")});
  if (editable_) {
    periodicals_.setTable(QStringLiteral("QKDA"), idField);
    for (const auto& [name, length] : textLengths) periodicals_.setMaxTextLength(name, length);
  } else {
    periodicals_.setReadOnly(true);
  }
}

QList<QPair<QString, QString>> PeriodicalArchive::titles() const {
  // Field and title pairs used by showTitles; KCZL gets a different title in the editable
  // register.
  return {{"Name", "期刊名称"},
          {"QKND", "年度"},
          {"QKQH", "期号"},
          {"Code", "期刊编号"},
          {"BarCode", "条型编码"},
          {"ISSN", "ISSN"},
          {"TYKH", "统一刊号"},
          {"YFDH", "邮发代号"},
          {"CBZQ", "出版周期"},
          {"QKZQH", "总期号"},
          {"CBSMC", "出版社"},
          {"CBRQ", "出版日期"},
          {"KCZL", editable_ ? "馆藏总量" : "库存总量"},
          {"QKJG", "定价"},
          {"TypeName", "期刊分类"},
          {"QKYS", "页数"},
          {"QKKB", "开本"},
          {"QKDJ", "印刷"},
          {"QKYZ", "语种"},
          {"QKZD", "装订"},
          {"QKFJ", "附件"},
          {"CFWZ", "书架"},
          {"QKCB", "成本价格"},
          {"RKRQ", "入库日期"}};
}

void PeriodicalArchive::open() {
  // The classes are read again on every call. The periodicals are read only when no list is open,
  // and a failure there throws with the message listPeriodicals kept.
  classes_.open(QStringLiteral("SELECT * FROM BookType ORDER BY Code"));
  if (!periodicals_.isOpen() && !listPeriodicals(QString(), {})) throw db::DbError(lastError_);
}

QString PeriodicalArchive::classTextOf(int classRow) const {
  // Example: Code "A1" and Name "文学" give "[A1]文学", the form TypeName values are matched against.
  return QLatin1Char('[') + classes_.value(classRow, QStringLiteral("Code")).toString() + QLatin1Char(']') +
         classes_.value(classRow, QStringLiteral("Name")).toString();
}

PeriodicalArchive::ClassChange PeriodicalArchive::chooseClass(int classRow,
                                                              const archivetools::ConditionWait&) {
  // An out-of-range row keeps the previous filter and class text.
  if (classRow < 0 || classRow >= classes_.rowCount()) return ClassChange::Unchanged;
  currentClassText_ = classTextOf(classRow);
  // The text compared as it is: brackets, quotes and wildcards are plain characters here. Letter
  // case does not count, as codes compare everywhere else.
  const QString prefix = currentClassText_;
  periodicals_.setRowFilter([prefix](const RowValues& row) {
    // Example: with "[A1]文学", a row whose TypeName is "[a1]文学史" is kept. The filter works on the
    // loaded rows without asking the database.
    return row.value(classField).toString().startsWith(prefix, Qt::CaseInsensitive);
  });
  // A list closed by a failed condition stays closed and empty; that was said when it failed.
  return periodicals_.isOpen() ? ClassChange::Listed : ClassChange::Unchanged;
}

bool PeriodicalArchive::applyCondition(const QString& condition, const archivetools::ConditionWait& wait) {
  // Blanks are a condition, and the grammar refuses them as every register does.
  if (condition.isEmpty()) return periodicals_.isOpen();
  const bool listed = listPeriodicals(condition, wait);
  // Only a condition that listed replaces the one relist repeats.
  if (listed) currentCondition_ = condition;
  // Listed or not, the first class is shown again.
  if (classes_.rowCount() > 0) {
    // If row 0 is already current, the filter is set again here through chooseClass; otherwise the
    // current class row moves to 0.
    if (classes_.currentRow() == 0)
      chooseClass(0);
    else
      classes_.setCurrentRow(0);
  }
  return listed;
}

bool PeriodicalArchive::relist(const archivetools::ConditionWait& wait) {
  // An empty remembered condition, as before any condition has listed, reloads every periodical.
  return listPeriodicals(currentCondition_, wait);
}

bool PeriodicalArchive::listPeriodicals(const QString& condition, const archivetools::ConditionWait& wait) {
  // Reset so that a stale message never outlives a successful listing.
  lastError_.clear();
  if (!condition.isEmpty()) {
    archivetools::ConditionQuery query(periodicals_, QString());
    // The condition is wrapped in brackets between the fixed SELECT and the BarCode order.
    if (!query.open(everyPeriodical + QStringLiteral(" WHERE ("), condition, QStringLiteral(")") + listOrder,
                    {}, wait)) {
      lastError_ = query.lastError();
      return false;
    }
    showTitles();
    return true;
  }
  try {
    periodicals_.open(everyPeriodical + listOrder);
    // Every row is read now rather than left for later fetching.
    periodicals_.readRemainingRows();
    showTitles();
    return true;
  } catch (const db::DbError& error) {
    // The list is closed on failure, so isOpen tells callers it cannot be used.
    periodicals_.close();
    lastError_ = error.text();
    return false;
  }
}

void PeriodicalArchive::showTitles() {
  for (const auto& [field, title] : titles())
    if (periodicals_.columnOf(field) >= 0) periodicals_.setDisplayLabel(field, title);
  periodicals_.setDisplayLabel(QStringLiteral("JYSL"), QStringLiteral("借出数量"));
  for (const char* money : {"QKJG", "QKCB"})
    periodicals_.setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.##"));
}

QString PeriodicalArchive::appendRow(const shell::ProgramValues&) {
  // With no class current, the new row gets "[]".
  const QString classText = classes_.rowCount() > 0 && classes_.currentRow() >= 0
                                ? classTextOf(classes_.currentRow())
                                : QStringLiteral("[]");
  // With no list open, nothing is added and no error is returned.
  if (!periodicals_.isOpen()) return {};
  if (periodicals_.appendRow({{classField, classText}, {QStringLiteral("STATE"), 0}}) < 0)
    return periodicals_.lastError();
  return {};
}

QString PeriodicalArchive::removeCurrentRow() {
  const int row = periodicals_.currentRow();
  if (row < 0) return {};
  const QVariant id = periodicals_.value(row, periodicals_.columnOf(idField));
  // A row without an id is deleted without asking mayDeleteStockRow.
  if (!id.isNull() &&
      !archivetools::mayDeleteStockRow(database_, QStringLiteral("QKDA"), periodicals_, row, id))
    return QStringLiteral("该期刊有借出或预约，不可删除！");
  periodicals_.deleteRow(row);
  return {};
}

bool PeriodicalArchive::takePublisher(const QVariantHash& fields) {
  const int row = periodicals_.currentRow();
  if (row < 0) return false;
  // Only CBSMC is taken from the fields; a missing key writes a null value.
  return periodicals_.setValue(row, QStringLiteral("CBSMC"), fields.value(QStringLiteral("CBSMC")));
}

bool PeriodicalArchive::save(QString* error) {
  // A closed list counts as saved.
  if (!periodicals_.isOpen() || periodicals_.save()) return true;
  if (error) *error = periodicals_.lastError();
  return false;
}

QStringList PeriodicalArchive::classTexts() const {
  return periodicalClassTexts(database_);
}

QStringList PeriodicalArchive::bookCases() const {
  return archivetools::bookCaseNames(database_);
}

QStringList PeriodicalArchive::basicCodes(int kind) const {
  return archivetools::basicCodeNames(database_, kind);
}

}  // namespace periodicals
