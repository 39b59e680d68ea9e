/*
 * Checks that rt::LocalStores keeps named JSON stores in one SQLite file, writes a store only when
 * it is flushed, and copes with a file that is damaged, unusable or out of room. The persistence
 * tests write in an inner block so that the stores are closed, then read back through a fresh
 * LocalStores on the same temporary directory. Others go round the stores: they change the file
 * with raw bytes or SQL, or fork a child that hits a size limit or is killed while flushing. The
 * last test turns to rt::Runtime and the data directory it picks from the environment.
 */
#include "rt/store/LocalStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Has to match the name that LocalStores gives its file, since the tests read, damage and list the
// file under this name.
const char* FILE_NAME = "stores.sqlite";

// A fresh directory, removed with all its contents at the end. Declare it before the stores that
// use it, so that they are destroyed first and have closed the file when it is removed.
class TempDirectory {
public:
  TempDirectory() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "local_store_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDirectory() {
    // With an error code the removal does not throw when it fails, which matters inside a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path file() const { return path_ / FILE_NAME; }

private:
  fs::path path_;
};

// Runs fn and returns what it wrote to stderr, where the stores log. Calls must not be nested,
// since gtest allows one capture at a time. Results other than the log leave fn through its
// captures.
template <class Fn>
std::string stderrOf(Fn&& fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

// Empty for anything that is not a regular file.
std::string readBytes(const fs::path& path) {
  if (!fs::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Edits the file behind the stores' back, the way a person with the sqlite3 shell would.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and has to be freed by it; a null pointer, as after
  // success, is fine.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Returns "ok" for a sound database. Otherwise it gives the last problem SQLite lists, because
// each row overwrites the one before, or "cannot open" if no row was read.
std::string integrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          // Any other value would make sqlite3_exec stop.
          return 0;
        },
        &result, nullptr);
  }
  // Closed even when opening failed, because sqlite3_open normally hands back a handle in that
  // case too.
  sqlite3_close(db);
  return result;
}

// Kills a forked child when a failed assertion leaves the test early.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    // Zero is the child's own view after fork and -1 marks a child already waited for. Neither may
    // reach kill, which would take 0 as the whole process group and -1 as every process it may
    // signal.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Once waited for, the process id may be given to another process, so the destructor must not
    // use it again.
    pid = -1;
    return status;
  }
};

}  // namespace

TEST(LocalStore, KeepsEveryJsonTypeAndAnyKeyAcrossAReopen) {
  // Pairs whose kind could get lost on the way: integers at both ends of the signed range and
  // above it, 3.0 next to plain integers, a negative zero, and text that looks like JSON but must
  // come back as text. The keys include an empty one, one that is SQL, and one of 10 bytes whose
  // explicit length carries it past the zero byte.
  const std::vector<std::pair<std::string, json>> cases = {
      {"null", nullptr},
      {"true", true},
      {"false", false},
      {"zero", 0},
      {"negative", -42},
      {"largest", INT64_MAX},
      {"smallest", INT64_MIN},
      {"largest unsigned", UINT64_MAX},
      {"real", 2.5},
      {"whole real", 3.0},
      {"negative zero", -0.0},
      {"tiny real", 1e-300},
      {"text", "hello"},
      {"empty text", ""},
      {"unicode text", "Zo\u00eb \u2713 \u65e5\u672c"},
      {"text that looks like json", "{\"a\": 1}"},
      {"quotes and newlines", "it's \"quoted\"\n\ttoo"},
      {"array", json::array({1, "two", 3.0, nullptr, false, json::array(), json::object()})},
      {"object", {{"nested", {{"deeper", json::array({1, 2})}}}, {"empty", json::object()}}},
      {"", "the empty key"},
      {"'); DROP TABLE entries; --", "a key that is SQL"},
      {std::string("nul\0inside", 10), "a key with a zero byte"},
  };
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    rt::LocalStore* store = stores.open("32234");
    for (const auto& [key, value] : cases) store->set(key, value);
    // Needed before the block ends, since closing the stores does not write them.
    ASSERT_TRUE(store->flush());
  }
  rt::LocalStores reopened(dir.path());
  rt::LocalStore* store = reopened.open("32234");
  // Catches keys that ran together or extra ones, which the loop over the expected keys could not
  // show in full.
  EXPECT_EQ(store->data().size(), cases.size());
  for (const auto& [key, value] : cases) {
    ASSERT_TRUE(store->has(key)) << key;
    // The text form tells 3 from 3.0, so it checks the kinds of numbers, nested ones included.
    EXPECT_EQ(store->get(key).dump(), value.dump()) << key;
  }
}

