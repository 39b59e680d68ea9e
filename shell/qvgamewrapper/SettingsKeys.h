#pragma once
// Every settings key of the application descriptor: its value grammar, its default and whether it
// holds a secret. The table is data; ALSettings and the parts that act on a key read it.
#include <optional>
#include <string_view>

namespace shell {

enum class SettingKind {
  Text,         // a free text or one of named values
  Flag,         // switched by the exact text "true" (or "false" where the key says so)
  Presence,     // switched on by the key being present, whatever its value
  SubSettings,  // name,value items separated by ";"
  List,         // entries separated by ";" (or "," / "|" where the key says so)
  Number,       // a decimal number
  Colour,       // an integer, decimal or hexadecimal after "0x"
};

struct SettingKey {
  std::string_view key;
  SettingKind kind;
  // The value a number takes when the key is absent or does not parse; empty: no value (the feature
  // is off or the platform's own default applies).
  std::optional<double> numberDefault;
  // Keys, signatures, hashes and built-in secrets: never written to a log in full.
  bool secret;
  std::string_view whenAbsent;
};

// Null for a key that is not in the table.
const SettingKey* findSettingKey(std::string_view key);

// The whole table, in the order of the keys' groups.
struct SettingKeyTable {
  const SettingKey* begin() const;
  const SettingKey* end() const;
};
SettingKeyTable settingKeys();

}  // namespace shell
