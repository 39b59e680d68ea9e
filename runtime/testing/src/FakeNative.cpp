/*
 * Answers extension calls from a table that maps each call name to a function; fixed values and
 * errors are wrapped as functions too, so call() treats them alike. Scripting a name again
 * replaces its earlier answer.
 */
#include "rt/testing/FakeNative.h"

#include <utility>

#include "rt/core/Error.h"

namespace rt::testing {

FakeNative::FakeNative(std::string extensionId, std::string contextType)
    : ExtensionContext(std::move(extensionId), std::move(contextType)) {}

void FakeNative::answer(const std::string& name, native::NativeValue result) {
  // The value lives inside the function, so the same answer can be given repeatedly.
  script_[name] = [result = std::move(result)](const native::NativeValue&) { return result; };
}

void FakeNative::answerWith(const std::string& name,
                            std::function<native::NativeValue(const native::NativeValue&)> fn) {
  script_[name] = std::move(fn);
}

void FakeNative::fail(const std::string& name, std::string message) {
  script_[name] = [message = std::move(message)](const native::NativeValue&) -> native::NativeValue {
    throw Error(message);
  };
}

std::vector<std::string> FakeNative::callNames() const {
  std::vector<std::string> names;
  for (const Call& call : calls_) names.push_back(call.name);
  return names;
}

void FakeNative::registerIn(native::Registry& registry, const std::shared_ptr<FakeNative>& fake) {
  // The factory holds no ownership: once the test lets go of the fake, lock() gives null and so
  // does the factory.
  std::weak_ptr<FakeNative> weak = fake;
  registry.registerFactory(fake->extensionId(), [weak](const std::string& type) -> std::shared_ptr<ExtensionContext> {
    auto fake = weak.lock();
    if (fake) fake->requestedTypes_.push_back(type);
    return fake;
  });
}

native::NativeValue FakeNative::call(const std::string& name, const native::NativeValue& args) {
  // Recorded before the lookup, so calls that end in an error are listed as well.
  calls_.push_back({name, args});
  auto it = script_.find(name);
  if (it == script_.end()) throw Error("fake extension " + extensionId() + " has no call '" + name + "'");
  return it->second(args);
}

}  // namespace rt::testing
