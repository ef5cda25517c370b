#include "admin/reflists/ReferenceListKind.h"

#include "common/TextRoutines.h"

namespace admin {

namespace {

// CBSLB.ISBN, and the Name of CBSLB and ReaderType.
constexpr int isbnLength = 20;
constexpr int nameLength = 50;
// A location is copied into the CFWZ of books and periodicals, which is narrower than
// BookCase.Name: a longer one could never be saved with a book.
constexpr int locationLength = 30;
constexpr int classCodeLength = 50;
constexpr int classNameLength = 40;
// The limits of a reader category are smallint columns.
constexpr int categoryLimit = 32767;

}  // namespace

ReferenceListKind ReferenceListKind::publishers() {
  return {.table = QStringLiteral("CBSLB"),
          .keyColumn = QStringLiteral("ID"),
          .statement = QStringLiteral("select * from CBSLB order by ISBN"),
          .columns = {{QStringLiteral("ISBN"), QStringLiteral("ISBN"), isbnLength},
                      {QStringLiteral("Name"), QStringLiteral("出版社名称"), nameLength}},
          .newRow = {}};
}

ReferenceListKind ReferenceListKind::readerCategories() {
  return {.table = QStringLiteral("ReaderType"),
          .keyColumn = QStringLiteral("ID"),
          .statement = QStringLiteral("select * from ReaderType order by Id"),
          .columns = {{QStringLiteral("Name"), QStringLiteral("读者类别名称"), nameLength},
                      {QStringLiteral("TSSL"), QStringLiteral("可借阅图书数量"), 0, categoryLimit},
                      {QStringLiteral("TSTS"), QStringLiteral("可借阅图书天数"), 0, categoryLimit},
                      {QStringLiteral("TSXJCS"), QStringLiteral("图书可续借次数"), 0, categoryLimit},
                      {QStringLiteral("QKSL"), QStringLiteral("可借阅期刊数量"), 0, categoryLimit},
                      {QStringLiteral("QKTS"), QStringLiteral("可借阅期刊天数"), 0, categoryLimit},
                      {QStringLiteral("QKXJCS"), QStringLiteral("期刊可续借次数"), 0, categoryLimit}},
          .newRow = {}};
}

ReferenceListKind ReferenceListKind::holdingsLocations() {
  return {.table = QStringLiteral("BookCase"),
          .keyColumn = QStringLiteral("ID"),
          .statement = QStringLiteral("select * from BookCase order by Name"),
          .columns = {{QStringLiteral("Name"), QStringLiteral("馆藏位置"), locationLength}},
          .newRow = {}};
}

ReferenceListKind ReferenceListKind::periodicalClasses() {
  return {.table = QStringLiteral("BookType"),
          .keyColumn = QStringLiteral("Code"),
          .statement = QStringLiteral("select * from BookType order by Code"),
          .columns = {{QStringLiteral("Code"), QStringLiteral("分类编号"), classCodeLength},
                      {QStringLiteral("Name"), QStringLiteral("分类名称"), classNameLength}},
          // The number of rows plus one, so after a deletion it may repeat a code: the
          // operator changes it, or the save fails on the duplicate.
          .newRow = [](int rowCount) -> QVariantHash {
            return {{QStringLiteral("Code"), common::ZeroPadInt(rowCount + 1, 2)},
                    {QStringLiteral("Name"), QStringLiteral("NoName")}};
          },
          // The name replaces "NoName"; the proposed code is kept unless changed on purpose.
          .firstTyped = QStringLiteral("Name")};
}

}  // namespace admin
