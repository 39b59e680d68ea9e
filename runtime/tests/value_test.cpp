/*
 * Pins down how values convert, how script objects answer reads, writes and calls, and what a
 * domain does to the functions made in it. The first tests use plain values and objects and
 * compare error ids; the later ones share a fixture with a harness and a second domain. A callback
 * or member keeps the domain that was current when it was made: its calls run there, kill() turns
 * them into calls that do nothing, and releaseBound() then destroys the functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/testing/Harness.h"
#include "rt/value/ClassObject.h"
#include "rt/value/ScriptObject.h"
#include "rt/value/Value.h"

namespace rt {
namespace {

// Gives 0 when nothing is thrown, so a missing error shows up as a wrong id. Other exception types
// are not caught and fail the test.
int errorIdOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e.errorId();
  }
  return 0;
}

TEST(ValueConversion, followsTheEcmascriptRulesTheHostProtocolNeeds) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Value value;
    bool boolean;
    // A text is trimmed and must be a number as a whole. "inf" is NaN although C's own parser
    // accepts it; only "Infinity" is read as infinite.
    double number;
    // Numbers are written out in plain digits from 1e-6 up to just below 1e21 and with an exponent
    // beyond that, hence "0.000001" but "1.5e-7".
    const char* text;
  } cases[] = {
      {Value(), false, 0, "null"},
      {Value(true), true, 1, "true"},
      {Value(false), false, 0, "false"},
      {Value(0), false, 0, "0"},
      {Value(-42), true, -42, "-42"},
      {Value(0.5), true, 0.5, "0.5"},
      {Value(10.0), true, 10, "10"},
      {Value(1e21), true, 1e21, "1e+21"},
      {Value(123456789012345680000.0), true, 123456789012345680000.0, "123456789012345680000"},
      {Value(0.000001), true, 0.000001, "0.000001"},
      {Value(1.5e-7), true, 1.5e-7, "1.5e-7"},
      {Value(NaN), false, NaN, "NaN"},
      {Value(-std::numeric_limits<double>::infinity()), true, -std::numeric_limits<double>::infinity(), "-Infinity"},
      {Value(""), false, 0, ""},
      {Value("  12.5 "), true, 12.5, "  12.5 "},
      {Value("0x1F"), true, 31, "0x1F"},
      {Value("-3e2"), true, -300, "-3e2"},
      {Value("true"), true, NaN, "true"},
      {Value("false"), true, NaN, "false"},  // a non-empty text is true
      {Value("inf"), true, NaN, "inf"},
      {Value("Infinity"), true, std::numeric_limits<double>::infinity(), "Infinity"},
      {Value(ValueList{1, Value(), "a", ValueList{2, 3}}), true, NaN, "1,,a,2,3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    EXPECT_EQ(c.value.toBoolean(), c.boolean);
    // NaN is not equal to itself, so it needs a check of its own.
    if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(c.value.toNumber()));
    } else {
      EXPECT_EQ(c.value.toNumber(), c.number);
    }
    EXPECT_EQ(c.value.toText(), c.text);
  }
  // Cuts towards zero; rounding down would give -8.
  EXPECT_EQ(Value(-7.9).toInteger(), -7);
  EXPECT_EQ(Value("20.2").toInteger(), 20);
  EXPECT_EQ(Value(NaN).toInteger(), 0);
}

TEST(ValueAccess, aWrongTypeIsAnErrorAndNullIsANullReference) {
  // The as... accessors never convert: the text "1" is refused here, although toNumber would read
  // it as 1.
  EXPECT_EQ(errorIdOf([] { (void)Value("1").asInteger(); }), errors::TYPE_COERCION);
  EXPECT_EQ(errorIdOf([] { (void)Value().asObject(); }), errors::NULL_REFERENCE);
  EXPECT_EQ(Value(3).asNumber(), 3.0);
  // Integers and doubles compare by their number, while a text is not equal to the number it
  // spells.
  EXPECT_EQ(Value(3), Value(3.0));
  EXPECT_FALSE(Value("3") == Value(3));
  // Null pointers and empty callbacks are null values, never objects that fail later.
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
  EXPECT_TRUE(Value(std::shared_ptr<ScriptObject>()).isNull());
  EXPECT_TRUE(Value(Callback()).isNull());
}

TEST(ScriptObject, refusedWritesThrowAndLeaveTheFieldAsItWas) {
  auto object = ClassObject::create("com.example.Thing");
  object->defineReadOnlyField("version", 1);
  object->defineField("playerName", "NotSet");
  bool flag = false;
  object->defineProperty("flag", [&] { return Value(flag); }, [&](const Value& v) {
    // Thrown before the assignment, so a refused value leaves flag untouched.
    if (!v.isBoolean()) throw Error("flag takes a Boolean", errors::TYPE_COERCION);
    flag = v.asBoolean();
  });
  object->defineFunction("run", [](const ValueList&) { return Value(); });

  object->set("playerName", "Guest");
  EXPECT_EQ(object->get("playerName"), Value("Guest"));
  object->set("flag", true);
  EXPECT_TRUE(flag);

  struct Refusal {
    const char* name;
    Value value;
    int errorId;
  } refusals[] = {
      {"version", 2, errors::READ_ONLY},
      {"wrapperAPI", "host", errors::NO_SUCH_PROPERTY},
      {"run", 1, errors::ASSIGN_TO_METHOD},
      {"flag", "yes", errors::TYPE_COERCION},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    // Each kind of refusal has its own error id, so a caller can tell a read-only field from an
    // unknown name or a method.
    EXPECT_EQ(errorIdOf([&] { object->set(r.name, r.value); }), r.errorId);
  }
  EXPECT_EQ(object->get("version"), Value(1));
  EXPECT_TRUE(flag);
  // The refused write did not create the member on the way.
  EXPECT_FALSE(object->hasMember("wrapperAPI"));
}

TEST(ScriptObject, aMissingFunctionIsToldApartFromOneThatReturnedNull) {
  auto host = ScriptObject::create("GameWrapper");
  int calls = 0;
  host->defineFunction("hideScoreboard", [&](const ValueList&) {
    ++calls;
    return Value();
  });
  host->defineFunction("isPackageInstalled", [](const ValueList& args) { return Value(args.at(0).asText() == "a"); });
  host->defineField("nothing", Value());
  host->defineField("notAFunction", 5);
  host->defineField("stored", Callback([](const ValueList& args) { return Value(args.size()); }));

  // No value at all means there was no such function. A field holding null counts as missing too,
  // while a field holding 5 is an error, checked further down.
  EXPECT_EQ(host->call("showRewardsOverlay", {"a", "b"}), std::nullopt);
  EXPECT_EQ(host->call("nothing"), std::nullopt);
  auto result = host->call("hideScoreboard");
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->isNull());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host->call("isPackageInstalled", {"a"}), Value(true));
  // A callback stored in an ordinary field can be called by name like a defined function.
  EXPECT_EQ(host->call("stored", {1, 2}), Value(2));
  EXPECT_EQ(errorIdOf([&] { host->call("notAFunction"); }), errors::NOT_A_FUNCTION);
  // A function read as a value is a callback that calls it.
  Value method = host->get("hideScoreboard");
  ASSERT_TRUE(method.isCallback());
  method.asCallback()();
  // The callback read from the object runs the same function, so the count goes from 1 to 2.
  EXPECT_EQ(calls, 2);
  // Errors of the function reach the caller, who reports them (the game's failed-call log line).
  host->defineFunction("fails", [](const ValueList&) -> Value { throw Error("no service", 2007); });
  EXPECT_EQ(errorIdOf([&] { host->call("fails"); }), 2007);
}

class DomainValues : public ::testing::Test {
protected:
  testing::Harness harness;
  // Declared after harness because its initialiser needs the harness's runtime.
  std::shared_ptr<Domain> module = Domain::create("module test", harness.runtime().systemDomain());
};

TEST_F(DomainValues, callbacksAndMembersRunInTheDomainOfTheirMaker) {
  std::shared_ptr<Domain> seen;
  Callback callback;
  auto object = ScriptObject::create();
  {
    DomainScope scope(module);
    callback = Callback([&](const ValueList&) { seen = currentDomain(); });
    object->defineFunction("where", [&](const ValueList&) { return Value(currentDomain()->name()); });
  }
  // Called after the scope has closed, so the domain must come from the callback itself.
  callback();
  EXPECT_EQ(seen, module);
  EXPECT_EQ(object->call("where"), Value("module test"));
  // The calls put the previous domain back when they return.
  EXPECT_EQ(currentDomain(), harness.runtime().systemDomain());
}

TEST_F(DomainValues, aCallbackOfADeadDomainDoesNothingAndIsReleasedBeforeUnmapping) {
  int calls = 0;
  // A witness for the callback's lifetime: once the local pointer is reset, only the stored
  // function owns it, so the weak pointer expires exactly when that function is destroyed.
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> capturedWeak = captured;
  Value held;
  auto object = ScriptObject::create("Host");
  {
    DomainScope scope(module);
    held = Callback([&calls, captured](const ValueList&) { return Value(++calls); });
    object->defineFunction("moduleFn", [&calls](const ValueList&) { return Value(++calls); });
  }
  object->defineFunction("hostFn", [](const ValueList&) { return Value("host"); });
  captured.reset();
  EXPECT_EQ(held.asCallback()(), Value(1));
  EXPECT_GT(module->tagCount(), 0u);

  module->kill();
  EXPECT_FALSE(held.asCallback().alive());
  EXPECT_TRUE(held.asCallback()().isNull());
  EXPECT_EQ(object->call("moduleFn"), Value());  // present, but dropped
  // Still 1 from the call before the kill; neither of the later calls reached its function.
  EXPECT_EQ(calls, 1);
  // Killing only stops the function from running; what it captured lives on until releaseBound().
  EXPECT_FALSE(capturedWeak.expired());

  // Before the module is unmapped its functions are destroyed, even though others still hold them.
  module->releaseBound();
  EXPECT_TRUE(capturedWeak.expired());
  EXPECT_FALSE(object->hasMember("moduleFn"));
  // Made outside the module's scope, so it belongs to the system domain and stays.
  EXPECT_EQ(object->call("hostFn"), Value("host"));
  EXPECT_EQ(module->tagCount(), 0u);
  // The value outlives its function and can still be called, giving null.
  EXPECT_TRUE(held.asCallback()().isNull());
}

TEST_F(DomainValues, anErrorOfACallbackReachesTheCallerOrItsMakersSink) {
  std::vector<std::string> sunk;
  module->setErrorSink([&](const std::exception_ptr& e) { sunk.push_back(describeException(e)); });
  Callback failing;
  {
    DomainScope scope(module);
    failing = Callback([](const ValueList&) -> Value { throw Error("bad reply", 7); });
  }
  // A plain call throws to its caller and leaves the sink alone, which the single entry checked
  // below confirms.
  EXPECT_EQ(errorIdOf([&] { failing(); }), 7);
  EXPECT_TRUE(failing.callReportingErrors().isNull());
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_NE(sunk[0].find("bad reply"), std::string::npos);
}

TEST_F(DomainValues, tagsCountEveryLiveCopyAndNoMovedFromOne) {
  EXPECT_EQ(module->tagCount(), 0u);
  {
    DomainTag a(module);
    // A copy counts and a move does not: a and b make 2, moving a into c keeps 2, and giving b
    // another domain leaves 1.
    DomainTag b = a;
    DomainTag c = std::move(a);
    EXPECT_EQ(module->tagCount(), 2u);
    b = DomainTag(harness.runtime().systemDomain());
    EXPECT_EQ(module->tagCount(), 1u);
    EXPECT_TRUE(c.alive());
  }
  EXPECT_EQ(module->tagCount(), 0u);
}

}  // namespace
}  // namespace rt