TEST(LocalStore, StoresOfDifferentNamesKeepTheirOwnValuesInTheOneFile) {
  // Names that would do harm if they were pasted into SQL or used as a path; each has to be
  // treated as plain text.
  const std::vector<std::string> names = {"32234", ".zamtrans", "sel_name", "0123456789abcdef",
                                          "x'); DROP TABLE entries; --", "../../escape", "a/b", " ", "."};
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    for (const auto& name : names) {
      stores.open(name)->set("owner", name);
      ASSERT_TRUE(stores.open(name)->flush()) << name;
    }
  }
  rt::LocalStores reopened(dir.path());
  for (const auto& name : names) {
    EXPECT_EQ(reopened.open(name)->name(), name);
    EXPECT_EQ(reopened.open(name)->data(), json({{"owner", name}})) << name;
  }
  std::vector<std::string> files;
  // Listed while reopened still has the file open, so this shows both that no name became a file
  // in this directory and that no journal is lying beside the database.
  for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{FILE_NAME});
}

TEST(LocalStore, OpeningANameTwiceGivesTheSameStoreAndAnEmptyNameIsRefused) {
  TempDirectory dir;
  rt::LocalStores stores(dir.path());
  rt::LocalStore* first = stores.open("32234");
  ASSERT_NE(first, nullptr);
  first->set("completedLevels", 3);
  // The same pointer, so there is one copy of the values in memory: the number set through first
  // is seen through the second open although nothing was flushed.
  EXPECT_EQ(stores.open("32234"), first);
  EXPECT_EQ(stores.open("32234")->get("completedLevels"), 3);
  EXPECT_NE(stores.open("32235"), first);

  rt::LocalStore* unnamed = nullptr;
  // The refusal is a null pointer and a log line, not an exception.
  std::string log = stderrOf([&] { unnamed = stores.open(""); });
  EXPECT_EQ(unnamed, nullptr);
  EXPECT_NE(log.find("name"), std::string::npos) << log;
}

TEST(LocalStore, ChangesReachTheFileOnlyWhenTheirStoreIsFlushed) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    rt::LocalStore* levels = stores.open("32234");
    levels->set("completedLevels", 4);
    levels->set("sound", true);
    ASSERT_TRUE(levels->flush());
    // These three changes come after the flush of their store and are lost when the block ends.
    // The flush of sel_name below must not carry them along, so the file keeps 4 and the sound
    // entry.
    levels->set("completedLevels", 5);
    levels->remove("sound");
    levels->set("unflushed", 1);
    rt::LocalStore* names = stores.open("sel_name");
    names->set("name", "Player");
    ASSERT_TRUE(names->flush());
    // Clearing is a change like any other: unflushed, it leaves the name in the file.
    names->clear();
  }
  {
    rt::LocalStores stores(dir.path());
    rt::LocalStore* levels = stores.open("32234");
    EXPECT_EQ(levels->data(), json({{"completedLevels", 4}, {"sound", true}}));
    EXPECT_EQ(stores.open("sel_name")->data(), json({{"name", "Player"}}));

    // The same kinds of change as above, this time flushed, so they last.
    levels->remove("sound");
    EXPECT_FALSE(levels->has("sound"));
    // Reading a missing key gives a JSON null, so has is what tells it from a stored null.
    EXPECT_EQ(levels->get("sound"), json());
    ASSERT_TRUE(levels->flush());
    stores.open("sel_name")->clear();
    ASSERT_TRUE(stores.open("sel_name")->flush());
  }
  rt::LocalStores stores(dir.path());
  EXPECT_EQ(stores.open("32234")->data(), json({{"completedLevels", 4}}));
  // A store flushed while empty reads back as an empty object, the same as one that was never
  // written.
  EXPECT_EQ(stores.open("sel_name")->data(), json::object());
}

TEST(LocalStore, FlushAllWritesEveryOpenedStore) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    stores.open("32234")->set("completedLevels", 2);
    stores.open(".zamtrans")->set("zam", true);
    // Neither store is flushed by itself, so both values depend on this call.
    EXPECT_TRUE(stores.flushAll());
  }
  rt::LocalStores stores(dir.path());
  EXPECT_EQ(stores.open("32234")->get("completedLevels"), 2);
  EXPECT_EQ(stores.open(".zamtrans")->get("zam"), true);
}

