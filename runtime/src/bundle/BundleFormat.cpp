/*
 * Turns the manifest text of a bundle into a list of entries, in document order, and checks entry
 * names. Parsing is strict: an unknown element, attribute or kind throws an Error that starts with
 * the manifest's file name, so no partial list is returned. The kind table serves both directions
 * of the name conversion.
 */
#include "rt/bundle/BundleFormat.h"

#include <pugixml.hpp>

#include <cstring>

#include "rt/core/Error.h"

namespace rt {

namespace {

constexpr struct {
  AssetKind kind;
  const char* name;
} KIND_NAMES[] = {
    {AssetKind::Text, "text"}, {AssetKind::Xml, "xml"}, {AssetKind::Image, "image"},
    {AssetKind::Font, "font"}, {AssetKind::Raw, "raw"},
};

[[noreturn]] void fail(const std::string& what) { throw Error(std::string(bundlefiles::MANIFEST) + ": " + what); }

}  // namespace

// A kind that is not in the table is reported as "raw", whereas the reverse lookup returns nullopt
// for an unknown name.
const char* assetKindName(AssetKind kind) {
  for (const auto& k : KIND_NAMES)
    if (k.kind == kind) return k.name;
  return "raw";
}

std::optional<AssetKind> assetKindFromName(std::string_view name) {
  for (const auto& k : KIND_NAMES)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// Returns the reason a name is refused, or an empty string when it passes. The empty check must
// stay ahead of front(), which is undefined on an empty view.
std::string entryNameProblem(std::string_view name) {
  const std::string quoted = "'" + std::string(name) + "'";
  if (name.empty()) return "an empty entry name";
  if (name.find('\0') != std::string_view::npos) return "entry name " + quoted + " holds a NUL byte";
  if (name.front() == '/') return "entry name " + quoted + " is an absolute path";
  if (name.find('\\') != std::string_view::npos) return "entry name " + quoted + " holds a '\\'";
  // Checks the name one '/' segment at a time: "a/../b" is refused at its second segment, while
  // "a..b" passes because only a whole ".." counts. A trailing slash, as in "img/", leaves an
  // empty last segment and is refused.
  std::size_t start = 0;
  while (true) {
    std::size_t end = name.find('/', start);
    std::string_view segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment == "..") return "entry name " + quoted + " leaves the bundle";
    if (segment.empty() || segment == ".") return "entry name " + quoted + " has an empty or '.' segment";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

std::vector<ManifestEntry> parseManifest(std::string_view text) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) fail(std::string("not well-formed XML: ") + parsed.description() + " at offset " + std::to_string(parsed.offset));
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "manifest") != 0) fail(std::string("the root element is <") + root.name() + ">, not <manifest>");
  // The version is checked only where the attribute is present; any value but "1" is refused.
  for (pugi::xml_attribute a : root.attributes()) {
    if (std::strcmp(a.name(), "version") != 0) fail(std::string("<manifest> has an unknown attribute '") + a.name() + "'");
    if (std::strcmp(a.value(), "1") != 0) fail(std::string("unsupported version '") + a.value() + "'");
  }

  std::vector<ManifestEntry> entries;
  for (pugi::xml_node node : root.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      std::string_view value = node.value();
      if (value.find_first_not_of(" \t\r\n") != std::string_view::npos) fail("text outside an <asset> element");
      continue;
    }
    if (node.type() != pugi::node_element) continue;  // comments, processing instructions
    // Counts from 1 over the entries accepted so far, so a problem in the third asset is reported
    // as "asset 3".
    const std::string where = "asset " + std::to_string(entries.size() + 1);
    if (std::strcmp(node.name(), "asset") != 0) fail(std::string("unknown element <") + node.name() + ">");
    if (node.first_child()) fail(where + ": <asset> takes no content");

    ManifestEntry entry;
    // Track presence separately from the values, so a missing file attribute and file="" get
    // different messages; the empty one is caught by entryNameProblem below.
    bool haveKind = false, haveFile = false;
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view attr = a.name();
      if (attr == "name") {
        entry.name = a.value();
      } else if (attr == "kind") {
        auto kind = assetKindFromName(a.value());
        if (!kind) fail(where + ": unknown kind '" + a.value() + "'");
        entry.kind = *kind;
        haveKind = true;
      } else if (attr == "file") {
        entry.file = a.value();
        haveFile = true;
      } else if (attr == "family") {
        entry.family = a.value();
        if (entry.family.empty()) fail(where + ": an empty family");
      } else {
        fail(where + ": unknown attribute '" + std::string(attr) + "'");
      }
    }
    if (!haveKind) fail(where + ": no kind");
    if (!haveFile) fail(where + ": no file");
    if (std::string problem = entryNameProblem(entry.file); !problem.empty()) fail(where + ": " + problem);
    // Has to wait until all attributes are read, since family may be written before kind.
    if (!entry.family.empty() && entry.kind != AssetKind::Font) fail(where + ": family is for fonts only");
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace rt
