/*
 * Turns the application descriptor into a store of texts and answers typed questions about it.
 * loadXML empties the store, parses the rewritten text and copies the values out; the getters
 * convert a text when asked, so nothing converted is kept. whyNotXML and dataFolderOf share the
 * same parse but leave the store alone, which lets them run before loading. getNumber takes a
 * key's kind and default from the settings table, and redactSecrets uses that table to find which
 * values are secret.
 */
#include "qvgamewrapper/ALSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <pugixml.hpp>

#include "core/ShellServices.h"
#include "qvgamewrapper/SettingsKeys.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/text/TextUtil.h"

namespace shell {

namespace {

constexpr const char* TAG = "ALSettings";

struct Store {
  std::string applicationId;
  std::string renderMode;
  std::string orientation;
  std::string version;
  std::map<std::string, std::string> settings;
};

Store store;

// Replaces every occurrence of `from`, compared without case, by `to`.
std::string replaceIgnoringCase(const std::string& text, const std::string& from, const std::string& to) {
  // Matches are looked up in the lower-case copy but cut from the original by the same offsets, so
  // both must have equal length. An empty `from` must not be passed: it matches at every offset
  // and the loop would never advance.
  const std::string haystack = rt::lowerCase(text);
  const std::string needle = rt::lowerCase(from);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (true) {
    std::size_t found = haystack.find(needle, at);
    if (found == std::string::npos) break;
    out.append(text, at, found - at);
    out += to;
    at = found + needle.size();
  }
  out.append(text, at, std::string::npos);
  return out;
}

void warnAboutUnreadableNumbers() {
  for (const SettingKey& entry : settingKeys()) {
    if (entry.kind != SettingKind::Number && entry.kind != SettingKind::Colour) continue;
    auto it = store.settings.find(std::string(entry.key));
    if (it == store.settings.end()) continue;
    bool ok = entry.kind == SettingKind::Number ? ALSettings::parseNumber(it->second).has_value()
                                                : ALSettings::parseColour(it->second).has_value();
    if (!ok)
      rt::logWarning(TAG, "setting \"" + it->first + "\" is not a number; its default is used");
  }
}

// Why the descriptor's text is not XML (after the namespace rewrite), or an empty text.
std::string parse(const std::string& descriptor, pugi::xml_document& document) {
  const std::string text = ALSettings::stripXMLNamespaces(descriptor);
  pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_trim_pcdata);
  if (parsed && document.document_element()) return {};
  // The offset counts in the rewritten text, which can be shorter than the descriptor, so it may
  // lie before the matching place in the descriptor.
  return std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
}

}  // namespace

std::string ALSettings::whyNotXML(const std::string& descriptor) {
  pugi::xml_document document;
  return parse(descriptor, document);
}

std::vector<std::string> splitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (true) {
    std::size_t found = text.find(separator, at);
    if (found == std::string::npos) break;
    pieces.push_back(text.substr(at, found - at));
    at = found + 1;
  }
  pieces.push_back(text.substr(at));
  return pieces;
}

std::string ALSettings::stripXMLNamespaces(const std::string& descriptor) {
  // The order matters: xmlns:aaa="u" first becomes ns:aaa="u", which the second step can then
  // match and turn into ns="u". The last step drops the prefix from names, so an element aaa:id is
  // found as id.
  std::string text = replaceIgnoringCase(descriptor, "xmlns", "ns");
  text = replaceIgnoringCase(text, "ns:aaa", "ns");
  return replaceIgnoringCase(text, "aaa:", "");
}

std::string ALSettings::dataFolderOf(const std::optional<std::string>& descriptor) {
  if (!descriptor) return DEFAULT_APPLICATION_ID;
  pugi::xml_document document;
  // Start-up reports a descriptor that is not XML; the folder is the default one meanwhile.
  if (!parse(*descriptor, document).empty()) return DEFAULT_APPLICATION_ID;
  const std::string id = document.document_element().child("id").text().get();
  // The id becomes one folder under the data home: never a path that leads elsewhere.
  return DownloadedFiles::isPlainName(id) ? id : DEFAULT_APPLICATION_ID;
}

void ALSettings::loadXML(const std::string& descriptor) {
  reset();
  pugi::xml_document document;
  if (std::string why = parse(descriptor, document); !why.empty())
    throw rt::Error("the application descriptor is not XML: " + why);

  pugi::xml_node root = document.document_element();
  // A missing element gives pugixml's null node, whose text is empty, so absent parts read as ""
  // and need no checks here, even below a missing initialWindow.
  store.applicationId = root.child("id").text().get();
  pugi::xml_node window = root.child("initialWindow");
  store.renderMode = window.child("renderMode").text().get();
  store.orientation = window.child("aspectRatio").text().get();
  store.version = root.child("versionNumber").text().get();

  for (pugi::xml_node entry : root.child("description").children("text")) {
    pugi::xml_attribute lang = entry.attribute("lang");
    if (!lang) continue;
    std::string key = lang.value();
    auto [it, inserted] = store.settings.insert_or_assign(key, entry.text().get());
    if (!inserted)
      rt::logWarning(TAG, "setting \"" + key + "\" is given more than once; the later value is used");
  }
  // Runs after the loop so that a repeated key is judged by the value that was kept.
  warnAboutUnreadableNumbers();
}

