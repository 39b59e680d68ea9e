#pragma once
// A scripted native extension context for tests: calls answer from a table (a value, a function, or
// an error), every call is recorded, and the test raises status events with emitStatus(). Built by a
// test and handed out by a Registry through registerIn(); called only from the loop thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/native/ExtensionContext.h"
#include "rt/native/Registry.h"

namespace rt::testing {

class FakeNative final : public native::ExtensionContext {
public:
  struct Call {
    std::string name;
    native::NativeValue args;
  };

  explicit FakeNative(std::string extensionId = "test.fake", std::string contextType = "");

  // Scripts a call: a fixed answer, an answer made from the arguments, or an rt::Error with a message.
  // A call without a script raises rt::Error as a native side without that call would.
  void answer(const std::string& name, native::NativeValue result);
  void answerWith(const std::string& name, std::function<native::NativeValue(const native::NativeValue&)> fn);
  void fail(const std::string& name, std::string message);

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> callNames() const;

  // Makes the registry hand out this very context for its extension id, and record the types asked.
  static void registerIn(native::Registry& registry, const std::shared_ptr<FakeNative>& fake);
  const std::vector<std::string>& requestedTypes() const { return requestedTypes_; }

  // Implements ExtensionContext.
  native::NativeValue call(const std::string& name, const native::NativeValue& args) override;

private:
  std::map<std::string, std::function<native::NativeValue(const native::NativeValue&)>> script_;
  std::vector<Call> calls_;
  std::vector<std::string> requestedTypes_;
};

}  // namespace rt::testing
