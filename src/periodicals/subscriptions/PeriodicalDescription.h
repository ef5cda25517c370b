#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace periodicals {

// The periodical classes as "[" + code + "]" + name, by code. Throws db::DbError.
QStringList periodicalClassTexts(const db::Database& database);

// The drop-down items of a subscription's or check-in voucher's periodical description:
// TypeName the periodical classes as "[" + code + "]" + name, and QKKB, QKDJ, QKYZ, QKZD, QKFJ
// and CBZQ each from its group of basic codes (0 开本, 1 印刷, 2 语种, 4 装订, 5 附件, 6 出版周期).
// Throws db::DbError.
QHash<QString, QStringList> periodicalDescriptionChoices(const db::Database& database);

// What a new subscription or check-in voucher's description starts with: 16开, 中文, 平装, 黑白.
QVariantHash newPeriodicalDescription();

}  // namespace periodicals
