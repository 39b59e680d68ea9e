#include "rt/native/Registry.h"

#include <algorithm>
#include <utility>

#include "rt/core/Error.h"
#include "rt/core/Log.h"

namespace rt::native {

namespace {
constexpr const char* TAG = "native";
}

Registry::Registry() = default;

Registry::~Registry() = default;

void Registry::registerFactory(const std::string& extensionId, Factory factory) {
  factories_[extensionId] = std::move(factory);
}

std::shared_ptr<ExtensionContext> Registry::create(const std::string& extensionId, const std::string& contextType) {
  auto it = factories_.find(extensionId);
  if (it == factories_.end()) {
    if (toldMissing_.insert(extensionId).second) logInfo(TAG, "no native extension " + extensionId + " in this build");
    return nullptr;
  }
  std::shared_ptr<ExtensionContext> context;
  try {
    context = it->second(contextType);
  } catch (...) {
    logWarning(TAG, "native extension " + extensionId + " failed to make a '" + contextType +
                        "' context: " + describeException(std::current_exception()));
    return nullptr;
  }
  if (!context) {
    if (toldMissing_.insert(extensionId + "\n" + contextType).second)
      logInfo(TAG, "native extension " + extensionId + " has no '" + contextType + "' context");
    return nullptr;
  }
  std::erase_if(contexts_, [](const auto& weak) { return weak.expired(); });
  bool known = std::any_of(contexts_.begin(), contexts_.end(),
                           [&](const auto& weak) { return weak.lock() == context; });
  if (!known) contexts_.push_back(context);
  return context;
}

void Registry::poll() {
  // Contexts made by a listener wait for the next turn.
  std::erase_if(contexts_, [](const auto& weak) { return weak.expired(); });
  // Strong references keep each context alive through its delivery, and listeners can change
  // contexts_ without disturbing this loop.
  std::vector<std::shared_ptr<ExtensionContext>> live;
  for (const auto& weak : contexts_)
    if (auto context = weak.lock()) live.push_back(std::move(context));
  for (const auto& context : live) context->deliverStatus();
}

}  // namespace rt::native
