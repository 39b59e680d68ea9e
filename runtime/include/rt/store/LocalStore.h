#pragma once
// Named local stores that persist JSON values across runs, all kept in one SQLite file of the app's
// data directory. LocalStores (owned by the Runtime) is the registry: one LocalStore per name, living
// as long as the registry. Values change in memory only; flush() writes one store's whole content in
// one transaction, so the file always holds a store as of its last completed flush.
// Loop thread only; nothing here re-enters the loop.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace rt {

class SqliteStoreFile;

class LocalStore {
public:
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  const std::string& name() const { return name_; }

  // Null when the key is absent; has() tells an absent key from a stored null.
  nlohmann::json get(const std::string& key) const;
  bool has(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  void clear();
  // Every key with its value: always an object.
  const nlohmann::json& data() const { return data_; }

  // Replaces what the file holds for this store by the current content. On failure the file keeps
  // the previous flush, the values stay in memory, a line is logged and the result is false.
  bool flush();

private:
  friend class LocalStores;
  LocalStore(std::string name, SqliteStoreFile& file);

  std::string name_;
  SqliteStoreFile& file_;
  nlohmann::json data_ = nlohmann::json::object();
  // False when reading the stored rows failed part-way: writing then would drop the unread ones.
  bool loadedCompletely_ = true;
};

class LocalStores {
public:
  // Opens (creating when needed) directory/fileName. When that fails, the reason is logged once and
  // every store still works in memory, with each flush failing.
  explicit LocalStores(std::filesystem::path directory, std::string fileName = "stores.sqlite");
  ~LocalStores();
  LocalStores(const LocalStores&) = delete;
  LocalStores& operator=(const LocalStores&) = delete;

  // The store of that name, read from the file on first use; the same object on every call.
  // Any non-empty text is a name (it is only ever a row key); an empty one gives null and a log line.
  LocalStore* open(const std::string& name);
  // Flushes every store opened so far, each in its own transaction; true when all succeeded.
  bool flushAll();

private:
  std::unique_ptr<SqliteStoreFile> file_;
  std::map<std::string, std::unique_ptr<LocalStore>> stores_;
};

}  // namespace rt