const std::string& ALSettings::applicationId() { return store.applicationId; }
const std::string& ALSettings::renderMode() { return store.renderMode; }
const std::string& ALSettings::orientation() { return store.orientation; }
const std::string& ALSettings::version() { return store.version; }
const std::map<std::string, std::string>& ALSettings::settings() { return store.settings; }

std::optional<std::string> ALSettings::getSetting(const std::string& key) {
  auto it = store.settings.find(key);
  if (it == store.settings.end()) return std::nullopt;
  return it->second;
}

// An absent key compares unequal to "true" and so gives false, as does "TRUE".
bool ALSettings::isTrue(const std::string& key) { return getSetting(key) == "true"; }

std::optional<std::string> ALSettings::getSubSetting(const std::string& key, const std::string& name) {
  auto value = getSetting(key);
  if (!value) return std::nullopt;
  for (const std::string& item : splitText(*value, ';')) {
    std::vector<std::string> fields = splitText(item, ',');
    // fields[0] exists even for an empty item, because splitText returns at least one piece. For
    // "a,1;b,2,3" and name b, the second item splits into b, 2 and 3 and gives "2"; a bare "b"
    // ends the search with no value, even if a later item has one.
    if (fields[0] != name) continue;
    if (fields.size() < 2) return std::nullopt;
    return fields[1];
  }
  return std::nullopt;
}

std::optional<double> ALSettings::parseNumber(const std::string& text) {
  std::string t(rt::trim(text));
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  if (*begin == '+') ++begin;
  double value = 0;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value, std::chars_format::general);
  // The whole text must be used up: "12px" stops at p and is refused. from_chars also reads "inf"
  // and "nan", which the finite check turns away.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ALSettings::parseColour(const std::string& text) {
  std::string t(rt::trim(text));
  // "0xFF8800" gives 16746496. A bare "0x" is too short for this branch and fails in parseNumber,
  // which stops at the x.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(t.data() + 2, t.data() + t.size(), value, 16);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return static_cast<double>(value);
  }
  auto number = parseNumber(t);
  if (!number || std::floor(*number) != *number) return std::nullopt;
  return number;
}

std::optional<double> ALSettings::getNumber(const std::string& key) {
  const SettingKey* entry = findSettingKey(key);
  std::optional<double> fallback = entry ? entry->numberDefault : std::nullopt;
  auto value = getSetting(key);
  if (!value) return fallback;
  // Hexadecimal is read just for colour keys. A key outside the table is parsed as a plain number
  // and has no default to fall back on.
  auto parsed = entry && entry->kind == SettingKind::Colour ? parseColour(*value) : parseNumber(*value);
  return parsed ? parsed : fallback;
}

std::optional<int> ALSettings::getWholeNumber(const std::string& key) {
  auto value = getNumber(key);
  if (!value) return std::nullopt;
  // Clamping comes before the cast because converting a double outside int's range is undefined;
  // 5e12 gives 1000000000 and -2.7 gives -2.
  return static_cast<int>(std::trunc(std::clamp(*value, -1e9, 1e9)));
}

std::string ALSettings::redact(const std::string& secret) {
  if (secret.size() <= 3) return "***";
  return secret.substr(0, 3) + "***";
}

std::string ALSettings::redactSecrets(const std::string& text) {
  std::vector<std::string> secrets;
  for (const SettingKey& entry : settingKeys()) {
    if (!entry.secret) continue;
    auto value = getSetting(std::string(entry.key));
    if (!value) continue;
    secrets.push_back(*value);
    for (const std::string& item : splitText(*value, ';')) {
      std::vector<std::string> fields = splitText(item, ',');
      if (fields.size() >= 2) secrets.push_back(fields[1]);
    }
    // The Gramble social key is used with its first "#AMPERSAND#" turned into "&".
    for (std::string candidate : std::vector<std::string>(secrets)) {
      // The loop walks a copy, because adding to secrets while iterating over it would invalidate
      // the iterators. The 11 below is the length of the marker.
      std::size_t at = candidate.find("#AMPERSAND#");
      if (at != std::string::npos) secrets.push_back(candidate.replace(at, 11, "&"));
    }
  }
  // Longer first, so that a secret holding another is cut as a whole; very short values would cut
  // ordinary words and give nothing away.
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::string out = text;
  for (const std::string& secret : secrets) {
    if (secret.size() < 4) continue;
    const std::string replacement = redact(secret);
    std::size_t at = 0;
    while ((at = out.find(secret, at)) != std::string::npos) {
      out.replace(at, secret.size(), replacement);
      // Searching goes on behind the inserted text. A secret "abc***" is replaced by itself, so
      // starting again at the same place would loop forever.
      at += replacement.size();
    }
  }
  return out;
}

void ALSettings::reset() { store = Store{}; }

// Constructed during static initialisation, this hands reset to ShellServices under the Settings
// stage.
const ShellServices::Registration resetRegistered{"ALSettings", ShellServices::ResetStage::Settings,
                                                  &ALSettings::reset};

}  // namespace shell
