/*
 * Keeps a table from verb to handlers and runs action strings against it. doAction first breaks a
 * list into single actions and calls itself for each, then splits one action into verb and
 * arguments and calls that verb's handlers, or the DEFAULT ones with the text unsplit.
 */
#include "qvgamewrapper/menu/ActionManager.h"

#include <map>

#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"

namespace shell {

namespace {

std::map<std::string, std::vector<ActionManager::Handler>>& table() {
  static std::map<std::string, std::vector<ActionManager::Handler>> handlers;
  return handlers;
}

// A snapshot, so a handler that registers more handlers of its own verb does not disturb the walk.
std::vector<ActionManager::Handler> handlersOf(const std::string& verb) {
  auto found = table().find(verb);
  return found == table().end() ? std::vector<ActionManager::Handler>{} : found->second;
}

}  // namespace

void ActionManager::registerAction(const std::string& verb, Handler handler) {
  // An empty handler would throw when called, so it is dropped before the table gains an entry;
  // hasHandlers can therefore just look for the key.
  if (handler) table()[verb].push_back(std::move(handler));
}

void ActionManager::doAction(const std::string& actions) {
  if (actions.find(';') != std::string::npos) {
    // "a,1;b" runs a with the argument "1", then b with none.
    for (const std::string& piece : splitText(actions, ';')) doAction(piece);
    return;
  }
  std::vector<std::string> fields = splitText(actions, ',');
  const std::string verb = fields.front();
  fields.erase(fields.begin());
  if (verb.empty()) return;
  if (auto handlers = handlersOf(verb); !handlers.empty()) {
    for (const Handler& handler : handlers) handler(fields);
    return;
  }
  // For an unknown verb x, the action "x,1" reaches these handlers as the one argument "x,1".
  for (const Handler& handler : handlersOf(DEFAULT_VERB)) handler({actions});
}

bool ActionManager::hasHandlers(const std::string& verb) { return table().count(verb) > 0; }

void ActionManager::reset() { table().clear(); }

const ShellServices::Registration resetRegistered{"ActionManager", ShellServices::ResetStage::Managers,
                                                  &ActionManager::reset};

}  // namespace shell
