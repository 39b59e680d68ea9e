#include "SqliteStoreFile.h"

#include <sqlite3.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/core/Log.h"

namespace rt {

namespace {

constexpr std::string_view TAG = "store";

// Another process of the app may hold the write lock for a moment; waiting longer would stall the loop.
constexpr int BUSY_TIMEOUT_MS = 1000;

// The rollback journal (SQLite's default) keeps the file whole across a killed process: an interrupted
// transaction is undone from the journal on the next open. Store names and keys are only ever bound
// values, never part of a statement's text.
constexpr const char* SCHEMA =
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS entries ("
    "  store TEXT NOT NULL,"
    "  key TEXT NOT NULL,"
    "  value TEXT NOT NULL,"
    "  PRIMARY KEY (store, key)"
    ") WITHOUT ROWID;";

class Statement {
public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  operator sqlite3_stmt*() const { return stmt_; }

  bool bind(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
  }

private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

std::string toText(const nlohmann::json& value, const std::string& store, const std::string& key) {
  try {
    return value.dump();
  } catch (const nlohmann::json::type_error&) {
    // Text that is not UTF-8 has no JSON form; keep the rest of it rather than refuse the whole store.
    logWarning(TAG, "store '" + store + "': key '" + key +
                        "' holds text that is not UTF-8; written with replacement characters");
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

using Rows = std::vector<std::pair<const std::string*, std::string>>;

// Inside an open transaction; empty on success, else SQLite's reason.
std::string replaceRows(sqlite3* db, const std::string& store, const Rows& rows) {
  Statement erase(db, "DELETE FROM entries WHERE store = ?1");
  if (!erase.ok() || !erase.bind(1, store) || sqlite3_step(erase) != SQLITE_DONE) return sqlite3_errmsg(db);
  Statement insert(db, "INSERT INTO entries (store, key, value) VALUES (?1, ?2, ?3)");
  if (!insert.ok() || !insert.bind(1, store)) return sqlite3_errmsg(db);
  for (const auto& [key, text] : rows) {
    if (!insert.bind(2, *key) || !insert.bind(3, text) || sqlite3_step(insert) != SQLITE_DONE) {
      return sqlite3_errmsg(db);
    }
    sqlite3_reset(insert);
  }
  return {};
}

}  // namespace

SqliteStoreFile::SqliteStoreFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code directoryError;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), directoryError);
  if (directoryError) {
    openProblem_ = "cannot create its directory: " + directoryError.message();
  } else if (open() == OpenResult::Damaged) {
    // Left as it is, every later session would run in memory only and lose its progress.
    const std::string damagedProblem = openProblem_;
    std::string why;
    if (auto aside = moveAside(why)) {
      logError(TAG, "the saved progress in " + path_.string() + " is damaged and cannot be read (" + damagedProblem +
                        "); it was kept as " + aside->string() +
                        " and a new file was started, so progress is saved again from now on");
      if (open() == OpenResult::Opened) return;
    } else {
      openProblem_ += "; it could not be moved aside: " + why;
    }
  }
  if (db_) return;
  logError(TAG, "local stores file " + path_.string() + " cannot be opened (" + openProblem_ +
                    "); stores keep their values in memory only");
}

SqliteStoreFile::OpenResult SqliteStoreFile::open() {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  bool foreign = false;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    rc = sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    // A table of that name with other columns (someone else's file) fails here rather than on each use.
    Statement probe(db_, "SELECT store, key, value FROM entries LIMIT 0");
    if (!probe.ok()) {
      rc = sqlite3_extended_errcode(db_);
      foreign = (rc & 0xFF) == SQLITE_ERROR;
    }
  }
  if (rc == SQLITE_OK) return OpenResult::Opened;

  std::error_code ignored;
  if (std::filesystem::is_directory(path_, ignored)) {
    openProblem_ = "it is a directory";
  } else if (foreign) {
    openProblem_ = "it holds another program's table";
  } else {
    openProblem_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  // Only a file that is not a usable store is damaged; a busy, locked or unreadable one is left alone.
  const int primary = rc & 0xFF;
  const bool damaged = foreign || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  return damaged && std::filesystem::is_regular_file(path_, ignored) ? OpenResult::Damaged : OpenResult::Failed;
}

std::optional<std::filesystem::path> SqliteStoreFile::moveAside(std::string& why) {
  constexpr int MAX_KEPT = 100;
  for (int n = 1; n <= MAX_KEPT; ++n) {
    std::filesystem::path aside = path_;
    aside += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
      why = ec.message();
      return std::nullopt;
    }
    return aside;
  }
  why = "there are already " + std::to_string(MAX_KEPT) + " damaged copies beside it";
  return std::nullopt;
}

SqliteStoreFile::~SqliteStoreFile() { sqlite3_close_v2(db_); }

SqliteStoreFile::Loaded SqliteStoreFile::load(const std::string& store) {
  Loaded loaded;
  if (!db_) return loaded;
  Statement select(db_, "SELECT key, value FROM entries WHERE store = ?1");
  int rc = select.ok() && select.bind(1, store) ? SQLITE_OK : SQLITE_ERROR;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      std::string key = columnText(select, 0);
      nlohmann::json value = sqlite3_column_type(select, 1) == SQLITE_NULL
                                 ? nlohmann::json(nlohmann::json::value_t::discarded)
                                 : nlohmann::json::parse(columnText(select, 1), nullptr, false);
      if (value.is_discarded()) {
        logWarning(TAG, "store '" + store + "' in " + path_.string() + ": key '" + key +
                            "' does not hold valid JSON; read as absent");
        continue;
      }
      loaded.data[std::move(key)] = std::move(value);
    }
  }
  if (rc != SQLITE_DONE) {
    loaded.complete = false;
    logError(TAG, "store '" + store + "' could not be read completely from " + path_.string() + " (" +
                      sqlite3_errmsg(db_) + "); it will not be written, so that its stored values are kept");
  }
  return loaded;
}

bool SqliteStoreFile::save(const std::string& store, const nlohmann::json& data) {
  if (!db_) return fail(store, path_.string() + " could not be opened (" + openProblem_ + ")");

  // Serialised before the transaction starts, so nothing but SQLite can interrupt it.
  Rows rows;
  for (const auto& [key, value] : data.get_ref<const nlohmann::json::object_t&>()) {
    rows.emplace_back(&key, toText(value, store, key));
  }

  std::string error;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
  } else {
    error = replaceRows(db_, store, rows);
    if (error.empty() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
    }
    // Some errors (a full disk among them) end the transaction by themselves.
    if (!error.empty() && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return error.empty() || fail(store, "writing " + path_.string() + " failed (" + error + ")");
}

bool SqliteStoreFile::fail(const std::string& store, const std::string& what) {
  logError(TAG, "store '" + store + "' not written: " + what + "; its values stay in memory");
  return false;
}

}  // namespace rt
