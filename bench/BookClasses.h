#pragma once

#include "platform/db/Database.h"

// The book classes the benchmarks of the class tree share: the root "00", 10 classes below it
// ("0001" to "0010") and 10 leaves below each ("000101" to "001010"), every book filed under a
// leaf in turn (10,000 books a leaf in the default library).
namespace bench {

// Adds the classes and files the books, in one transaction, when the library has no class
// yet; true when it did. Writes to the library: give the benchmark a copy. Throws db::DbError.
bool fileBooksInClasses(const db::Database& database);

}  // namespace bench
