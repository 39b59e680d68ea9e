#pragma once
// The app's settings, read once from the application descriptor: the application id, render mode,
// orientation and version, and the three-letter settings of its description texts. Static: loaded
// first thing in start-up, read-only afterwards, reset only by tests. Loop thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class ALSettings {
public:
  // The single game's id, which also names its data folder.
  static constexpr const char* DEFAULT_APPLICATION_ID = "com.quorvel.lumvar";

  // Throws rt::Error when the text is not XML; the store is then empty (every key absent).
  // A key given twice keeps the later text, with a warning.
  static void loadXML(const std::string& descriptor);
  // Why loadXML would refuse the text (it is not XML), or an empty text; the store is not touched.
  static std::string whyNotXML(const std::string& descriptor);
  // The namespace rewrite loadXML applies to the whole text (also to setting values).
  static std::string stripXMLNamespaces(const std::string& descriptor);
  // The name of the app's data folder for that descriptor, known before anything is loaded: its
  // application id when that is a plain folder name, else DEFAULT_APPLICATION_ID (no descriptor, no
  // XML, no id, or one with a separator).
  static std::string dataFolderOf(const std::optional<std::string>& descriptor);

  static const std::string& applicationId();
  static const std::string& renderMode();
  static const std::string& orientation();
  static const std::string& version();

  // Absent (empty optional) is not the same as an empty value.
  static std::optional<std::string> getSetting(const std::string& key);
  static bool has(const std::string& key) { return getSetting(key).has_value(); }
  // The exact text "true".
  static bool isTrue(const std::string& key);
  // The value between the first and second comma of the first item named `name`; empty when the key
  // is absent, no item has the name, or that item has no comma.
  static std::optional<std::string> getSubSetting(const std::string& key, const std::string& name);
  // A number key's value; its default (possibly none) when absent or when the text does not parse.
  static std::optional<double> getNumber(const std::string& key);
  // getNumber cut toward zero and kept within -1e9..1e9, so an outsized value still fits an int.
  static std::optional<int> getWholeNumber(const std::string& key);
  static const std::map<std::string, std::string>& settings();

  // A decimal number, surrounded by blanks at most; empty when it does not parse or is not finite.
  static std::optional<double> parseNumber(const std::string& text);
  // An integer, decimal or hexadecimal after "0x".
  static std::optional<double> parseColour(const std::string& text);

  // The text with every secret setting value (and each sub-setting value of a secret key) cut to a
  // short prefix, so that no secret reaches a log in full.
  static std::string redactSecrets(const std::string& text);
  static std::string redact(const std::string& secret);

  static void reset();
};

// Splits at every occurrence of the separator, empty pieces kept ("a;;b" gives a, "", b); an empty
// text gives one empty piece.
std::vector<std::string> splitText(const std::string& text, char separator);

}  // namespace shell
