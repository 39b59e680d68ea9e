/*
 * Holds a fixed table of settings keys and two ways to read it: findSettingKey looks up one key,
 * settingKeys() gives a range over the whole table. The table is a compile-time constant that
 * lives for the whole run, so returned pointers stay valid and must not be freed. Nothing here
 * reads or applies a setting; an entry only describes one.
 */
#include "qvgamewrapper/SettingsKeys.h"

#include <array>

namespace shell {

namespace {

using K = SettingKind;
// Marks a row without a number default, which differs from a default of 0: ask has the default 0,
// while wid has no number at all when absent.
constexpr std::optional<double> NONE = std::nullopt;

// Each row fills SettingKey in field order, so {"cox", K::Number, 1, false, ...} is a number with
// default 1 that is not secret. std::to_array works out the length, so a row can be added without
// changing a count. A new key whose value must not be logged in full needs true in the fourth
// field, as tft and flr have. The last field is plain description, so a number repeated there,
// such as 9451 for cpa, has to be changed together with the default.
constexpr std::array KEYS = std::to_array<SettingKey>({
    // Shell and presentation.
    {"ctx", K::Text, NONE, false, "desktop context"},
    {"mod", K::Text, NONE, false, "single game"},
    {"dbg", K::Text, NONE, false, "no debug output"},
    {"spl", K::Flag, NONE, false, "splash shown"},
    {"bgc", K::Colour, 0, false, "black splash background"},
    {"stg", K::Text, NONE, false, "the platform's default stage scaling, game placement on"},
    {"aln", K::Text, NONE, false, "centred"},
    {"qua", K::Text, NONE, false, "low quality"},
    {"tap", K::Flag, NONE, false, "resume at once"},
    {"loc", K::Flag, NONE, false, "web more-games page"},
    {"dev", K::Text, NONE, false, "no developer segment"},
    {"wid", K::Number, NONE, false, "the window keeps its width"},
    {"hei", K::Number, NONE, false, "the window keeps its height"},
    {"dso", K::SubSettings, NONE, false, "device store on, no defaults"},
    {"ovr", K::List, NONE, false, "no promotion overlays"},
    {"var", K::List, NONE, false, "no variables"},
    {"not", K::List, NONE, false, "no release notifications"},
    {"dup", K::Presence, NONE, false, "no daily levels"},
    {"cox", K::Number, 1, false, "launcher horizontal scale 1"},
    {"coy", K::Number, 1, false, "launcher vertical scale 1"},
    {"dlk", K::Text, NONE, false, "no downloaded code module is run"},
    // Server base addresses and the built-in secret of the hub launcher.
    {"mgb", K::Text, NONE, false, "the maker's more-games host"},
    {"afb", K::Text, NONE, false, "the maker's advert feed host"},
    {"sdb", K::Text, NONE, false, "the maker's statistics and data host"},
    {"qab", K::Text, NONE, false, "the partner's full-screen advert host"},
    {"rmg", K::Text, NONE, false, "the maker's more-games page for rewards games"},
    {"dsb", K::Text, NONE, false, "the maker's device-store server"},
    {"arb", K::Text, NONE, false, "the Appebee referral service's host"},
    {"dvi", K::Text, NONE, true, "the device-id field is never revealed"},
    // Advertising.
    {"zap", K::Presence, NONE, false, "no adapter"},
    {"tft", K::Text, NONE, true, "no adapter"},
    {"cbi", K::Text, NONE, false, "no adapter"},
    {"cbs", K::Text, NONE, true, "no adapter"},
    {"adb", K::Presence, NONE, false, "no adapter"},
    {"rev", K::Text, NONE, false, "no adapter"},
    {"sky", K::SubSettings, NONE, false, "no adapter"},
    {"gho", K::Text, NONE, false, "no adapter"},
    {"lov", K::Presence, NONE, false, "no adapter"},
    {"qlm", K::Presence, NONE, false, "no adapter"},
    {"vun", K::Text, NONE, false, "no adapter"},
    {"tit", K::Text, NONE, false, "no adapter"},
    {"mco", K::Presence, NONE, false, "no adapter"},
    {"mch", K::Text, NONE, true, "no hash"},
    {"zam", K::Presence, NONE, false, "no adapter"},
    {"hou", K::Presence, NONE, false, "no house ad"},
    {"abb", K::Text, NONE, false, "the maker's asset-bundle download host"},
    {"ask", K::Number, 0, false, "nothing skipped"},
    {"qui", K::Flag, NONE, false, "off"},
    {"gta", K::List, NONE, false, "none"},
    {"gsa", K::Flag, NONE, false, "off"},
    {"gas", K::Flag, NONE, false, "off"},
    {"rat", K::Number, NONE, false, "no rating prompt"},
    {"cpm", K::Flag, NONE, false, "advert feed"},
    {"ads", K::Number, 1, false, "advert pictures at scale 1"},
    {"cpa", K::Number, 9451, false, "the CPMStar banner's first id, 9451"},
    {"cpb", K::Number, 4442, false, "the CPMStar banner's second id, 4442"},
    {"pco", K::List, NONE, false, "no overlay"},
    // Online services and outside SDKs.
    {"goo", K::SubSettings, NONE, false, "no Google service"},
    {"agc", K::Text, NONE, false, "no GameCircle"},
    {"gsv", K::Text, NONE, false, "no choice"},
    {"gog", K::Text, NONE, false, "none"},
    {"gra", K::SubSettings, NONE, true, "no Gramble"},
    {"grs", K::SubSettings, NONE, true, "no Gramble social layer"},
    {"kik", K::Text, NONE, true, "no Kiip"},
    {"kis", K::Text, NONE, true, "no Kiip"},
    {"kok", K::Text, NONE, false, "no Kochava"},
    {"tpa", K::Presence, NONE, false, "off"},
    {"apb", K::Presence, NONE, false, "off"},
    {"mat", K::SubSettings, NONE, true, "no tracking"},
    {"pcm", K::Text, NONE, false, "no PocketChange"},
    {"pcs", K::Flag, NONE, false, "off"},
    {"pht", K::Text, NONE, true, "no PlayHaven"},
    {"phs", K::Text, NONE, true, "no PlayHaven"},
    {"gif", K::Presence, NONE, false, "no Giftiz"},
    {"adm", K::Text, NONE, false, "no AdMob"},
    {"flr", K::Text, NONE, true, "no Flurry"},
});

}  // namespace

// Compares whole keys from the top, case included: "CTX" does not find "ctx", and if two rows
// shared a key the first would be returned. The result points into the table itself, not to a
// copy.
const SettingKey* findSettingKey(std::string_view key) {
  for (const SettingKey& entry : KEYS)
    if (entry.key == key) return &entry;
  return nullptr;
}

const SettingKey* SettingKeyTable::begin() const { return KEYS.data(); }
// One past the last row, as a range-based for loop expects; it must not be dereferenced.
const SettingKey* SettingKeyTable::end() const { return KEYS.data() + KEYS.size(); }

// The returned object holds no data, since begin() and end() go straight to the table; copies
// therefore show the same rows.
SettingKeyTable settingKeys() { return {}; }

}  // namespace shell
