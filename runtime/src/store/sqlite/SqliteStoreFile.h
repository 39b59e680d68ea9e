#pragma once
// The SQLite database behind LocalStores: one row per (store, key) holding the value's JSON text.
// Owned by LocalStores; a damaged file is moved aside and a new one started; a file that cannot be
// used otherwise leaves it unavailable. Never throws. Loop thread only.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace rt {

class SqliteStoreFile {
public:
  explicit SqliteStoreFile(std::filesystem::path path);
  ~SqliteStoreFile();
  SqliteStoreFile(const SqliteStoreFile&) = delete;
  SqliteStoreFile& operator=(const SqliteStoreFile&) = delete;

  bool available() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

  struct Loaded {
    nlohmann::json data = nlohmann::json::object();
    // False when a read error stopped the rows part-way (malformed values do not count).
    bool complete = true;
  };
  // The stored keys of one store; a value that is not valid JSON is left out with a log line.
  Loaded load(const std::string& store);
  // Replaces every row of the store by data's members in one transaction, rolled back on any
  // failure (logged). data must be an object.
  bool save(const std::string& store, const nlohmann::json& data);

private:
  enum class OpenResult { Opened, Failed, Damaged };

  // Opens the file and checks its table; on failure db_ stays null and openProblem_ says why.
  // Damaged: the file is there but is no store SQLite can use (not a database, corrupt, or another
  // program's table).
  OpenResult open();
  // Renames the file to a free "<name>.damaged[-N]" beside it; the new name, or nothing with why set.
  std::optional<std::filesystem::path> moveAside(std::string& why);
  bool fail(const std::string& store, const std::string& what);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  // Why the file could not be opened, for the log line of each refused flush.
  std::string openProblem_;
};

}  // namespace rt
