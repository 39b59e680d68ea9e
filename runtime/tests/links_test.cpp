/*
 * Checks how links are handed to the program that opens them: which URLs are refused, how the
 * program receives the URL and when it is collected after it ends. The tests of the xdg-open
 * opener put a shell script of that name into a temporary directory, place the directory in front
 * of PATH and read back the file in which the script records its arguments. The PATH change is
 * declared after the directory, so it is undone before the directory is removed.
 */
#include "rt/links/LinkOpener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rt/testing/Harness.h"
#include "rt/testing/RecordingOpener.h"

namespace fs = std::filesystem;
using rt::testing::Harness;
using rt::testing::RecordingOpener;

namespace {

class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "links_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

// Puts a directory in front of PATH for the scope.
class PathPrefix {
public:
  // With alone set, the old PATH is left out, so that no installed xdg-open can be found.
  explicit PathPrefix(const fs::path& dir, bool alone = false) {
    const char* old = getenv("PATH");
    saved_ = old ? old : "";
    std::string path = alone ? dir.string() : dir.string() + ":" + saved_;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathPrefix() { setenv("PATH", saved_.c_str(), 1); }

private:
  std::string saved_;
};

// A stand-in for xdg-open that writes its argument count and arguments, one per line, then
// renames the file into place so that a reader never sees half of it.
void writeFakeOpener(const fs::path& dir, const fs::path& out) {
  fs::path script = dir / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\n"
                        << "printf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\n"
                        << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  // Without the execute permission the script could not be started.
  fs::permissions(script, fs::perms::owner_all);
}

std::vector<std::string> waitForLines(const fs::path& file) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Gives up after ten seconds; a file that did not come reads as no lines, so the caller's
  // comparison fails instead of the test hanging.
  while (!fs::exists(file) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LinkOpener, refusesEmptyUrlsAndUrlsThatCouldBeReadAsOptions) {
  Harness harness;
  RecordingOpener opener;
  for (const char* url : {"", "-", "--help", "-a https://example.com"}) {
    // Cleared for each URL so that the count of one log line below belongs to this refusal alone.
    harness.clearLog();
    EXPECT_FALSE(opener.open(url)) << url;
    EXPECT_EQ(harness.log().size(), 1u) << url;
  }
  EXPECT_TRUE(opener.urls().empty());
  EXPECT_TRUE(opener.open("https://example.com/-not-an-option"));
  EXPECT_TRUE(opener.open("market://details?id=com.quorvel.lumvar"));
  EXPECT_EQ(opener.urls(), (std::vector<std::string>{"https://example.com/-not-an-option",
                                                     "market://details?id=com.quorvel.lumvar"}));
}

TEST(LinkOpener, aRecordingOpenerAnswersTheResultItWasGiven) {
  RecordingOpener opener;
  opener.setSucceeds(false);
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_EQ(opener.urls().size(), 1u);
}

TEST(XdgOpenLinkOpener, passesTheUrlAsOneArgumentThatNoShellInterprets) {
  TempDir dir;
  fs::path out = dir.path() / "args.txt";
  writeFakeOpener(dir.path(), out);
  PathPrefix path(dir.path());

  // A shell would create one of the three files through the semicolon, the $( ) or the backticks,
  // split the text at its spaces or expand the star. Passed on untouched, it arrives as one
  // argument, hence the expected count of 1 followed by the URL.
  const std::string url = "https://example.com/a b;touch '" + (dir.path() / "semicolon").string() +
                          "' $(touch " + (dir.path() / "subst").string() + ") `touch " +
                          (dir.path() / "tick").string() + "` \"q\" *";
  rt::XdgOpenLinkOpener opener;
  ASSERT_TRUE(opener.open(url));
  EXPECT_EQ(waitForLines(out), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(fs::exists(dir.path() / "semicolon"));
  EXPECT_FALSE(fs::exists(dir.path() / "subst"));
  EXPECT_FALSE(fs::exists(dir.path() / "tick"));
}

// Reads a line such as "Threads: 3": the label is 8 characters long and stoi skips the blank after
// it, giving 3. Returns -1 when there is no such line.
int threadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  return -1;
}

TEST(XdgOpenLinkOpener, theProgramItStartedIsReapedAsTheLoopTurnsWithoutAThreadOfItsOwn) {
  Harness harness;
  TempDir dir;
  fs::path out = dir.path() / "args.txt";
  writeFakeOpener(dir.path(), out);
  PathPrefix path(dir.path());
  rt::XdgOpenLinkOpener opener("xdg-open", &harness.loop());

  const int threads = threadCount();
  ASSERT_TRUE(opener.open("https://example.com/reaped"));
  // Not one more (threads of the libraries may end meanwhile).
  EXPECT_LE(threadCount(), threads);
  EXPECT_EQ(opener.running(), 1u);
  ASSERT_EQ(waitForLines(out).size(), 2u);
  // The program has ended, but only a turn of the loop collects it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(opener.running(), 1u);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (opener.running() > 0 && std::chrono::steady_clock::now() < until) {
    // Each frame turns the loop, which is what lets the opener collect the ended program; the time
    // limit keeps a missed one from looping for good.
    harness.advanceFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(opener.running(), 0u);
}

TEST(XdgOpenLinkOpener, failsWithALogLineWhenTheOpenerCannotBeStarted) {
  Harness harness;
  TempDir empty;
  PathPrefix path(empty.path(), /*alone=*/true);
  rt::XdgOpenLinkOpener opener;
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_TRUE(harness.logged("xdg-open"));
}

}  // namespace
