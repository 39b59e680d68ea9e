/*
 * Checks the layer through which the program calls native extensions: a registry that creates
 * contexts by id, the calls made on them, and the status events they send back. Events are queued
 * by whoever raises them and reach listeners when the registry is polled, by the loop or directly,
 * or when a context is told to deliver. A scripted fake stands in for a real extension in the
 * registry and status tests, while the last group runs the desktop extension against temporary
 * files and environment variables that are put back afterwards. Failures are expected as rt::Error
 * from a call, and as a null context from the registry.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/core/Error.h"
#include "rt/native/CallTableContext.h"
#include "rt/native/DesktopExtensions.h"
#include "rt/native/Registry.h"
#include "rt/testing/FakeNative.h"
#include "rt/testing/Harness.h"

namespace fs = std::filesystem;
using rt::native::CallTableContext;
using rt::native::DesktopExtensionOptions;
using rt::native::ExtensionContext;
using rt::native::NativeValue;
using rt::native::Registry;
using rt::native::StatusEvent;
using rt::testing::FakeNative;
using rt::testing::Harness;

namespace {

const char* TOOLS = "com.skelva.wrappertools";

// Sets (or, with nullopt, clears) environment variables for the scope and restores them after.
class ScopedEnv {
public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // no longer hold it once the variable is set. A variable that was not set is remembered as
  // nullopt, so that it is removed again and not left empty.
  void set(const char* name, std::optional<std::string> value) {
    const char* old = getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    apply(name, value);
  }
  ~ScopedEnv() {
    // Undone in reverse order, so a name set twice ends with the value it had before the first
    // change.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
  }

private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class TempFile {
public:
  explicit TempFile(const std::string& content) {
    std::string pattern = (fs::temp_directory_path() / "native_test_XXXXXX").string();
    // mkstemp writes the chosen name over the X's in the buffer, so the path is taken from the
    // pattern after the call. The descriptor is closed at once because the content goes in through
    // a stream.
    int fd = ::mkstemp(pattern.data());
    path_ = pattern;
    if (fd >= 0) ::close(fd);
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() {
    std::error_code ignored;
    // The overload with an error code does not throw when the file cannot be removed, which
    // matters inside a destructor.
    fs::remove(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

TEST(NativeRegistry, aMissingExtensionGivesNoContextAndALogLine) {
  Harness harness;
  Registry registry;
  EXPECT_EQ(registry.create("com.zam.xido", "XIDOExtension"), nullptr);
  EXPECT_TRUE(harness.logged("com.zam.xido"));
}

TEST(NativeRegistry, aFactoryThatGivesNothingOrThrowsCountsAsMissing) {
  Harness harness;
  Registry registry;
  registry.registerFactory("none", [](const std::string&) { return nullptr; });
  // The return type is spelled out because a body that only throws would be deduced as void.
  registry.registerFactory("broken", [](const std::string&) -> std::shared_ptr<ExtensionContext> {
    throw rt::Error("no such device");
  });
  EXPECT_EQ(registry.create("none", "T"), nullptr);
  EXPECT_EQ(registry.create("broken", "T"), nullptr);
  EXPECT_TRUE(harness.logged("no such device"));
}

TEST(NativeRegistry, createsAContextByIdWithTheTypeAsked) {
  Registry registry;
  auto fake = std::make_shared<FakeNative>("com.quorvel.android");
  FakeNative::registerIn(registry, fake);
  EXPECT_TRUE(registry.has("com.quorvel.android"));
  EXPECT_EQ(registry.create("com.quorvel.android", "OSExtension"), fake);
  EXPECT_EQ(fake->requestedTypes(), (std::vector<std::string>{"OSExtension"}));
}

TEST(NativeStatus, eventsReachListenersOnlyThroughTheLoopAndInOrder) {
  Harness harness;
  Registry registry;
  // The loop keeps the address of the registry. The registry is declared after the harness and
  // destroyed before it, so the test has to take the source out again at its end.
  harness.loop().addSource(&registry);
  auto fake = std::make_shared<FakeNative>("ext");
  FakeNative::registerIn(registry, fake);
  auto context = registry.create("ext", "T");
  std::vector<std::string> seen;
  context->addStatusListener([&](const StatusEvent& e) { seen.push_back(e.code + "/" + e.level); });

  fake->emitStatus("qvGameCircleReady", "ok");
  fake->emitStatus("qvScoreSubmit", "42");
  // Raising an event only queues it; nothing runs until the loop takes its turn.
  EXPECT_TRUE(seen.empty());
  harness.loop().runOnce();
  EXPECT_EQ(seen, (std::vector<std::string>{"qvGameCircleReady/ok", "qvScoreSubmit/42"}));
  harness.loop().removeSource(&registry);
}

TEST(NativeStatus, eventsRaisedOnAnotherThreadAreDeliveredOnTheLoopThread) {
  Registry registry;
  auto fake = std::make_shared<FakeNative>("ext");
  FakeNative::registerIn(registry, fake);
  auto context = registry.create("ext", "T");
  std::vector<std::thread::id> threads;
  // The vector needs no lock: the listener is expected to run on the polling thread, and the other
  // thread has been joined by then.
  context->addStatusListener([&](const StatusEvent&) { threads.push_back(std::this_thread::get_id()); });
  std::thread native([&] {
    for (int i = 0; i < 100; ++i) fake->emitStatus("tick", std::to_string(i));
  });
  // Joining first means all 100 events are queued, so a single poll must deliver every one of
  // them.
  native.join();
  registry.poll();
  ASSERT_EQ(threads.size(), 100u);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(NativeStatus, aListenerMayRemoveItselfAndListenersOfADeadDomainAreDropped) {
  Harness harness;
  FakeNative context;
  auto game = rt::Domain::create("game", harness.runtime().systemDomain());
  int once = 0, always = 0, gameCalls = 0;
  rt::native::StatusListenerId self;
  self = context.addStatusListener([&](const StatusEvent&) {
    ++once;
    // The id is captured by reference because it is known only after addStatusListener returns. It
    // is set by the time the first event is delivered.
    context.removeStatusListener(self);
  });
  context.addStatusListener([&](const StatusEvent&) { ++always; });
  {
    rt::DomainScope scope(game);
    // Added inside the scope, this listener belongs to the game domain and must go when that
    // domain is killed.
    context.addStatusListener([&](const StatusEvent&) { ++gameCalls; });
  }
  context.emitStatus("a", "");
  context.deliverStatus();
  game->kill();
  context.emitStatus("b", "");
  context.deliverStatus();
  // Event "a" reaches all three listeners. By event "b" the first has removed itself and the third
  // has lost its domain, so only the second counts again and is the one left.
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(gameCalls, 1);
  EXPECT_EQ(context.statusListenerCount(), 1u);
}

TEST(FakeNative, answersFromItsScriptRecordsCallsAndFailsWithRtError) {
  FakeNative fake("com.skelva.wrappertools", "WrapperTools");
  fake.answer("getMouseX", 12.5);
  fake.answerWith("echo", [](const NativeValue& args) { return args[0]; });
  fake.fail("getAndroidID", "no id here");

  EXPECT_EQ(fake.call("getMouseX", NativeValue::array()), 12.5);
  EXPECT_EQ(fake.call("echo", {"abc"}), "abc");
  try {
    fake.call("getAndroidID", NativeValue::array());
    ADD_FAILURE() << "expected an error";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), "no id here");
  }
  EXPECT_THROW(fake.call("unscripted", NativeValue::array()), rt::Error);
  // Calls are recorded before their outcome is known, so the failed one and the one without a
  // script are listed too.
  EXPECT_EQ(fake.callNames(), (std::vector<std::string>{"getMouseX", "echo", "getAndroidID", "unscripted"}));
  EXPECT_EQ(fake.calls()[1].args, NativeValue({"abc"}));
}

TEST(CallTableContext, unknownCallsAndFailingHandlersRaiseRtError) {
  CallTableContext context("ext", "T");
  // The handler throws a plain std::runtime_error. Callers catch rt::Error alone, so the context
  // has to convert it and keep its message in the new one.
  context.define("boom", [](const NativeValue&) -> NativeValue { throw std::runtime_error("bad state"); });
  EXPECT_THROW(context.call("missing", NativeValue::array()), rt::Error);
  try {
    context.call("boom", NativeValue::array());
    ADD_FAILURE() << "expected an error";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("bad state"), std::string::npos);
  }
}

// The desktop tools context, made through the registry as a bridge would.
std::shared_ptr<ExtensionContext> desktopTools(DesktopExtensionOptions options = {}) {
  // The registry ends with this function, so the returned context has to work without it.
  Registry registry;
  rt::native::registerDesktopExtensions(registry, std::move(options));
  return registry.create(TOOLS, "WrapperTools");
}

TEST(DesktopExtensions, theLogCallsWriteLogLinesWithTheCallersTag) {
  Harness harness;
  auto tools = desktopTools();
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->contextType(), "WrapperTools");
  tools->call("logDebug", {"QVGameWrapper", "Start Init"});
  tools->call("logError", {"WrapperTools", "chartBoostShowInterstitial Error"});
  // Exactly two lines: neither creating the context nor registering it may log anything here.
  ASSERT_EQ(harness.log().size(), 2u);
  EXPECT_EQ(harness.log()[0].level, rt::LogLevel::Debug);
  EXPECT_EQ(harness.log()[0].tag, "QVGameWrapper");
  EXPECT_EQ(harness.log()[0].text, "Start Init");
  EXPECT_EQ(harness.log()[1].level, rt::LogLevel::Error);
  EXPECT_THROW(tools->call("logDebug", {"only a tag"}), rt::Error);
  EXPECT_THROW(tools->call("logDebug", {"tag", 3}), rt::Error);
}

TEST(DesktopExtensions, theInstalledPackageListComesFromItsFileRowByRow) {
  // The rows mix both line endings, hold an empty line and end without a newline. The result drops
  // the carriage return and the empty row and keeps the tab between id and name.
  TempFile list("com.quorvel.lumvar\r\n\ncom.quorvel.other\tOther Game\ncom.example.last");
  DesktopExtensionOptions options;
  options.installedPackagesFile = list.path();
  auto tools = desktopTools(options);
  EXPECT_EQ(tools->call("getInstalledPackages", NativeValue::array()),
            "com.quorvel.lumvar\ncom.quorvel.other\tOther Game\ncom.example.last");

  EXPECT_EQ(desktopTools()->call("getInstalledPackages", NativeValue::array()), "");

  // No file set means an empty list, but a file that is set and cannot be found is an error.
  options.installedPackagesFile = list.path().string() + ".gone";
  EXPECT_THROW(desktopTools(options)->call("getInstalledPackages", NativeValue::array()), rt::Error);
}

TEST(DesktopExtensions, theMousePositionComesFromTheGivenFunctionAndIsAbsentWithoutOne) {
  DesktopExtensionOptions options;
  double x = 10, y = 20;
  options.mousePosition = [&] { return std::pair{x, y}; };
  auto tools = desktopTools(options);
  // Changed after the context was made, so 300 comes back only if the function is asked again on
  // each call.
  x = 300;
  EXPECT_EQ(tools->call("getMouseX", NativeValue::array()), 300.0);
  EXPECT_EQ(tools->call("getMouseY", NativeValue::array()), 20.0);
  EXPECT_THROW(desktopTools()->call("getMouseX", NativeValue::array()), rt::Error);
}

TEST(DesktopExtensions, theLocaleComesFromTheEnvironmentInPosixOrder) {
  // LC_ALL comes before LC_MESSAGES, and that before LANG. An empty value counts as not set, so
  // the third row falls through to fr_FR. "POSIX" does count as set: it gives no locale and does
  // not fall back to the en_US in LANG. Anything from the dot or the at sign on is cut off.
  struct Case {
    std::optional<std::string> lcAll, lcMessages, lang;
    std::string locale;
  } cases[] = {
      {std::nullopt, std::nullopt, "en_US.UTF-8", "en_US"},
      {"de_DE.UTF-8", std::nullopt, "en_US.UTF-8", "de_DE"},
      {"", "fr_FR@euro", "en_US", "fr_FR"},
      {std::nullopt, std::nullopt, "C", ""},
      {"POSIX", std::nullopt, "en_US", ""},
      {std::nullopt, std::nullopt, "pt", "pt"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so each case starts from the real environment and not from
    // the case before.
    ScopedEnv env;
    env.set("LC_ALL", c.lcAll);
    env.set("LC_MESSAGES", c.lcMessages);
    env.set("LANG", c.lang);
    EXPECT_EQ(rt::native::localeFromEnvironment(), c.locale) << c.lang.value_or("-");
    EXPECT_EQ(desktopTools()->call("getLocaleCountry", NativeValue::array()), c.locale);
  }
  DesktopExtensionOptions options;
  // A locale given in the options wins over whatever the environment says.
  options.locale = "it_IT";
  EXPECT_EQ(desktopTools(options)->call("getLocaleCountry", NativeValue::array()), "it_IT");
}

TEST(DesktopExtensions, callNamesAndTheExtensionIdAreSettings) {
  DesktopExtensionOptions options;
  options.toolsExtensionId = "org.example.tools";
  options.calls.locale = "getLocale";
  options.locale = "en_GB";
  Registry registry;
  rt::native::registerDesktopExtensions(registry, options);
  // A changed id replaces the usual one instead of adding to it, and the same holds for the
  // renamed call below.
  EXPECT_FALSE(registry.has(TOOLS));
  auto tools = registry.create("org.example.tools", "Tools");
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->call("getLocale", NativeValue::array()), "en_GB");
  EXPECT_THROW(tools->call("getLocaleCountry", NativeValue::array()), rt::Error);
}

}  // namespace
