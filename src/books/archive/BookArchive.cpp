/*
 * Keeps the book archive behind a class tree. classes_ reads every book class, tree_ shapes the
 * classes as a tree, and books_ lists the TSDA rows of the chosen class, optionally narrowed by an
 * operator condition. Choosing another class saves pending edits first and stays put if that save
 * fails. In an editable archive the rows write back to TSDA with text lengths capped, and three
 * calculated columns show the class name, code and level code from the map readClasses fills.
 * Setting TypeId copies that class's level code into TypeCode.
 */
#include "books/archive/BookArchive.h"

#include "admin/classes/ClassRows.h"
#include "archivetools/query/ConditionQuery.h"
#include "archivetools/register/PickLists.h"
#include "archivetools/register/StockDeletion.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace books {

using platform::BatchTable;
using platform::RowValues;

namespace {

const QString idField = QStringLiteral("ID");
const QString typeIdField = QStringLiteral("TypeId");
const QString typeCodeField = QStringLiteral("TypeCode");

// As wide as the columns: a longer text is refused when typed, on either engine.
const QList<QPair<QString, int>> bookTextLengths = {
    {"Code", 20}, {"BarCode", 20}, {"ISBN", 20},   {"Name", 50}, {"YWMC", 50}, {"ZZMC", 50},
    {"YZMC", 20}, {"CBSMC", 50},   {"TSKB", 20},   {"TSBC", 20}, {"TSYZ", 20}, {"TSZD", 20},
    {"TSFJ", 20}, {"TSDJ", 20},    {"TSZY", 4000}, {"CFWZ", 30}, {"PYJM", 20}};

}  // namespace

BookArchive::BookArchive(const db::Database& database, BookArchiveKind kind)
    : database_(database), kind_(std::move(kind)), classes_(database), tree_(classes_), books_(database) {
  classes_.setObjectName(QStringLiteral("BookTypeADOQuery"));
  classes_.setReadOnly(true);
  admin::addClassText(classes_);
  books_.setObjectName(QStringLiteral("TSDAADOQuery"));
  books_.setDateColumns({QStringLiteral("CBRQ"), QStringLiteral("RKRQ")});
  books_.setFirstRows(platform::BatchTable::firstRowsOfALongList);
  // Only an editable archive gets a target table; otherwise the list is read-only.
  if (kind_.editable) {
    books_.setTable(QStringLiteral("TSDA"), idField);
    for (const auto& [name, length] : bookTextLengths) books_.setMaxTextLength(name, length);
    addLookUpColumns();
    // Every set value is passed on; followClassChoice ignores all but the TypeId column.
    QObject::connect(&books_, &BatchTable::valueSet, &books_,
                     [this](int row, int column) { followClassChoice(row, column); });
  } else {
    books_.setReadOnly(true);
  }
}

void BookArchive::open() {
  // Classes are read once; later calls leave the list and the map as they are.
  if (!classes_.isOpen()) readClasses();
}

void BookArchive::readClasses() {
  classes_.open(admin::classListStatement());
  // The map is rebuilt from scratch, so a reread drops classes that are gone. LvCode is trimmed
  // here as in chooseClass, so prefix checks agree.
  classOfId_.clear();
  for (int row = 0; row < classes_.rowCount(); ++row)
    classOfId_.insert(classes_.value(row, QStringLiteral("Id")).toLongLong(),
                      ClassOf{classes_.value(row, QStringLiteral("LvCode")).toString().trimmed(),
                              classes_.value(row, QStringLiteral("Code")).toString(),
                              classes_.value(row, QStringLiteral("Name")).toString()});
}

void BookArchive::addLookUpColumns() {
  // lookUp turns a member pointer into a column function, so the three columns share one lookup of
  // the row's TypeId. A null or unknown id shows empty.
  const auto lookUp = [this](QString ClassOf::*part) {
    return [this, part](const RowValues& row) -> QVariant {
      const QVariant id = row.value(typeIdField);
      const auto found = classOfId_.constFind(id.toLongLong());
      if (id.isNull() || found == classOfId_.cend()) return {};
      return (*found).*part;
    };
  };
  books_.addCalculatedColumn(QStringLiteral("TypeName"), QString(), lookUp(&ClassOf::name));
  books_.addCalculatedColumn(QStringLiteral("TypeBM"), QString(), lookUp(&ClassOf::code));
  books_.addCalculatedColumn(QStringLiteral("DTypeCode"), QString(), lookUp(&ClassOf::lvCode));
}

