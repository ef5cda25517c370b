#pragma once

#include <QString>

#include "platform/batch/BatchTable.h"

namespace admin {

// What the class editor and the class picker read: every class in class-number order.
QString classListStatement();

// Adds the column "Text" the trees show: "[" + Code + "]" + Name, a null counting as empty.
void addClassText(platform::BatchTable& classes);

}  // namespace admin
