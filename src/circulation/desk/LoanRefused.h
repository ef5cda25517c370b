#pragma once

#include <stdexcept>

namespace circulation {

// A guarded loan statement that changed no row, and why.
class LoanRefused : public std::runtime_error {
 public:
  enum class Reason {
    NoFreeCopy,     // every copy held is lent
    OverLoanLimit,  // the reader holds as many current loans as the category allows
    NotCurrent,     // the loan is no longer in the state the operation needs
    NoReader,       // the reader row is gone
  };
  explicit LoanRefused(Reason reason) : std::runtime_error("loan refused"), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

}  // namespace circulation