TEST(LocalStore, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    rt::LocalStore* store = stores.open("32234");
    // The byte FF cannot occur in UTF-8. The JSON library throws on such text by default when it
    // writes it out, so the store has to ask for replacement to save the rest.
    store->set("name", std::string("ab\xff"));
    store->set("other", 7);
    std::string log = stderrOf([&] { EXPECT_TRUE(store->flush()); });
    EXPECT_NE(log.find("UTF-8"), std::string::npos) << log;
  }
  rt::LocalStores stores(dir.path());
  // The bad byte has become U+FFFD, which is EF BF BD in UTF-8, and the good bytes before it are
  // kept.
  EXPECT_EQ(stores.open("32234")->get("name"), "ab\xef\xbf\xbd");
  EXPECT_EQ(stores.open("32234")->get("other"), 7);
}

TEST(LocalStore, AStoredValueThatIsNotJsonReadsAsAbsentAndTheRestLoads) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    stores.open("32234")->set("completedLevels", 6);
    ASSERT_TRUE(stores.open("32234")->flush());
  }
  // Added after the stores have closed the file. None of the four texts parses as JSON: a broken
  // object, an array without its end, nothing at all, and a word without quotes.
  runSql(dir.file(),
         "INSERT INTO entries VALUES ('32234', 'broken', '{not json');"
         "INSERT INTO entries VALUES ('32234', 'truncated', '[1, 2');"
         "INSERT INTO entries VALUES ('32234', 'blank', '');"
         "INSERT INTO entries VALUES ('32234', 'bare word', 'Player');");

  rt::LocalStores stores(dir.path());
  rt::LocalStore* store = nullptr;
  std::string log = stderrOf([&] { store = stores.open("32234"); });
  EXPECT_EQ(store->data(), json({{"completedLevels", 6}}));
  // Each skipped entry is named in the log by its key, in quotes, so one general warning would not
  // do.
  for (const char* key : {"'broken'", "'truncated'", "'blank'", "'bare word'"}) {
    EXPECT_NE(log.find(key), std::string::npos) << key << " in " << log;
  }
  // What reads as absent is absent: the next flush leaves the store as it was read.
  EXPECT_TRUE(store->flush());
  rt::LocalStores reopened(dir.path());
  EXPECT_EQ(reopened.open("32234")->data(), json({{"completedLevels", 6}}));
}

TEST(LocalStore, AStoreThatCannotBeReadCompletelyIsNotWrittenOver) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    // 400 values of 50 characters spread over many pages, so damage to one page loses some rows
    // and leaves others readable.
    for (int i = 0; i < 400; ++i) stores.open("32234")->set("key" + std::to_string(i), std::string(50, 'v'));
    ASSERT_TRUE(stores.open("32234")->flush());
  }
  // Damage the last page of the file, which holds some of the rows but not the table's description.
  std::string bytes = readBytes(dir.file());
  // SQLite's usual page size. The damage is meant to cover exactly one page at the end of the
  // file.
  const std::size_t page = 4096;
  // With at least four pages the last one is far from the first, where SQLite keeps the list of
  // tables.
  ASSERT_GE(bytes.size(), 4 * page);
  std::fill(bytes.end() - page, bytes.end(), '\xa5');
  // The temporary stream is closed at the end of this statement, so the damaged bytes are in the
  // file before it is opened below.
  std::ofstream(dir.file(), std::ios::binary | std::ios::trunc) << bytes;

  rt::LocalStores stores(dir.path());
  rt::LocalStore* store = nullptr;
  std::string openLog = stderrOf([&] { store = stores.open("32234"); });
  EXPECT_NE(openLog.find("could not be read completely"), std::string::npos) << openLog;
  // The rows that could be read are still offered to the program.
  EXPECT_LT(store->data().size(), 400u);
  store->set("completedLevels", 1);
  // Writing a partly read store would lose for good the rows that were not read, so the flush is
  // refused. The new value stays in memory and the file stays the same byte for byte.
  std::string flushLog = stderrOf([&] { EXPECT_FALSE(store->flush()); });
  EXPECT_NE(flushLog.find("not written"), std::string::npos) << flushLog;
  EXPECT_EQ(store->get("completedLevels"), 1);
  EXPECT_EQ(readBytes(dir.file()), bytes);
}

