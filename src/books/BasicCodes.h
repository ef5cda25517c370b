#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace books {

// The drop-down items of TSKB, TSDJ, TSYZ, TSZD and TSFJ, each from its group of basic codes
// (0 开本, 1 印刷, 2 语种, 4 装订, 5 附件). Throws db::DbError.
QHash<QString, QStringList> bookDescriptionChoices(const db::Database& database);

// What a new order or accession voucher's description starts with: 16开, 第一版, 中文, 平装, 黑白.
QVariantHash newBookDescription();

}  // namespace books
