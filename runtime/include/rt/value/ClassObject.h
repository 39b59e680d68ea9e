#pragma once
// The class object of a code module's class, found by its qualified name: its members are the class's
// static fields and static entry points. Made by the module (create) and handed to the host through
// qv_module_find_class; the host holds it while the module is loaded. Called only on the loop thread.
#include <memory>
#include <string>

#include "rt/value/ScriptObject.h"

namespace rt {

class ClassObject final : public ScriptObject {
public:
  static std::shared_ptr<ClassObject> create(std::string qualifiedName);

  // "com.quorvel.qvgameapi.QVGameAPI"
  const std::string& qualifiedName() const { return className(); }

private:
  explicit ClassObject(std::string qualifiedName);
};

}  // namespace rt
