#pragma once

#include "documents/ArchivePosting.h"

namespace books {

// 登帐 of an accession voucher adds its copies to the book archive (TSDA), a new barcode
// becoming a new book of the voucher's class (a voucher without one is refused). The order the
// voucher names follows its received copies (1 while copies are outstanding, else 2); 反登帐
// takes the copies and the order's received copies back.
class AccessionPosting : public documents::ArchivePosting {
 public:
  AccessionPosting();

  static QString addToExistingQuestion();
};

}  // namespace books