BookArchive::ClassChange BookArchive::chooseClass(int classRow, const archivetools::ConditionWait& wait) {
  // An index outside the class list changes nothing.
  if (classRow < 0 || classRow >= classes_.rowCount()) return ClassChange::Unchanged;
  const QString code = classes_.value(classRow, QStringLiteral("LvCode")).toString().trimmed();
  // Re-choosing the listed class does not relist, unless no list is open yet.
  if (books_.isOpen() && classes_.rowId(classRow) == listedClass_) return ClassChange::Unchanged;
  // Example: with edits pending under class A, picking B saves them first. If that save fails, the
  // tree's current row goes back to A and the list still shows A's rows.
  if (kind_.editable && hasPendingChanges() && !save()) {
    // Back to the class whose rows are still pending.
    const int listedRow = classes_.rowOf(listedClass_);
    if (listedRow >= 0) classes_.setCurrentRow(listedRow);
    return ClassChange::SaveFailed;
  }
  // The new class is kept only after the save, and the current condition carries over to it.
  currentTypeCode_ = code;
  listedClass_ = classes_.rowId(classRow);
  return listBooks(currentCondition_, wait) ? ClassChange::Listed : ClassChange::ListFailed;
}

bool BookArchive::applyCondition(const QString& condition, const archivetools::ConditionWait& wait) {
  // The condition is remembered only when it lists successfully, so after a bad one relist keeps
  // using the last good one.
  if (!listBooks(condition, wait)) return false;
  currentCondition_ = condition;
  return true;
}

bool BookArchive::relist(const archivetools::ConditionWait& wait) {
  return listBooks(currentCondition_, wait);
}

bool BookArchive::listBooks(const QString& condition, const archivetools::ConditionWait& wait) {
  lastError_.clear();
  // The root holds every book: no class to look up, so PostgreSQL can stream the rows.
  const bool everyBook = holdsEveryClass(currentTypeCode_);
  const QString where = everyBook ? QString() : kind_.classCondition();
  const QVariantHash parameters = everyBook ? QVariantHash() : classParameters();
  // With class condition C and operator condition X, the statement reads rows WHERE C AND (X)
  // followed by the order; at the root it is rows WHERE (X). ConditionQuery supplies the error
  // text on failure.
  if (!condition.isEmpty()) {
    archivetools::ConditionQuery query(books_, kind_.conditionPrefix);
    const QString before = kind_.rows + QStringLiteral(" WHERE ") +
                           (where.isEmpty() ? QString() : where + QStringLiteral(" AND ")) + QLatin1Char('(');
    if (!query.open(before, condition, QStringLiteral(") ") + kind_.order(), parameters, wait)) {
      lastError_ = query.lastError();
      return false;
    }
    showTitles();
    return true;
  }
  try {
    if (everyBook)
      readEveryBook();
    else
      books_.open(kind_.rows + QStringLiteral(" WHERE ") + where + kind_.order(), parameters);
    showTitles();
    return true;
  } catch (const db::DbError& error) {
    // Closing on failure leaves no half-read list behind.
    books_.close();
    lastError_ = error.text();
    return false;
  }
}

// Example for level code 0102: :typeCode is 0102, :typePrefix is 0102%, and :typeCodeEnd is 0102~,
// where '~' comes after digits and letters in ASCII.
QVariantHash BookArchive::classParameters() const {
  return {{QStringLiteral(":typeCode"), currentTypeCode_},
          {QStringLiteral(":typePrefix"), currentTypeCode_ + QLatin1Char('%')},
          {QStringLiteral(":typeCodeEnd"), currentTypeCode_ + QLatin1Char('~')}};
}

// True when every class's level code starts with lvCode, that is, when the chosen class covers
// them all. An empty code, or an empty class list, also gives true.
bool BookArchive::holdsEveryClass(const QString& lvCode) const {
  const int column = classes_.columnOf(QStringLiteral("LvCode"));
  for (int row = 0; row < classes_.rowCount(); ++row)
    if (!classes_.value(row, column).toString().trimmed().startsWith(lvCode)) return false;
  return true;
}

void BookArchive::readEveryBook() {
  // Either engine reads the whole table many times faster as stored than through the class
  // index; the keys in the list's order come from that index alone. The first rows come through
  // it.
  books_.openInKeyOrder(kind_.rows, idField, BookArchiveKind::everyKeyInListOrder(), {},
                        platform::BatchTable::Extent::WholeTable, kind_.rows + kind_.order());
}

