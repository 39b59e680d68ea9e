#pragma once
// The process-wide verb table that action strings run through: owners register the verbs they
// understand, buttons and menus' enter actions name verbs with their arguments. Static only; loop
// thread only. Handlers stay registered for the run; a handler may run further actions.
#include <functional>
#include <string>
#include <vector>

namespace shell {

class ActionManager {
public:
  using Handler = std::function<void(const std::vector<std::string>& args)>;
  // Handlers of this verb receive the whole action text of any verb that has no handler.
  static constexpr const char* DEFAULT_VERB = "DEFAULT";

  // Appends a handler; a verb's handlers run in registration order.
  static void registerAction(const std::string& verb, Handler handler);
  // Runs an action string: actions separated by ";", each a verb and its arguments separated by ",",
  // with no quoting, escaping or trimming. A verb without handlers (and no DEFAULT) is ignored.
  static void doAction(const std::string& actions);

  static bool hasHandlers(const std::string& verb);
  // Tests: forgets every handler.
  static void reset();
};

}  // namespace shell
