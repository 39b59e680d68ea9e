#pragma once
// The process-wide bag of named configuration variables, and the substitution of "{name}" in texts
// by their values. Static; filled by start-up from setting var and written by anyone afterwards;
// reset only by tests. Loop thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class GameConfig {
public:
  // Unset when never written, or written without a value.
  static std::optional<std::string> get(const std::string& name);
  static bool isSet(const std::string& name) { return get(name).has_value(); }
  // An empty optional makes the variable unset.
  static void set(const std::string& name, std::optional<std::string> value);
  static const std::map<std::string, std::string>& variables();

  struct VarPair {
    std::string name;
    std::optional<std::string> value;  // empty for a piece without a comma
    bool operator==(const VarPair&) const = default;
  };
  // The pairs of setting var: split at "|" when it holds one, else at ";"; each piece at ",".
  static std::vector<VarPair> parseVarSetting(const std::string& value);

  // Substitutes each "{name}" by the variable's value ("null" when unset), one name per pass, the
  // earliest "{" with the first "}" after it. Stops after MAX_REPLACE_PASSES passes, so a value that
  // brings back its own name ends too; the text is then returned as it stands.
  static std::string replaceText(const std::string& text);
  static constexpr int MAX_REPLACE_PASSES = 256;

  static void reset();
};

}  // namespace shell