namespace {

// One way to make the file unusable. The function is a plain pointer, so the lambdas in the table
// cannot capture anything.
struct UnusableFile {
  const char* what;
  // Makes directory/stores.sqlite unusable; returns the directory to hand to LocalStores.
  fs::path (*prepare)(const fs::path& root);
};

}  // namespace

TEST(LocalStore, WhenTheFileCannotBeUsedStoresWorkInMemoryAndFlushFails) {
  const UnusableFile cases[] = {
      {"the file's path is a directory",
       [](const fs::path& root) {
         // SQLite cannot open a directory as a database.
         fs::create_directories(root / FILE_NAME);
         return root;
       }},
      {"the directory cannot be created",
       [](const fs::path& root) {
         // A plain file stands where a parent directory would have to be, so the folder below it
         // cannot be made.
         std::ofstream(root / "plain file") << "in the way";
         return root / "plain file" / "data";
       }},
  };
  for (const UnusableFile& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory root;
    fs::path directory = c.prepare(root.path());
    // Empty in both cases, as there is no regular file at this path. The comparison at the end
    // therefore shows that none was made there.
    std::string before = readBytes(root.file());

    // Held by pointer so that the constructor can run inside the capture while the stores live on
    // after it.
    std::unique_ptr<rt::LocalStores> stores;
    std::string openLog = stderrOf([&] { stores = std::make_unique<rt::LocalStores>(directory); });
    EXPECT_NE(openLog.find("cannot be opened"), std::string::npos) << openLog;
    EXPECT_NE(openLog.find(FILE_NAME), std::string::npos) << openLog;

    rt::LocalStore* store = stores->open("32234");
    // A missing file does not cost the program its store; the values work as usual and just the
    // flush reports the failure.
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->data(), json::object());
    store->set("completedLevels", 2);
    std::string flushLog = stderrOf([&] {
      EXPECT_FALSE(store->flush());
      EXPECT_FALSE(stores->flushAll());
    });
    EXPECT_NE(flushLog.find("store '32234' not written"), std::string::npos) << flushLog;
    EXPECT_EQ(store->get("completedLevels"), 2);
    EXPECT_EQ(readBytes(root.file()), before);
  }
}

namespace {

// One way to damage the file. The function gets a path where nothing exists yet and must leave a
// file with some content there, which the test checks.
struct DamagedFile {
  const char* what;
  void (*damage)(const fs::path& file);
};

// The stores are local, so the file is written and closed on return and can be damaged right
// after.
void writeStore(const fs::path& directory, const json& values) {
  rt::LocalStores stores(directory);
  rt::LocalStore* store = stores.open("32234");
  for (const auto& [key, value] : values.items()) store->set(key, value);
  ASSERT_TRUE(store->flush());
}

}  // namespace

