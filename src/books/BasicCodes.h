#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace books {

// The drop-down items of a book description field: the names of one group of basic codes
// (DMDZB; 0 开本, 1 印刷, 2 语种, 4 装订, 5 附件), in code order. Throws db::DbError.
QStringList basicCodeNames(const db::Database& database, int group);

// The drop-down items of TSKB, TSDJ, TSYZ, TSZD and TSFJ, each from its group. Throws db::DbError.
QHash<QString, QStringList> bookDescriptionChoices(const db::Database& database);

// What a new order or accession voucher's description starts with: 16开, 第一版, 中文, 平装, 黑白.
QVariantHash newBookDescription();

// The shelf locations (BookCase) by name. Throws db::DbError.
QStringList bookCaseNames(const db::Database& database);

}  // namespace books
