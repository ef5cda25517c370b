#pragma once

#include "documents/withdrawal/WithdrawalKind.h"

namespace books {

// Book withdrawal vouchers (TSZX): each names one book of the archive (TSId).
class BookWithdrawals {
 public:
  static documents::WithdrawalKind kind();
};

}  // namespace books
