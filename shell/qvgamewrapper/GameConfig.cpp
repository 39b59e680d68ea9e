/*
 * Holds the variables in one map private to this source, so the static methods share the same set
 * for the whole process. Text from the settings is only split into pairs by parseVarSetting, which
 * stores nothing; a caller passes the pairs on to set. Substitution reads its values through get,
 * and the map is emptied by reset, which is registered with ShellServices at the end.
 */
#include "qvgamewrapper/GameConfig.h"

#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Log.h"

namespace shell {

namespace {
std::map<std::string, std::string> vars;
}  // namespace

std::optional<std::string> GameConfig::get(const std::string& name) {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

void GameConfig::set(const std::string& name, std::optional<std::string> value) {
  if (value) {
    vars[name] = std::move(*value);
  } else {
    vars.erase(name);
  }
}

const std::map<std::string, std::string>& GameConfig::variables() { return vars; }

std::vector<GameConfig::VarPair> GameConfig::parseVarSetting(const std::string& value) {
  std::vector<std::string> pieces = splitText(value, '|');
  // One piece means the text holds no "|". With a bar present, ";" is plain text: "a,1|b,2;c"
  // gives b the value "2;c".
  if (pieces.size() == 1) pieces = splitText(value, ';');
  std::vector<VarPair> pairs;
  for (const std::string& piece : pieces) {
    std::vector<std::string> fields = splitText(piece, ',');
    VarPair pair{fields[0], std::nullopt};
    // Fields after the second are dropped, so "a,1,2" sets a to "1".
    if (fields.size() >= 2) pair.value = fields[1];
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::string GameConfig::replaceText(const std::string& text) {
  std::string out = text;
  for (int pass = 0; pass < MAX_REPLACE_PASSES; ++pass) {
    // The search restarts at the front on each pass, so names inside substituted values are
    // expanded too: with a = "{b}" and b = "x", "{a}" becomes "{b}" and then "x".
    std::size_t open = out.find('{');
    if (open == std::string::npos) return out;
    std::size_t close = out.find('}', open + 1);
    if (close == std::string::npos) return out;
    std::string name = out.substr(open + 1, close - open - 1);
    out.replace(open, close - open + 1, get(name).value_or("null"));
  }
  rt::logWarning("GameConfig", "brace substitution stopped after " + std::to_string(MAX_REPLACE_PASSES) +
                                   " passes; a variable probably names itself");
  return out;
}

void GameConfig::reset() { vars.clear(); }

const ShellServices::Registration resetRegistered{"GameConfig", ShellServices::ResetStage::Settings,
                                                  &GameConfig::reset};

}  // namespace shell