TEST(LocalStore, ADamagedFileIsKeptAsideAndProgressIsSavedAgainInTheNextSession) {
  const DamagedFile cases[] = {
      {"the file is not a database",
       [](const fs::path& file) { std::ofstream(file) << std::string(3000, 'x') << "\nnot a database\n"; }},
      {"its table list is overwritten",
       [](const fs::path& file) {
         writeStore(file.parent_path(), {{"completedLevels", 7}});
         // Opened for both reading and writing so that the rest of the file is kept; opening for
         // writing alone would empty it.
         std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
         // The first 100 bytes of an SQLite file are its header, and the list of tables starts
         // right behind them. The file thus still passes for a database, but its tables cannot be
         // found.
         out.seekp(100);
         out << std::string(1000, '\xA5');
       }},
      {"it holds another program's table of that name",
       [](const fs::path& file) {
         // A sound database this time, but its entries table has two columns named a and b, so it
         // cannot hold the stores' rows.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db, "CREATE TABLE entries (a, b); INSERT INTO entries VALUES (1, 2);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    c.damage(dir.file());
    const std::string damaged = readBytes(dir.file());
    ASSERT_FALSE(damaged.empty());

    std::string log = stderrOf([&] {
      rt::LocalStores stores(dir.path());
      rt::LocalStore* store = stores.open("32234");
      EXPECT_EQ(store->data(), json::object());
      store->set("completedLevels", 3);
      // Saving works at once in a new file, within the same session that found the damage.
      EXPECT_TRUE(store->flush());
    });
    const fs::path aside = dir.path() / "stores.sqlite.damaged";
    EXPECT_NE(log.find("the saved progress in " + dir.file().string() + " is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("it was kept as " + aside.string()), std::string::npos) << log;
    // This is the other way out, used when no file can be opened; a damaged file must not end
    // there.
    EXPECT_EQ(log.find("in memory only"), std::string::npos) << log;
    // The old file was moved without any change, so whatever can still be recovered from it is
    // there.
    EXPECT_EQ(readBytes(aside), damaged);

    // The next session reads what this one saved, and finds nothing to move.
    std::string next = stderrOf([&] {
      rt::LocalStores stores(dir.path());
      EXPECT_EQ(stores.open("32234")->get("completedLevels"), 3);
    });
    // An empty log means the replacement file was accepted and not taken for damaged again.
    EXPECT_EQ(next, "");
  }
}

TEST(LocalStore, ASecondDamagedFileIsKeptBesideTheFirst) {
  TempDirectory dir;
  for (const char* text : {"first damage", "second damage"}) {
    // In the second round this overwrites the good file that the first round left, so there is new
    // damage to move while the first copy still stands.
    std::ofstream(dir.file(), std::ios::trunc) << std::string(2000, 'x') << text;
    // The log is captured just to keep it out of the test's output.
    stderrOf([&] {
      rt::LocalStores stores(dir.path());
      EXPECT_TRUE(stores.open("32234")->flush());
    });
  }
  EXPECT_EQ(readBytes(dir.path() / "stores.sqlite.damaged"), std::string(2000, 'x') + "first damage");
  // The second copy gets a number instead of replacing the first.
  EXPECT_EQ(readBytes(dir.path() / "stores.sqlite.damaged-2"), std::string(2000, 'x') + "second damage");
}

namespace {

// Runs in a forked child, whose exit status tells what happened: 0 the flush failed and the values
// stayed in memory, 1 the flush reported success, 2 the values were lost, 3 the test itself threw.
[[noreturn]] void flushBeyondTheFileSizeLimit(const TempDirectory& dir, const std::string& big) {
  // Nothing may be thrown out of the child, or it would carry on with its own copy of the test
  // run. The signal is ignored because going beyond the size limit would otherwise kill the
  // process; ignored, the write fails with an error that SQLite can report.
  try {
    ::signal(SIGXFSZ, SIG_IGN);
    rt::LocalStores stores(dir.path());
    rt::LocalStore* store = stores.open("32234");
    store->set("completedLevels", 5);
    store->set("big", big);
    // The file may not grow past its present size: writes beyond it fail as on a full disk.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers just the soft limit, and in this process alone, which is why the test needs a child.
    // The file is already open and holds the earlier flushes at this point.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(dir.file()));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool flushed = store->flush();
    // Looked at after the failed flush: both new values must still be in memory, although neither
    // is in the file.
    bool kept = store->get("big") == big && store->get("completedLevels") == 5;
    ::_exit(flushed ? 1 : kept ? 0 : 2);
  } catch (...) {
    ::_exit(3);
  }
}

}  // namespace

TEST(LocalStore, AFlushThatRunsOutOfSpaceLeavesTheFileAtThePreviousFlushAndKeepsTheValues) {
  TempDirectory dir;
  {
    rt::LocalStores stores(dir.path());
    stores.open("32234")->set("completedLevels", 4);
    ASSERT_TRUE(stores.open("32234")->flush());
    // Room in the file for the journal of a small change, so that the big value is what fails.
    stores.open("sel_name")->set("name", std::string(64 * 1024, 'n'));
    ASSERT_TRUE(stores.open("sel_name")->flush());
  }
  // 1 MiB, far more than the 64 KiB of names that set the size of the file.
  const std::string big(1 << 20, 'x');
  int logPipe[2];
  ASSERT_EQ(::pipe(logPipe), 0);
  // Forked while no store is open here, because an SQLite connection must not be carried across a
  // fork. In the child the guard holds 0 and does nothing.
  ChildGuard child{::fork()};
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    ::dup2(logPipe[1], STDERR_FILENO);
    flushBeyondTheFileSizeLimit(dir, big);
  }
  ::close(logPipe[1]);
  // The child is waited for before its log is read, so the log has to fit in the pipe's buffer;
  // the child would otherwise block on writing while this waits.
  int status = child.wait();
  char buffer[4096];
  std::string log;
  // Ends when no process holds the writing side any more, which is why the parent closed its own
  // copy above.
  for (ssize_t n; (n = ::read(logPipe[0], buffer, sizeof buffer)) > 0;) log.append(buffer, n);
  ::close(logPipe[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(log.find("store '32234' not written"), std::string::npos) << log;

  EXPECT_EQ(integrityOf(dir.file()), "ok");
  rt::LocalStores stores(dir.path());
  rt::LocalStore* store = stores.open("32234");
  // The child had set 5, yet the file says 4: a flush is written whole or not at all.
  EXPECT_EQ(store->data(), json({{"completedLevels", 4}}));
  store->set("big", big);
  // The same big value goes in without the limit, so the failed flush left the file in working
  // order.
  EXPECT_TRUE(store->flush());
}

namespace {

const char* CRASH_STORE = "32234";
// A counter n gives n % 7 extra keys, so between none and six.
const int EXTRA_KEYS = 7;

// Every flush rewrites the whole store from one counter: how many extra keys there are, their
// values and the padding's length (spreading a flush over several pages) all follow from it.
void fillFromCounter(rt::LocalStore& store, std::int64_t n) {
  // Without clearing, keys of the previous counter would stay: 6 has six extra keys and 7 has
  // none.
  store.clear();
  store.set("counter", n);
  store.set("double", 2 * n);
  store.set("text", "n" + std::to_string(n));
  for (int i = 0; i < n % EXTRA_KEYS; ++i) store.set("extra" + std::to_string(i), n);
  // The length steps through 3000, 5000, 7000, 9000 and 11000. A counter of 8, for example, gives
  // one extra key and a padding of 9000.
  store.set("padding", std::string(static_cast<std::size_t>(3000 + (n % 5) * 2000), 'p'));
}

// Takes the counter found in the store and works out everything else from it again, so a mix of
// two flushes cannot match. A failed assertion returns from here only, so the caller has to check
// for it.
void expectOneCompletedFlush(const rt::LocalStore& store) {
  ASSERT_TRUE(store.get("counter").is_number_integer()) << store.data().dump().substr(0, 200);
  std::int64_t n = store.get("counter").get<std::int64_t>();
  json expected = json::object();
  expected["counter"] = n;
  expected["double"] = 2 * n;
  expected["text"] = "n" + std::to_string(n);
  for (int i = 0; i < n % EXTRA_KEYS; ++i) expected["extra" + std::to_string(i)] = n;
  expected["padding"] = std::string(static_cast<std::size_t>(3000 + (n % 5) * 2000), 'p');
  EXPECT_EQ(store.data(), expected) << "counter " << n;
}

// Runs in the forked child until it is killed; it opens the file itself, as a new run of the app would.
[[noreturn]] void flushUntilKilled(const fs::path& directory, int readyFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Exceptions end in an exit code, so the child does not run on into the rest of the tests. The
  // request above has the system kill the child if its parent dies first.
  try {
    rt::LocalStores stores(directory);
    rt::LocalStore* store = stores.open(CRASH_STORE);
    // Goes on from the last flush found in the file, or from 0 when the first round finds none.
    std::int64_t n = store->get("counter").is_number_integer() ? store->get("counter").get<std::int64_t>() : 0;
    // The bound is far beyond what the kill leaves time for, but ends the child if no kill comes.
    for (int round = 0; round < 1000000; ++round) {
      fillFromCounter(*store, ++n);
      if (!store->flush()) ::_exit(3);
      // Tells the parent, once, that a flush has been completed. Sent any earlier, a quick kill
      // could leave nothing new to check.
      if (round == 0 && ::write(readyFd, "r", 1) != 1) ::_exit(4);
    }
  } catch (...) {
    ::_exit(5);
  }
  ::_exit(0);
}

}  // namespace

TEST(LocalStore, AProcessKilledWhileFlushingLeavesTheStoreAtOneCompletedFlush) {
  TempDirectory dir;
  std::mt19937 random(std::random_device{}());
  // Between 0.5 and 40 ms, so that the kills land at different points of a flush.
  std::uniform_int_distribution<int> killAfterUs(500, 40000);
  std::int64_t previous = 0;
  // All rounds use one file, so each child starts from what the killed one before it left.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // No store is open in the parent at this point: those of the previous round closed at its end.
    ChildGuard child{::fork()};
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      ::close(ready[0]);
      flushUntilKilled(dir.path(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its writing side, so if the child dies early this returns 0 instead of
    // waiting for ever.
    ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 1) << "the child stopped before its first flush";
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
    ::kill(child.pid, SIGKILL);
    // The child has to be gone before the file is opened here, so that its locks are released.
    int status = child.wait();
    // A child that ended by itself, with one of its exit codes, was not interrupted and fails the
    // round.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // The first to read the file after the kill, so SQLite undoes an interrupted write here, if
    // there was one.
    EXPECT_EQ(integrityOf(dir.file()), "ok");
    rt::LocalStores stores(dir.path());
    rt::LocalStore* store = stores.open(CRASH_STORE);
    // The helper's fatal failures do not stop this test by themselves; wrapped like this, they do.
    ASSERT_NO_FATAL_FAILURE(expectOneCompletedFlush(*store));
    // The child went on from the last flush it found and announced itself only after one more.
    std::int64_t counter = store->get("counter").get<std::int64_t>();
    EXPECT_GT(counter, previous);
    previous = counter;
  }
}

namespace {

// The environment as a test found it, put back however it ends.
class SavedEnvironment {
public:
  explicit SavedEnvironment(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      // The value is copied because the pointer from getenv may not survive a later setenv. An
      // empty optional marks a variable that was not set, which is different from one set to
      // nothing.
      saved_.emplace_back(std::move(name), value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  // An empty optional removes the variable, so a case can ask for "not set".
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataDirectory, FollowsTheXdgRuleIgnoringARelativeValueAndSaysWhenNothingOutlastsTheSession) {
  TempDirectory dir;
  const std::string xdg = (dir.path() / "xdg").string(), home = (dir.path() / "home").string(),
                    tmp = (dir.path() / "tmp").string();
  // Only the temporary folder is made beforehand; those under xdg and home do not exist, so the
  // runtime has to create them itself.
  fs::create_directories(tmp);
  const std::optional<std::string> unset;
  const std::string ignored = "XDG_DATA_HOME (relative) is not an absolute path, so it is ignored";
  const std::string lost = "neither XDG_DATA_HOME nor HOME is set: progress is kept in " + tmp +
                           "/com.example.app and will not survive a restart";
  struct Case {
    // The two environment values to set, then the folder expected from them and the exact
    // warnings, in order. The last case gets two: first the ignored value, then the loss on
    // restart.
    const char* what;
    std::optional<std::string> xdg, home;
    fs::path folder;
    std::vector<std::string> warnings;
  } cases[] = {
      {"an absolute XDG_DATA_HOME", xdg, home, fs::path(xdg) / "com.example.app", {}},
      {"a relative XDG_DATA_HOME", std::string("relative"), home, fs::path(home) / ".local" / "share" / "com.example.app",
       {ignored}},
      {"HOME alone", unset, home, fs::path(home) / ".local" / "share" / "com.example.app", {}},
      {"neither", unset, unset, fs::path(tmp) / "com.example.app", {lost}},
      {"a relative XDG_DATA_HOME and no HOME", std::string("relative"), unset, fs::path(tmp) / "com.example.app",
       {ignored, lost}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made before the first change and inside the loop, so each case starts from the original
    // environment.
    SavedEnvironment saved({"XDG_DATA_HOME", "HOME", "TMPDIR"});
    SavedEnvironment::set("XDG_DATA_HOME", c.xdg);
    SavedEnvironment::set("HOME", c.home);
    SavedEnvironment::set("TMPDIR", tmp);
    std::vector<std::string> warnings;
    rt::RuntimeOptions options;
    options.applicationId = "com.example.app";
    // Keeps the warnings alone. The text is a view, so it is copied into a string.
    options.logSink = [&](rt::LogLevel level, std::string_view, std::string_view text) {
      if (level == rt::LogLevel::Warning) warnings.emplace_back(text);
    };
    {
      // Destroyed before the warnings are compared, so one given while shutting down would count
      // as well, and the list that the sink refers to outlives the runtime.
      rt::Runtime runtime(options);
      EXPECT_EQ(runtime.dataDirectory(), c.folder);
      // The folder is not just named but already made when the runtime is up.
      EXPECT_TRUE(fs::is_directory(c.folder));
    }
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_FALSE(fs::exists("relative")) << "nothing is made against the current folder";
  }
}

}  // namespace
