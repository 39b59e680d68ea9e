/*
 * Keeps each store's values as one JSON object in memory. A store reads its rows once, on
 * construction; reads and edits then touch memory alone until flush() writes the whole object
 * back. LocalStores owns the file its stores share and creates a store when its name is first
 * opened.
 */
#include "rt/store/LocalStore.h"

#include <utility>

#include "rt/core/Log.h"
#include "sqlite/SqliteStoreFile.h"

namespace rt {

LocalStore::LocalStore(std::string name, SqliteStoreFile& file) : name_(std::move(name)), file_(file) {
  SqliteStoreFile::Loaded loaded = file_.load(name_);
  data_ = std::move(loaded.data);
  loadedCompletely_ = loaded.complete;
}

// An absent key and a stored null both come back as null; has() tells them apart.
nlohmann::json LocalStore::get(const std::string& key) const {
  auto found = data_.find(key);
  return found == data_.end() ? nlohmann::json() : *found;
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

void LocalStore::set(const std::string& key, nlohmann::json value) { data_[key] = std::move(value); }

void LocalStore::remove(const std::string& key) { data_.erase(key); }

// An empty object, not null, because SqliteStoreFile::save() takes the data as a JSON object.
void LocalStore::clear() { data_ = nlohmann::json::object(); }

bool LocalStore::flush() {
  if (!loadedCompletely_) {
    logError("store", "store '" + name_ + "' not written: it could not be read completely from " +
                          file_.path().string() + ", and writing it would drop the unread values");
    return false;
  }
  return file_.save(name_, data_);
}

LocalStores::LocalStores(std::filesystem::path directory, std::string fileName)
    : file_(std::make_unique<SqliteStoreFile>(std::move(directory) / fileName)) {}

LocalStores::~LocalStores() = default;

LocalStore* LocalStores::open(const std::string& name) {
  if (name.empty()) {
    logError("store", "a local store needs a name; the empty name was refused");
    return nullptr;
  }
  auto found = stores_.find(name);
  if (found == stores_.end()) {
    found = stores_.emplace(name, std::unique_ptr<LocalStore>(new LocalStore(name, *file_))).first;
  }
  return found->second.get();
}

bool LocalStores::flushAll() {
  bool all = true;
  // flush() stands first so that && cannot skip it: after one store fails, the rest are still
  // written and the result stays false.
  for (auto& [name, store] : stores_) all = store->flush() && all;
  return all;
}

}  // namespace rt
