#pragma once

namespace shell {

// Chosen once at start-up by whether "DbConfig.ini" lies in the program's folder; never changes.
enum class Edition {
  Standalone,  // SQLite file "Book.db" beside the program
  Network,     // PostgreSQL database named in "DbConfig.ini"
};

}  // namespace shell