void BookArchive::showTitles() {
  // Titles are set only for the columns the current statement returned.
  for (const auto& [field, title] : kind_.titles)
    if (books_.columnOf(field) >= 0) books_.setDisplayLabel(field, title);
  books_.setDisplayLabel(QStringLiteral("JYSL"), QStringLiteral("借出数量"));
  for (const char* money : {"TSJG", "TSCB"})
    books_.setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.##"));
}

void BookArchive::followClassChoice(int row, int column) {
  if (column != books_.columnOf(typeIdField)) return;
  const QVariant id = books_.value(row, column);
  const auto found = classOfId_.constFind(id.toLongLong());
  // Example: choosing TypeId 7 whose level code is 0102 sets TypeCode to 0102; a null or unknown
  // id leaves TypeCode as it was.
  if (!id.isNull() && found != classOfId_.cend()) books_.setValue(row, typeCodeField, found->lvCode);
}

BookArchive::Addition BookArchive::append() {
  // A new book needs a listed class that is a leaf of the tree; the row starts in that class with
  // State 0.
  if (classes_.rowCount() == 0) return Addition::NoClass;
  const int classRow = classes_.rowOf(listedClass_);
  if (classRow < 0 || !books_.isOpen()) return Addition::NoClass;
  if (tree_.rowCount(tree_.indexOfRow(classRow)) > 0) return Addition::NotLeaf;
  books_.appendRow({{typeIdField, classes_.value(classRow, QStringLiteral("Id"))},
                    {typeCodeField, currentTypeCode_},
                    {QStringLiteral("State"), 0}});
  return Addition::Added;
}

QString BookArchive::appendRow(const shell::ProgramValues&) {
  switch (append()) {
    case Addition::NoClass:
      return QStringLiteral("没有指定分类，不能添加图书！");
    case Addition::NotLeaf:
      return QStringLiteral("必须指定到末级分类，才能添加图书！");
    case Addition::Added:
      break;
  }
  return {};
}

QString BookArchive::removeCurrentRow() {
  return removeCurrent() == Removal::OnLoanOrReserved ? QStringLiteral("该图书有借出或预约，不可删除！")
                                                      : QString();
}

BookArchive::Removal BookArchive::removeCurrent() {
  const int row = books_.currentRow();
  // No current row, or a deleteRow that fails, counts as NoBook.
  if (row < 0) return Removal::NoBook;
  const QVariant id = books_.value(row, books_.columnOf(idField));
  // A row with a null ID skips the loan and reservation check.
  if (!id.isNull() && !archivetools::mayDeleteStockRow(database_, QStringLiteral("TSDA"), books_, row, id))
    return Removal::OnLoanOrReserved;
  return books_.deleteRow(row) ? Removal::Removed : Removal::NoBook;
}

bool BookArchive::takePublisher(const QVariantHash& fields) {
  const int row = books_.currentRow();
  if (row < 0) return false;
  // Stops at the first field the row refuses, and fields set before it stay set.
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    if (!books_.setValue(row, it.key(), it.value())) return false;
  return true;
}

void BookArchive::sortByClassAndCode() {
  books_.setSortKeys({platform::SortKey{books_.columnOf(typeCodeField), Qt::AscendingOrder},
                      platform::SortKey{books_.columnOf(QStringLiteral("Code")), Qt::AscendingOrder}});
}

bool BookArchive::save(QString* error) {
  // A closed list has nothing to save and counts as success.
  if (!books_.isOpen() || books_.save()) return true;
  if (error) *error = books_.lastError();
  return false;
}

QStringList BookArchive::bookCases() const {
  return archivetools::bookCaseNames(database_);
}

QStringList BookArchive::basicCodes(int kind) const {
  return archivetools::basicCodeNames(database_, kind);
}

QList<QPair<QVariant, QString>> BookArchive::classChoices() const {
  // Each choice pairs a class id with its display text, in the order of the class list.
  QList<QPair<QVariant, QString>> choices;
  const int text = classes_.columnOf(QStringLiteral("Text"));
  for (int row = 0; row < classes_.rowCount(); ++row)
    choices.append({classes_.value(row, QStringLiteral("Id")), classes_.value(row, text).toString()});
  return choices;
}

}  // namespace books
