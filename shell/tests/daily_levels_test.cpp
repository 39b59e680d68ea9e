/*
 * Runs the daily-level updater against a loopback server and checks what it leaves in the storage
 * folder, the log and on the screen. A test fills the storage folder and the stub's listing first,
 * then starts the updater and turns frames until its completion callback has run. Each taken file
 * has its listed version beside it in a ".md5" marker, and a downloaded code module also has its
 * signature in a ".sig" file. Later tests call the module choice, the load check and the atomic
 * write directly, and the last one kills a second process in the middle of a download.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BackendStub.h"
#include "HubFixture.h"
#include "assets/FileStorage.h"
#include "core/AppFiles.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "rt/display/Stage.h"
#include "rt/testing/Harness.h"
#include "rt/testing/StubServer.h"

using shell::ALSettings;
using shell::DailyLevelUpdater;
using shell::DownloadedFiles;
using rt::testing::StubReply;
using rt::testing::StubServer;

namespace fs = std::filesystem;

namespace {

// Names the variable that turns the child test below into a real run. Its value is the storage
// folder and the server's address with a bar between them.
constexpr const char* CHILD_ENV = "LUMVAR_DAILY_LEVELS_CHILD";

// A file that does not exist reads as an empty string, so tests that care about absence ask
// fs::exists instead.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the file is
// complete before the next line runs. An existing file is overwritten.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// libsodium writes a closing zero byte, so the buffer has one place more than the digits need and
// loses it again: 32 bytes need 65 places and give 64 digits.
std::string hex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

// A signing key made for the test run; only its public half goes into the settings.
struct TestKey {
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  TestKey() {
    // sodium_init() returns 1 when the library is already initialised, which is fine for the
    // second key of a test; only a negative result is a failure. It has to come before the key
    // pair is made.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey, secretKey);
  }
  std::string publicHex() const { return hex(publicKey, sizeof publicKey); }
  // Signs the raw bytes and returns the signature apart from them as hex, the form in which the
  // listing's "sig" attribute and the stored ".sig" file carry it.
  std::string sign(const std::string& bytes) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secretKey);
    return hex(signature, sizeof signature);
  }
};

// One entry of the server's list. An empty size or signature means that the attribute is left out
// of the XML, not that it is sent empty.
struct Listed {
  std::string name;
  std::string md5;
  std::string size = "";
  std::string sig = "";
};

std::string listing(const std::vector<Listed>& files) {
  std::string xml = "<files>";
  for (const Listed& f : files) {
    xml += "<file name=\"" + f.name + "\" md5=\"" + f.md5 + "\"";
    if (!f.size.empty()) xml += " size=\"" + f.size + "\"";
    if (!f.sig.empty()) xml += " sig=\"" + f.sig + "\"";
    xml += "/>";
  }
  return xml + "</files>";
}

// A headless runtime with the daily-level settings pointing at a loopback stub; the storage folder is
// the runtime's data directory. One per test.
class DailyFixture {
public:
  // Each extra pair becomes one more text element of the descriptor, the same way the server's
  // address is passed under "sdb"; tests use this to supply the signing key.
  explicit DailyFixture(std::vector<std::pair<std::string, std::string>> extra = {},
                        rt::RuntimeOptions options = {})
      : harness(600, 1024, std::move(options)) {
    std::string xml = "<application><id>com.quorvel.hub</id><description><text lang=\"sdb\">" + backend.statisticsBase() +
                      "</text>";
    for (const auto& [key, value] : extra) xml += "<text lang=\"" + key + "\">" + value + "</text>";
    ALSettings::loadXML(xml + "</description></application>");
    // Starts from an empty set of services, so a test that needs file storage has to add it
    // itself.
    shell::ShellServices::install(shell::ShellServices{});
  }
  ~DailyFixture() {
    // The updater goes first, while the stage it was given and the installed services are still
    // there.
    updater.reset();
    shell::ShellServices::resetAll();
  }

  fs::path storage() const { return shell::AppFiles::storageDirectory(); }
  std::string listingPath() const { return shell::testing::BackendStub::dailyLevelPath("tzm"); }
  // The XML is built now and moved into the handler, so the list passed in may be a temporary.
  void serveListing(const std::vector<Listed>& files) {
    backend.endpoint(listingPath(), [xml = listing(files)](const rt::testing::StubRequest&) { return StubReply{200, xml}; });
  }
  // The name is appended to the listing's path as it is and has to be written the way the request
  // will carry it, percent-encoded where needed. Every request for it gets the same reply.
  void serveFile(const std::string& name, StubReply reply) {
    backend.endpoint(listingPath() + name, [reply](const rt::testing::StubRequest&) { return reply; });
  }

  // May be called again for a second run, but the counter and the log are not cleared, so the end
  // of that run shows as completions reaching 2. Messages with a level other than 0 are kept with
  // "error: " in front.
  void start() {
    updater = std::make_unique<DailyLevelUpdater>(
        harness.stage(), "tzm", [this] { ++completions; },
        [this](const std::string& text, int level) { logs.push_back((level ? "error: " : "") + text); });
  }
  // Frames until the run has completed; the stub answers in real time, so this waits in real time too.
  bool runToEnd() {
    // Holds at once if an earlier run has already completed, so a second run has to be waited for
    // with a condition of its own.
    return harness.advanceUntilAnswered([this] { return completions > 0; });
  }
  // Compares the path without the query, which differs between downloads.
  std::size_t requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : backend.requests())
      if (r.path == path) ++n;
    return n;
  }

  shell::testing::BackendStub backend;  // declared first: the runtime (the client) goes before the server
  rt::testing::Harness harness;
  std::unique_ptr<DailyLevelUpdater> updater;
  int completions = 0;
  std::vector<std::string> logs;
};

TEST(DailyLevelsTest, nothingToDoEndsAtOnceWithTheScreenGone) {
  for (bool allCurrent : {false, true}) {
    SCOPED_TRACE(allCurrent ? "every file current" : "no files");
    DailyFixture fixture;
    if (allCurrent) {
      // The stored bytes and the marker disagree on purpose. The file must count as current
      // because of its marker alone, and its bytes must stay "old".
      writeFile(fixture.storage() / "level1.xml", "old");
      writeFile(fixture.storage() / "level1.xml.md5", shell::testing::BackendStub::versionOf("new"));
      fixture.serveListing({{"level1.xml", shell::testing::BackendStub::versionOf("new")}});
    } else {
      fixture.serveListing({});
    }
    fixture.start();
    // The screen is up as soon as the constructor returns, before any frame, even when there turns
    // out to be nothing to fetch.
    EXPECT_TRUE(fixture.updater->screen()->onStage());
    EXPECT_EQ(fixture.completions, 0) << "never inside the constructor";
    ASSERT_TRUE(fixture.runToEnd());
    EXPECT_EQ(fixture.completions, 1);
    EXPECT_FALSE(fixture.updater->screen()->onStage());
    // The listing is the single request; neither case has a file to download.
    EXPECT_EQ(fixture.backend.requestCount(), 1u);
    // A few more frames would show a completion that is reported twice.
    fixture.harness.advanceFrames(5);
    EXPECT_EQ(fixture.completions, 1);
    if (allCurrent) EXPECT_EQ(readFile(fixture.storage() / "level1.xml"), "old");
  }
}

TEST(DailyLevelsTest, aFailingListingEndsTheRunAndSaysSoOnce) {
  struct Case {
    StubReply reply;
    std::string line;
  } cases[] = {
      {StubReply{500, "oops"}, "Daily levels: the list of new levels could not be fetched; playing with the levels already here."},
      {StubReply{200, "not xml <"}, "Daily levels: the list of new levels could not be read; playing with the levels already here."},
  };
  for (const Case& c : cases) {
    DailyFixture fixture;
    // Replaces the listing itself by the failing reply, so no file names ever reach the updater.
    fixture.backend.endpoint(fixture.listingPath(), [reply = c.reply](const rt::testing::StubRequest&) { return reply; });
    fixture.start();
    ASSERT_TRUE(fixture.runToEnd());
    EXPECT_EQ(fixture.completions, 1);
    // Comparing the whole log proves that the line comes once, with nothing beside it, and without
    // the "error: " prefix.
    EXPECT_EQ(fixture.logs, (std::vector<std::string>{c.line}));
    EXPECT_FALSE(fixture.updater->screen()->onStage());
  }
}

TEST(DailyLevelsTest, theListedVersionTextBecomesTheMarkerAndAFailedFileKeepsItsOldCopy) {
  DailyFixture fixture;
  const std::string labelled = "<level id=\"25\"/>";
  const std::string hashed = "<level id=\"26\"/>";
  // The same version in the other letter case is another version: the comparison is exact.
  writeFile(fixture.storage() / "labelled.xml", "old labelled");
  // Differs from the listed "v20270103" in the first letter alone, so the file has to be fetched
  // again.
  writeFile(fixture.storage() / "labelled.xml.md5", "V20270103");
  writeFile(fixture.storage() / "bad.xml", "old bad");
  writeFile(fixture.storage() / "bad.xml.md5", "v1");
  // The version is text, never compared with the bytes: a label and an MD5 of other bytes are both taken.
  fixture.serveListing({{"labelled.xml", "v20270103", "16"},
                        {"hashed.xml", "0123456789abcdef0123456789abcdef"},
                        {"bad.xml", "v2"}});
  fixture.serveFile("labelled.xml", StubReply{200, labelled});
  fixture.serveFile("hashed.xml", StubReply{200, hashed});
  fixture.serveFile("bad.xml", StubReply{500, "oops", {}, 50});
  fixture.start();
  ASSERT_TRUE(fixture.runToEnd());
  EXPECT_EQ(fixture.completions, 1);
  EXPECT_EQ(readFile(fixture.storage() / "labelled.xml"), labelled);
  EXPECT_EQ(readFile(fixture.storage() / "labelled.xml.md5"), "v20270103");
  EXPECT_EQ(readFile(fixture.storage() / "hashed.xml"), hashed);
  EXPECT_EQ(readFile(fixture.storage() / "hashed.xml.md5"), "0123456789abcdef0123456789abcdef");
  // The failed download leaves both the old bytes and the old marker. A marker of "v2" here would
  // make the next run take the old file for the new one.
  EXPECT_EQ(readFile(fixture.storage() / "bad.xml"), "old bad");
  EXPECT_EQ(readFile(fixture.storage() / "bad.xml.md5"), "v1");
  ASSERT_EQ(fixture.logs.size(), 1u);
  // Searching backwards from position 0 tests for a prefix; the reason in the brackets is left
  // open, as it depends on how the download failed.
  EXPECT_EQ(fixture.logs[0].rfind("error: The new daily file bad.xml was not taken (", 0), 0u) << fixture.logs[0];
  // Each file was asked for with a fresh query.
  for (const auto& request : fixture.backend.requests())
    if (request.path != fixture.listingPath()) EXPECT_FALSE(request.query.empty());

  // The next run finds every taken file current and fetches only the failed one again.
  fixture.updater.reset();
  const std::size_t before = fixture.backend.requestCount();
  fixture.start();
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return fixture.completions == 2; }));
  // One request for the listing and one for bad.xml. The two other files now carry the listed
  // version as their marker.
  EXPECT_EQ(fixture.backend.requestCount() - before, 2u);
  EXPECT_EQ(fixture.requestsTo(fixture.listingPath() + "bad.xml"), 2u);
  EXPECT_EQ(fixture.requestsTo(fixture.listingPath() + "labelled.xml"), 1u);
}

TEST(DailyLevelsTest, aNameThatAnAddressWouldReadOtherwiseIsFetchedEncodedAndStoredAsListed) {
  DailyFixture fixture;
  // Unencoded, "#" would begin a fragment, "?" a query and "%" an escape, so the request would
  // name another file; the space and the accented letter cannot stand in an address as they are.
  const std::vector<std::string> names = {"day one.xml", "level#2.xml", "why?.xml", "100%.xml", "caf\xc3\xa9.xml"};
  // The stub sees the path as sent: each file is served at its name percent-encoded.
  const std::vector<std::string> encoded = {"day%20one.xml", "level%232.xml", "why%3F.xml", "100%25.xml",
                                            "caf%C3%A9.xml"};
  std::vector<Listed> files;
  for (std::size_t i = 0; i < names.size(); ++i) {
    files.push_back({names[i], "v1"});
    // Each body contains the listed name, so a mix-up between two files would show in the
    // comparison below.
    fixture.serveFile(encoded[i], StubReply{200, "bytes of " + names[i]});
  }
  fixture.serveListing(files);
  fixture.start();
  ASSERT_TRUE(fixture.runToEnd());
  EXPECT_TRUE(fixture.logs.empty()) << fixture.logs[0];
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(fixture.requestsTo(fixture.listingPath() + encoded[i]), 1u);
    // The encoding is for the address alone: the file and its marker are stored under the name as
    // listed.
    EXPECT_EQ(readFile(fixture.storage() / names[i]), "bytes of " + names[i]);
    EXPECT_EQ(readFile(fixture.storage() / (names[i] + ".md5")), "v1");
  }
}

TEST(DailyLevelsTest, listedNamesThatAreNotPlainFileNamesAreRefused) {
  DailyFixture fixture;
  const std::string bytes = "x";
  // These names would leave the storage folder, reach into a subfolder, or stand for a folder
  // itself. The backslash is refused as well, although it is an ordinary character in a Linux file
  // name.
  const std::vector<std::string> names = {"../escape.xml", "sub/level.xml", "sub\\level.xml", "..", "."};
  std::vector<Listed> files;
  for (const std::string& name : names) files.push_back({name, shell::testing::BackendStub::versionOf(bytes)});
  // The empty name joins the same check; its address would be that of the listing itself.
  files.push_back({"", shell::testing::BackendStub::versionOf(bytes)});
  fixture.serveListing(files);
  fixture.start();
  ASSERT_TRUE(fixture.runToEnd());
  EXPECT_EQ(fixture.backend.requestCount(), 1u) << "no refused name is fetched";
  // Six names are listed and six lines are expected: each refusal is reported on its own and does
  // not stop the ones after it.
  EXPECT_EQ(fixture.logs.size(), files.size());
  EXPECT_EQ(fixture.logs[0], "error: The listed daily file '../escape.xml' was refused: it is not a plain file name.");
  // This is where "../escape.xml" would land if it were joined to the storage folder.
  EXPECT_FALSE(fs::exists(fixture.storage().parent_path() / "escape.xml"));
  EXPECT_FALSE(fs::exists(fixture.storage() / "sub"));
}

TEST(DailyLevelsTest, listedNamesOfTheAppsOwnFilesAreRefused) {
  DailyFixture fixture;
  // Besides the app's own data, names ending in ".md5" or ".sig" are refused, because such a
  // download would overwrite the marker or the signature of another file: "level.xml.md5" would
  // decide whether level.xml counts as current.
  const std::vector<std::string> names = {".uniqid", "stores.sqlite", "stores.sqlite-journal", "level.xml.md5",
                                          "game.so.sig"};
  std::vector<Listed> files;
  for (const std::string& name : names) files.push_back({name, shell::testing::BackendStub::versionOf("x")});
  fixture.serveListing(files);
  fixture.start();
  ASSERT_TRUE(fixture.runToEnd());
  EXPECT_EQ(fixture.backend.requestCount(), 1u);
  ASSERT_EQ(fixture.logs.size(), names.size());
  EXPECT_EQ(fixture.logs[1],
            "error: The listed daily file 'stores.sqlite' was refused: the app keeps that name for its own files.");
}

TEST(DailyLevelsTest, aSkipDuringASlowDownloadWritesNothingOfIt) {
  DailyFixture fixture;
  const std::string quick = "quick level", slow = "slow level";
  writeFile(fixture.storage() / "slow.xml", "old slow");
  writeFile(fixture.storage() / "slow.xml.md5", "v1");
  // The size given for slow.xml is the true length of "slow level", 10 bytes, so nothing but the
  // skip can keep it from being taken.
  fixture.serveListing({{"quick.xml", shell::testing::BackendStub::versionOf(quick)}, {"slow.xml", shell::testing::BackendStub::versionOf(slow), "10"}});
  fixture.serveFile("quick.xml", StubReply{200, quick});
  StubReply held{200, slow};
  // The server keeps this reply back until release(), so the download is certain to be open when
  // the button is pressed.
  held.hold = true;
  fixture.serveFile("slow.xml", held);
  fixture.start();
  // With one of two files done the bar stands at one half. Reaching it shows that quick.xml is
  // finished while slow.xml is still waiting.
  ASSERT_TRUE(fixture.harness.advanceUntilAnswered([&] { return fixture.updater->screen()->progress() >= 0.5; }));
  EXPECT_EQ(fixture.completions, 0);
  EXPECT_DOUBLE_EQ(fixture.updater->screen()->progress(), 0.5);
  fixture.harness.writePng("daily-levels.png");

  // The click must complete the run and remove the screen at once; no frame is turned before the
  // checks.
  ASSERT_TRUE(fixture.harness.click("skipButton"));
  EXPECT_EQ(fixture.completions, 1);
  EXPECT_FALSE(fixture.updater->screen()->onStage());
  // The held reply is let go after the skip, and time and frames follow, so that a late answer has
  // every chance to write the file or complete the run again.
  fixture.backend.release();
  fixture.harness.advanceMs(200);
  fixture.harness.advanceFrames(10);
  EXPECT_EQ(fixture.completions, 1);
  // The skip does not undo a file that was already taken.
  EXPECT_EQ(readFile(fixture.storage() / "quick.xml"), quick);
  EXPECT_EQ(readFile(fixture.storage() / "slow.xml"), "old slow");
  EXPECT_EQ(readFile(fixture.storage() / "slow.xml.md5"), "v1");
}

TEST(DailyLevelsTest, aDownloadedCodeModuleIsTakenAndRunOnlyWithAValidSignatureForTheSettingsKey) {
  TestKey key, otherKey;
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the E of ELF would be read as part of it.
  const std::string module = "\x7f" "ELF pretend module bytes";
  struct Case {
    const char* what;
    bool withKeySetting;
    std::string signature;
    bool taken;
    std::string why;
  } cases[] = {
      {"signed for the key", true, key.sign(module), true, ""},
      {"not signed", true, "", false, "it is not signed"},
      {"signed by another key", true, otherKey.sign(module), false, "its signature is not valid"},
      {"signed for bytes that are not these", true, key.sign(module + "x"), false, "its signature is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> settings;
    if (c.withKeySetting) settings.push_back({"dlk", key.publicHex()});
    DailyFixture fixture(settings);
    // The fixture leaves the services empty, and this test needs the file storage as well.
    shell::ShellServices::current().fileStorage = std::make_shared<shell::FileStorageService>();
    fixture.serveListing({{"game2.so", shell::testing::BackendStub::versionOf(module), "", c.signature}});
    fixture.serveFile("game2.so", StubReply{200, module});
    fixture.start();
    ASSERT_TRUE(fixture.runToEnd());
    EXPECT_EQ(fs::exists(fixture.storage() / "game2.so"), c.taken);
    // The marker must be missing together with the module. If it were left behind, the next run
    // would take the refused version for one already stored.
    EXPECT_EQ(fs::exists(fixture.storage() / "game2.so.md5"), c.taken);
    // Chooses between the stored module and the one that came with the app. After a refusal it has
    // to name the packaged one.
    const std::string chosen = DownloadedFiles::modulePath("game2.so");
    if (c.taken) {
      // The signature is kept beside the module as the listing gave it, since the module is
      // checked against it again when it is loaded.
      EXPECT_EQ(readFile(fixture.storage() / "game2.so.sig"), c.signature);
      EXPECT_EQ(chosen, (fixture.storage() / "game2.so").string());
      EXPECT_TRUE(fixture.logs.empty());
    } else {
      EXPECT_EQ(chosen, shell::AppFiles::resolve("game2.so").string());
      EXPECT_EQ(fixture.logs, (std::vector<std::string>{"error: The new daily file game2.so was not taken (" + c.why +
                                                        "); the current one stays."}));
    }
  }
}

TEST(DailyLevelsTest, withoutASigningKeyListedCodeModulesAreNotFetchedAndSaidSoInOneLine) {
  TestKey key;
  DailyFixture fixture;
  // The first module is signed and the second is not; without a key in the settings neither is
  // worth fetching. The level between them shows that the rest of the list is still handled.
  fixture.serveListing({{"game2.so", "v2", "4300000", key.sign("a")}, {"level.xml", "v1"}, {"game3.so", "v3"}});
  fixture.serveFile("level.xml", StubReply{200, "<level/>"});
  fixture.start();
  ASSERT_TRUE(fixture.runToEnd());
  EXPECT_EQ(fixture.requestsTo(fixture.listingPath() + "game2.so"), 0u);
  EXPECT_EQ(fixture.requestsTo(fixture.listingPath() + "game3.so"), 0u);
  EXPECT_EQ(readFile(fixture.storage() / "level.xml"), "<level/>");
  EXPECT_FALSE(fs::exists(fixture.storage() / "game2.so.md5"));
  // Both modules are named in one line, in the order of the listing, instead of one line for each.
  EXPECT_EQ(fixture.logs, (std::vector<std::string>{"error: The new daily games were not fetched (no signing key is "
                                                    "configured for downloaded code): game2.so, game3.so."}));
}

TEST(DailyLevelsTest, aStoredCodeModuleWhoseSignatureNoLongerHoldsIsRefusedAtLoad) {
  TestKey key;
  const std::string module = "module bytes";
  struct Case {
    const char* what;
    std::string bytes;
    // No value means that the ".sig" file is not written at all, which gives a different reason
    // from a signature that does not match.
    std::optional<std::string> signature;
    std::string why;
  } cases[] = {
      {"changed after it was stored", module + "!", key.sign(module), "its signature is not valid"},
      {"its signature gone", module, std::nullopt, "it has no signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No update is run here: the files are put straight into storage, as if an earlier run had
    // taken them, and just the choice at load time is tested.
    DailyFixture fixture({{"dlk", key.publicHex()}});
    shell::ShellServices::current().fileStorage = std::make_shared<shell::FileStorageService>();
    writeFile(fixture.storage() / "game2.so", c.bytes);
    if (c.signature) writeFile(fixture.storage() / "game2.so.sig", *c.signature);
    std::vector<std::string> lines;
    const std::string chosen =
        DownloadedFiles::modulePath("game2.so", [&](const std::string& text, int) { lines.push_back(text); });
    // A refused module is not an error for the caller, who receives the path of the packaged
    // module and one line that says why.
    EXPECT_EQ(chosen, shell::AppFiles::resolve("game2.so").string());
    EXPECT_EQ(lines, (std::vector<std::string>{"The downloaded game game2.so was not used (" + c.why +
                                               "); playing the one that came with the app."}));
  }
}

TEST(DailyLevelsTest, aStoredCodeModuleIsCheckedAgainOnTheBytesItIsLoadedFrom) {
  TestKey key;
  const std::string module = "module bytes";
  DailyFixture fixture({{"dlk", key.publicHex()}});
  shell::ShellServices::current().fileStorage = std::make_shared<shell::FileStorageService>();
  writeFile(fixture.storage() / "game2.so", module);
  writeFile(fixture.storage() / "game2.so.sig", key.sign(module));
  const std::string chosen = DownloadedFiles::modulePath("game2.so");
  ASSERT_EQ(chosen, (fixture.storage() / "game2.so").string());
  // Returns a function to call with the bytes that are about to be loaded. It is empty for files
  // that need no check, which is why it is tested before use.
  const auto check = DownloadedFiles::loadCheck(chosen);
  ASSERT_TRUE(check);
  // The span refers to the string's own memory. A temporary such as module + "!" lives until the
  // end of the whole expression, which is long enough for the check.
  auto span = [](const std::string& text) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  // An empty answer means the bytes are accepted; otherwise the answer is the reason for the
  // refusal.
  EXPECT_EQ(check(span(module)), "");
  // Changed after it was chosen: the bytes that would run are refused.
  EXPECT_EQ(check(span(module + "!")), "its signature is not valid");
  // The check reads the signature each time it is called, so removing the file after the function
  // was made still changes its answer.
  fs::remove(fixture.storage() / "game2.so.sig");
  EXPECT_EQ(check(span(module)), "it has no signature");
  // The packaged module and files that are not code are not checked.
  EXPECT_FALSE(DownloadedFiles::loadCheck(shell::AppFiles::resolve("game2.so").string()));
  // The file does not even exist: its name is enough to settle that it is not code.
  EXPECT_FALSE(DownloadedFiles::loadCheck((fixture.storage() / "level.xml").string()));
}

TEST(DailyLevelsTest, aWriteKilledHalfwayLeavesTheOldFileWhole) {
  DailyFixture fixture;
  const fs::path file = fixture.storage() / "level.xml";
  writeFile(file, "old");
  // What a process killed inside the write leaves behind: a temporary beside the file.
  writeFile(fixture.storage() / ".level.xml.part123", "half of the n");
  EXPECT_EQ(readFile(file), "old");
  // Success is an empty string and failure is a message. The leftover temporary from above must
  // not get in the way of the new write.
  EXPECT_EQ(DownloadedFiles::writeAtomically(file, "new level"), "");
  EXPECT_EQ(readFile(file), "new level");
  // The parent folder does not exist, so not even a temporary can be created, and the failure has
  // to come back as text.
  EXPECT_EQ(DownloadedFiles::writeAtomically(fixture.storage() / "missing" / "x", "y").rfind("cannot create", 0), 0u);
}

TEST(DailyLevelsTest, aRunStartsByRemovingTheTemporariesOfWritesThatWereKilledAndNothingElse) {
  DailyFixture fixture;
  fixture.serveListing({});
  // A temporary is a dot, the file's name, ".part" and digits. The last example belongs to a file
  // whose own name ends in ".part".
  const std::vector<std::string> temporaries = {".level.xml.part123", ".game.so.part4294967295", ".a.part.part7"};
  // Near misses that have to stay: one lacks the leading dot, one the digits, one has letters
  // after ".part", and ".part12" has no file name in front.
  const std::vector<std::string> kept = {".uniqid", "level.xml.part123", ".level.xml.part", ".level.xml.partial1",
                                         ".part12", "level.xml", "level.xml.md5"};
  for (const auto& name : temporaries) writeFile(fixture.storage() / name, std::string(1000, 'x'));
  for (const auto& name : kept) writeFile(fixture.storage() / name, "mine");
  // A folder whose name fits the pattern is not a temporary and must stay too.
  fs::create_directories(fixture.storage() / ".folder.part5");
  fixture.start();
  // Checked before any frame is turned, so the removal has to happen while the updater is being
  // constructed.
  for (const auto& name : temporaries) EXPECT_FALSE(fs::exists(fixture.storage() / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(readFile(fixture.storage() / name), "mine") << name;
  EXPECT_TRUE(fs::is_directory(fixture.storage() / ".folder.part5"));
  // Three is the number of temporaries above; the folder is not counted.
  EXPECT_TRUE(fixture.harness.logged("removed 3 unfinished download(s) of an earlier run"));
  ASSERT_TRUE(fixture.runToEnd());
}

// The run a killed process is: started by the test below with its storage folder and server.
TEST(DailyLevelsChild, runsAnUpdateUntilKilled) {
  // In an ordinary run of the tests the variable is not set and this test is skipped, since it
  // would otherwise never return.
  const char* setup = std::getenv(CHILD_ENV);
  if (!setup) GTEST_SKIP() << "run by aProcessKilledDuringADownloadLeavesTheOldCopyInUse";
  const std::string text = setup;
  // The split is at the first bar, so the storage folder's path must not contain one. Everything
  // after it is the server's address.
  const auto bar = text.find('|');
  rt::RuntimeOptions options;
  // The data directory is the storage folder the parent has filled, and it has to be set before
  // the runtime is created.
  options.dataDirectory = text.substr(0, bar);
  rt::testing::Harness harness(600, 1024, options);
  ALSettings::loadXML("<application><id>x</id><description><text lang=\"sdb\">" + text.substr(bar + 1) +
                      "</text></description></application>");
  // If the update completes after all, the process ends with code 3 instead of waiting for the
  // signal, and the parent sees that it was not killed.
  DailyLevelUpdater updater(harness.stage(), "tzm", [] { std::_Exit(3); });
  for (;;) harness.advanceFrames(1);
}

TEST(DailyLevelsTest, aProcessKilledDuringADownloadLeavesTheOldCopyInUse) {
  StubServer server;
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const fs::path storage = fs::temp_directory_path() / ("lumvar-daily-kill-" + std::to_string(::getpid()));
  fs::create_directories(storage);
  writeFile(storage / "level.xml", "old level");
  writeFile(storage / "level.xml.md5", "v1");
  const std::string fresh(200000, 'n');
  server.route("/daily_level/tzm/", StubReply{200, listing({{"level.xml", shell::testing::BackendStub::versionOf(fresh)}})});
  StubReply slow{200, fresh};
  // The file is never answered while the child lives, so the kill is sure to come during the
  // download.
  slow.hold = true;
  server.route("/daily_level/tzm/level.xml", slow);

  // The child replaces itself with a new start of this same program. That gives it a clean
  // process, as a fork copies just the calling thread and none of the server's.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string setup = storage.string() + "|" + server.url("/");
    ::setenv(CHILD_ENV, setup.c_str(), 1);
    ::execl("/proc/self/exe", "daily_levels_test", "--gtest_filter=DailyLevelsChild.*", nullptr);
    // Reached only if the program could not be started. _Exit leaves without running the parent's
    // exit handlers in the copy.
    std::_Exit(127);
  }
  // The second request is the one for the file, so the child is inside the download by then. The
  // result is kept and asserted after the kill, so that a child that never asked is not left
  // running.
  const bool asked = server.waitForRequests(2, 20000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(asked) << "the child never asked for the file";
  // True only if a signal ended the child. An update that completed, or a program that failed to
  // start, would have exited with a code instead.
  EXPECT_TRUE(WIFSIGNALED(status));
  server.release();
  EXPECT_EQ(readFile(storage / "level.xml"), "old level");
  EXPECT_EQ(readFile(storage / "level.xml.md5"), "v1");
  // No bytes of the file had arrived, so there must not be a temporary either.
  for (const auto& entry : fs::directory_iterator(storage))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  // With an error code the removal does not throw, so trouble while cleaning up cannot fail the
  // test.
  std::error_code ec;
  fs::remove_all(storage, ec);
}

}  // namespace
