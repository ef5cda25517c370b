#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace circulation {

// The five logs of a reader's library card, in the order a save writes them.
enum class CardLog { Loss, Extension, Replacement, Suspension, Cancellation };

inline constexpr std::array<CardLog, 5> allCardLogs = {
    CardLog::Loss, CardLog::Extension, CardLog::Replacement, CardLog::Suspension, CardLog::Cancellation};

// Where a card log lives: its table, the order its rows are listed in (the operation's date,
// then the order written) and its date columns.
struct CardLogTable {
  QString table;
  QString order;
  QStringList dateColumns;

  static CardLogTable of(CardLog log);
};

}  // namespace circulation
