#pragma once

#include "documents/withdrawal/WithdrawalKind.h"

namespace periodicals {

// Periodical withdrawal vouchers (QKZX): each names one issue or bound volume of the periodical
// archive (QKId).
class PeriodicalWithdrawals {
 public:
  static documents::WithdrawalKind kind();
};

}  // namespace periodicals
