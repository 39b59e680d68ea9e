/*
 * Loads fixture modules through ModuleLoader and checks what a load, an unload or a refusal leaves
 * behind in the host. A load is started first and reports through onLoaded or onError when the
 * loop next turns, with the module's root placed under a container on the stage. Tests then call
 * into the module and read its counters through a class found by name. Unloading has two steps:
 * the module stops answering at once, and a later turn unmaps it unless the host still holds its
 * objects. The process's own memory map and the dynamic linker show which step has been reached.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/display/Container.h"
#include "rt/display/Stage.h"
#include "rt/module/Module.h"
#include "rt/module/ModuleAbi.h"
#include "rt/module/ModuleLoader.h"
#include "rt/testing/Harness.h"
#include "rt/value/ClassObject.h"

namespace rt {
namespace {

constexpr const char* FIXTURE_CLASS = "com.quorvel.fixture.Fixture";

// A file that cannot be opened gives an empty vector, not an error, so a wrong path shows up later
// as a refused load.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool mappedNow(const std::string& memfdName) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  // Linux lists such a mapping as "/memfd:name (deleted)". The space after the name keeps
  // "fixture" from matching a longer name that starts the same way.
  return text.str().find("/memfd:" + memfdName + " ") != std::string::npos;
}

// Still known to the dynamic linker under its path (the loader's own check, from outside).
bool stillLoaded(const Module& module) {
  // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already resident. That
  // handle adds a reference, so it must be closed again, or the probe itself would keep the module
  // loaded.
  void* handle = dlopen(module.mappedPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class ModuleTest : public ::testing::Test {
public:
  // Declared before parent, so it is built first and destroyed last. Loaders are locals of the
  // tests and are gone before either.
  testing::Harness harness;
  std::shared_ptr<Container> parent = make<Container>();

  ModuleTest() { harness.stage().addChild(parent); }

  // Runs the loop until the loader reports, without running frames.
  void settle() { harness.loop().advanceBy(0); }

  // What the callbacks left behind: module after onLoaded, error after onError, and neither when
  // nothing was reported.
  struct Outcome {
    std::shared_ptr<Module> module;
    std::optional<ModuleLoadError> error;
  };

  // Common path of the load helpers: it sets both callbacks, lets start begin the load with
  // prepared options, then turns the loop once to collect the report. start may add to the options
  // before passing them on, as the load check test does.
  Outcome loadWith(ModuleLoader& loader, const std::function<void(ModuleLoader&, ModuleLoader::Options)>& start,
                   Domain::ErrorSink sink = {}) {
    Outcome outcome;
    bool reported = false;
    loader.onLoaded([&](const std::shared_ptr<Module>& m) {
      outcome.module = m;
      reported = true;
    });
    loader.onError([&](const ModuleLoadError& e) {
      outcome.error = e;
      reported = true;
    });
    start(loader, ModuleLoader::Options{parent, std::move(sink)});
    EXPECT_FALSE(reported) << "the loader reported inside load()";
    settle();
    EXPECT_TRUE(reported);
    // The callbacks hold references to locals of this function while the loader lives on in the
    // caller, so they are cleared before returning. A later report would otherwise write to dead
    // variables.
    loader.onLoaded({});
    loader.onError({});
    return outcome;
  }

  Outcome loadFile(ModuleLoader& loader, const std::string& path, Domain::ErrorSink sink = {}) {
    return loadWith(loader, [&](ModuleLoader& l, ModuleLoader::Options o) { l.load(path, std::move(o)); },
                    std::move(sink));
  }

  Outcome loadBytes(ModuleLoader& loader, std::vector<std::uint8_t> bytes, const std::string& name) {
    return loadWith(loader, [&](ModuleLoader& l, ModuleLoader::Options o) {
      // Moving out of the captured vector is fine because loadWith calls start exactly once.
      l.loadBytes(std::move(bytes), name, std::move(o));
    });
  }
};

TEST_F(ModuleTest, aLoadCheckSeesTheBytesThatRunAndItsRefusalStopsTheLoad) {
  const auto bytes = readBytes(LUMVAR_FIXTURE_MODULE);
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    ModuleLoader loader(harness.runtime());
    std::vector<std::uint8_t> seen;
    const auto outcome = loadWith(loader, [&](ModuleLoader& l, ModuleLoader::Options o) {
      // The check answers with text: an empty string accepts the module, and anything else refuses
      // it and becomes part of the error's text.
      o.check = [&](std::span<const std::uint8_t> b) {
        seen.assign(b.begin(), b.end());
        return accept ? std::string() : std::string("its signature is not valid");
      };
      l.load(LUMVAR_FIXTURE_MODULE, std::move(o));
    });
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(outcome.module != nullptr, accept);
    if (!accept) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->kind, ModuleLoadError::Kind::Refused);
      EXPECT_NE(outcome.error->text.find("its signature is not valid"), std::string::npos);
      // The accepting pass ran first and put a root here, so a count of zero also shows that its
      // loader took the root away when it went out of scope.
      EXPECT_EQ(parent->numChildren(), 0u);
    }
  }
}

TEST_F(ModuleTest, theSameBytesLoadedTwiceHaveIndependentStatics) {
  auto bytes = readBytes(LUMVAR_FIXTURE_MODULE);
  ModuleLoader loaderA(harness.runtime()), loaderB(harness.runtime());
  auto a = loadBytes(loaderA, bytes, "fixture-a").module;
  auto b = loadBytes(loaderB, bytes, "fixture-b").module;
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "fixture");
  EXPECT_EQ(a->frameRate(), 24);
  // The dynamic linker gives back the library it already has when asked for the same file again.
  // Separate mapped files are what give each load its own statics.
  EXPECT_NE(a->mappedPath(), b->mappedPath());
  EXPECT_NE(a->domain(), b->domain());
  EXPECT_EQ(a->domain()->parent(), harness.runtime().systemDomain());

  auto classA = a->findClass(FIXTURE_CLASS), classB = b->findClass(FIXTURE_CLASS);
  ASSERT_TRUE(classA && classB);
  EXPECT_NE(classA, classB);
  EXPECT_EQ(a->findClass("com.quorvel.qvgameapi.QVGameAPI"), nullptr);
  classA->call("increment");
  classA->call("increment");
  classB->call("increment");
  // Even a static local of an inline function is per load.
  classA->call("sharedCount");
  // The class was incremented twice in a and once in b. Shared statics would show 3 in both.
  EXPECT_EQ(classA->get("counter"), Value(2));
  EXPECT_EQ(classB->get("counter"), Value(1));
  // The module in a has already counted once, so a shared static would make this 2. Static locals
  // of inline functions need their own check because the dynamic linker can merge them across
  // libraries.
  EXPECT_EQ(classB->call("sharedCount"), Value(1));

  // Both roots are on the display and tick on their own.
  EXPECT_EQ(parent->numChildren(), 2u);
  harness.advanceFrames(3);
  EXPECT_EQ(classA->get("frames"), Value(3));
  EXPECT_EQ(classB->get("frames"), Value(3));
}

TEST_F(ModuleTest, aModuleThatUnloadsItselfInsideItsCallReturnsSafelyAndIsUnmappedOnTheNextTurn) {
  // Held by pointer so that the quit function below can destroy the loader in the middle of a
  // call.
  auto loader = std::make_unique<ModuleLoader>(harness.runtime());
  auto module = loadFile(*loader, LUMVAR_FIXTURE_MODULE).module;
  ASSERT_TRUE(module);
  auto fixtureClass = module->findClass(FIXTURE_CLASS);
  // Weak, because a strong reference to the root would keep the module from being unmapped.
  std::weak_ptr<DisplayObject> root = module->root();

  // The host's quit handling runs inside the game's call and drops its loader there.
  auto host = ScriptObject::create("GameWrapper");
  host->defineFunction("quit", [&](const ValueList&) {
    // The module's callHost is still on the stack here. Unmapping now would remove the code that
    // this call has to return to.
    loader.reset();
    return Value("quitting");
  });
  fixtureClass->set("host", host);
  Value result = *fixtureClass->call("callHost", {"quit"});
  // The "after host:" part is added once quit has returned, so module code did run after its
  // loader was gone.
  EXPECT_EQ(result, Value("after host:quitting"));

  EXPECT_EQ(module->state(), Module::State::Unloading);
  EXPECT_EQ(module->root(), nullptr);
  EXPECT_EQ(parent->numChildren(), 0u);
  EXPECT_TRUE(stillLoaded(*module));
  EXPECT_TRUE(mappedNow(module->memfdName()));
  // Logically gone: its class answers nothing and its root gets no more frames.
  EXPECT_EQ(fixtureClass->call("increment"), Value());

  // The module's code is off the stack now, so this turn can unmap it. The test still holds module
  // and fixtureClass, and neither stands in the way.
  settle();
  EXPECT_EQ(module->state(), Module::State::Closed);
  EXPECT_FALSE(mappedNow(module->memfdName()));
  EXPECT_TRUE(root.expired());
  // What the host kept of it is inert and safe to drop after the unmapping.
  EXPECT_FALSE(fixtureClass->hasMember("increment"));
  fixtureClass.reset();
  EXPECT_FALSE(harness.logged("still alive"));
}

TEST_F(ModuleTest, anExceptionInAFrameTickReachesTheSinkWithItsStackAndTheModuleKeepsTicking) {
  struct Sunk {
    int errorId = 0;
    std::string message, stack;
    std::shared_ptr<Domain> ranIn;
  };
  std::vector<Sunk> sunk;
  ModuleLoader loader(harness.runtime());
  auto module = loadFile(loader, LUMVAR_FIXTURE_MODULE, [&](const std::exception_ptr& error) {
                  // The sink gets an exception_ptr, so rethrowing is the way to reach the error's
                  // fields. The current domain is noted here, while the sink runs.
                  try {
                    std::rethrow_exception(error);
                  } catch (const Error& e) {
                    sunk.push_back({e.errorId(), e.what(), e.stackTrace(), currentDomain()});
                  }
                }).module;
  ASSERT_TRUE(module);
  auto fixtureClass = module->findClass(FIXTURE_CLASS);
  int hostTicks = 0;
  fixtureClass->set("onTick", Callback([&](const ValueList&) { ++hostTicks; }));

  harness.advanceFrames(2);
  fixtureClass->set("throwNextTick", true);
  harness.advanceFrames(3);

  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0].errorId, 4242);
  EXPECT_EQ(sunk[0].message, "tick failed");
  EXPECT_NE(sunk[0].stack.find("at "), std::string::npos);
  // The host's sink runs in the host's domain, not in the module's.
  EXPECT_EQ(sunk[0].ranIn, harness.runtime().systemDomain());
  // Two frames, the one that throws, and two more make five. The failing tick is counted too, both
  // by the module and by the host's onTick.
  EXPECT_EQ(fixtureClass->get("frames"), Value(5));
  EXPECT_EQ(hostTicks, 5);
}

TEST_F(ModuleTest, anUnloadedModuleStopsAtOnceAndItsCallbacksAreDroppedThoughTheHostKeepsThem) {
  ModuleLoader loader(harness.runtime());
  auto module = loadFile(loader, LUMVAR_FIXTURE_MODULE).module;
  ASSERT_TRUE(module);
  auto fixtureClass = module->findClass(FIXTURE_CLASS);
  int hostTicks = 0;
  fixtureClass->set("onTick", Callback([&](const ValueList&) { ++hostTicks; }));
  Value callback = *fixtureClass->call("makeCallback");
  EXPECT_EQ(callback.asCallback()(), Value("called"));
  std::weak_ptr<DisplayObject> weakRoot = module->root();
  harness.advanceFrames(1);
  ASSERT_EQ(hostTicks, 1);

  loader.unload();
  EXPECT_EQ(loader.module(), nullptr);
  EXPECT_EQ(parent->numChildren(), 0u);
  // No turn has passed since unload, yet the callback already answers null instead of "called".
  EXPECT_TRUE(callback.asCallback()().isNull());
  harness.advanceFrames(3);
  EXPECT_EQ(hostTicks, 1);
  // The host still holds callback and fixtureClass, and the module closes all the same. A strong
  // reference to its root is different, as the next test shows.
  EXPECT_EQ(module->state(), Module::State::Closed);
  // Dropping these after the unmapping must not run any of the module's code.
  EXPECT_TRUE(callback.asCallback()().isNull());
  callback = Value();
  weakRoot.reset();
  fixtureClass.reset();
}

TEST_F(ModuleTest, aModuleWhoseObjectsTheHostStillHoldsStaysMappedAndSaysSo) {
  ModuleLoader loader(harness.runtime());
  auto module = loadFile(loader, LUMVAR_FIXTURE_MODULE).module;
  ASSERT_TRUE(module);
  auto keptRoot = module->root();
  module->unload();
  // A clean unload closes in one turn. Here several turns are given, after which the module has
  // stopped waiting for its root to be released.
  for (int i = 0; i < 6; ++i) settle();
  EXPECT_EQ(module->state(), Module::State::Leaked);
  EXPECT_TRUE(harness.logged("still alive"));
  EXPECT_TRUE(mappedNow(module->memfdName()));
  keptRoot.reset();  // safe: the code it needs stays mapped
}

TEST_F(ModuleTest, refusedModulesReportAnErrorEventAndLeaveNothingBehind) {
  auto good = readBytes(LUMVAR_FIXTURE_MODULE);
  struct Case {
    const char* what;
    std::function<Outcome(ModuleTest&, ModuleLoader&)> load;
    ModuleLoadError::Kind kind;
    // The expected start of the message, not the whole of it, since the rest can vary with the
    // system.
    std::string text;
  } cases[] = {
      {"missing entry point",
       [](ModuleTest& t, ModuleLoader& l) { return t.loadFile(l, LUMVAR_FIXTURE_MISSING_ENTRY); },
       ModuleLoadError::Kind::Refused,
       "module fixture_missing_entry.so: missing entry point qv_module_create_root"},
      {"ABI mismatch", [](ModuleTest& t, ModuleLoader& l) { return t.loadFile(l, LUMVAR_FIXTURE_ABI_MISMATCH); },
       ModuleLoadError::Kind::Refused, "module fixture_abi_mismatch.so: ABI version 3, runtime expects 1"},
      {"truncated in its headers",
       [&](ModuleTest& t, ModuleLoader& l) {
         // 100 bytes hold the whole 64-byte ELF header but just 36 bytes of what follows it.
         return t.loadBytes(l, std::vector<std::uint8_t>(good.begin(), good.begin() + 100), "cut.so");
       },
       ModuleLoadError::Kind::Refused, "module cut.so: truncated"},
      {"truncated in its code",
       [&](ModuleTest& t, ModuleLoader& l) {
         return t.loadBytes(l, std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "cut.so");
       },
       ModuleLoadError::Kind::Refused, "module cut.so: truncated"},
      {"program headers at an offset that wraps around",
       [&](ModuleTest& t, ModuleLoader& l) {
         auto bytes = good;
         // This is 2^64 - 16. Adding even one 56-byte program header wraps the end to 40, which a
         // plain comparison with the file size would let through.
         std::uint64_t offset = ~std::uint64_t{0} - 15;  // e_phoff: the sum with the table size wraps
         std::memcpy(bytes.data() + offsetof(Elf64_Ehdr, e_phoff), &offset, sizeof offset);
         return t.loadBytes(l, std::move(bytes), "wrapped.so");
       },
       ModuleLoadError::Kind::Refused, "module wrapped.so: truncated"},
      {"the ELF header only",
       [&](ModuleTest& t, ModuleLoader& l) {
         // An Elf64_Ehdr takes 64 bytes, so with 40 even the header is cut short.
         return t.loadBytes(l, std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "head.so");
       },
       ModuleLoadError::Kind::Refused, "module head.so: truncated"},
      {"not ELF",
       [](ModuleTest& t, ModuleLoader& l) {
         std::string text = "this is not a module";
         return t.loadBytes(l, std::vector<std::uint8_t>(text.begin(), text.end()), "text.so");
       },
       ModuleLoadError::Kind::Refused, "module text.so: /proc/self/fd/"},
      {"empty", [](ModuleTest& t, ModuleLoader& l) { return t.loadBytes(l, {}, "empty.so"); },
       ModuleLoadError::Kind::Refused, "module empty.so: "},
      {"unreadable file", [](ModuleTest& t, ModuleLoader& l) { return t.loadFile(l, "/nonexistent/game.so"); },
       ModuleLoadError::Kind::Io, "module game.so: cannot read /nonexistent/game.so: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the load so that the checks below compare against this state, not against zero.
    std::size_t timers = harness.loop().timerCount();
    bool stageListens = harness.stage().hasEventListener(events::ENTER_FRAME);
    ModuleLoader loader(harness.runtime());
    Outcome outcome = c.load(*this, loader);
    EXPECT_EQ(outcome.module, nullptr);
    EXPECT_EQ(loader.module(), nullptr);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->kind, c.kind);
    // rfind from position 0 can match only at the very start, which makes this a starts-with test.
    EXPECT_EQ(outcome.error->text.rfind(c.text, 0), 0u) << outcome.error->text;
    EXPECT_EQ(parent->numChildren(), 0u);
    EXPECT_EQ(harness.loop().timerCount(), timers);
    EXPECT_EQ(harness.stage().hasEventListener(events::ENTER_FRAME), stageListens);
    // One more turn, so that any unload work left over from the refused load would run and log
    // before the check.
    settle();
    EXPECT_FALSE(harness.logged("still alive"));
  }
}

TEST_F(ModuleTest, aNewLoadOrDroppingTheLoaderCancelsThePendingLoad) {
  bool reported = false;
  {
    ModuleLoader loader(harness.runtime());
    loader.onLoaded([&](const std::shared_ptr<Module>&) { reported = true; });
    loader.load(LUMVAR_FIXTURE_MODULE, {parent, {}});
    EXPECT_TRUE(loader.loading());
  }
  // The loader died with its load still pending. This turn is where the report would have come.
  settle();
  EXPECT_FALSE(reported);

  ModuleLoader loader(harness.runtime());
  std::vector<std::string> loaded;
  loader.onLoaded([&](const std::shared_ptr<Module>& m) { loaded.push_back(m->sourceName()); });
  loader.loadBytes(readBytes(LUMVAR_FIXTURE_MODULE), "first", {parent, {}});
  // Started before the loop has turned, so it replaces the first load, which neither reports nor
  // puts a root on the parent.
  loader.loadBytes(readBytes(LUMVAR_FIXTURE_MODULE), "second", {parent, {}});
  settle();
  EXPECT_EQ(loaded, std::vector<std::string>{"second"});
  EXPECT_EQ(parent->numChildren(), 1u);
}

}  // namespace
}  // namespace rt
