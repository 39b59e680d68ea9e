#pragma once
// The named native extensions available in this build: a factory per extension id, and the status
// events of every context it made, delivered on the loop. Owned by the Runtime, which adds it to the
// loop as a source; called only from the loop thread.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rt/loop/Loop.h"
#include "rt/native/ExtensionContext.h"

namespace rt::native {

class Registry final : public LoopSource {
public:
  // Gets the context type the bridge asked for; may return null (or throw) for a type it lacks.
  using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& contextType)>;

  Registry();
  ~Registry() override;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Replaces an earlier factory of the same id.
  void registerFactory(const std::string& extensionId, Factory factory);
  bool has(const std::string& extensionId) const { return factories_.count(extensionId) != 0; }

  // Null when the extension is missing or its factory gives no context. Bridges ask again after a
  // miss, so each missing extension (or context type) is logged once in the registry's life.
  std::shared_ptr<ExtensionContext> create(const std::string& extensionId, const std::string& contextType);

  // Implements LoopSource: status events of the contexts still in use.
  void poll() override;

private:
  std::map<std::string, Factory> factories_;
  std::vector<std::weak_ptr<ExtensionContext>> contexts_;
  // Extension ids, and id and context type, whose absence has been logged.
  std::set<std::string> toldMissing_;
};

}  // namespace rt::native
