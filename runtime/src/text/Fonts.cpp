/*
 * Adds families, font files and in-memory fonts to fontconfig's process-wide configuration, and
 * tells which installed family a requested name really yields. Both registration paths end in
 * registerFile, which goes on through alias when the face needs another name. Each change ends in
 * applyConfig, which makes Pango notice it, drops the cached answers and moves the generation on.
 * resolve and known read through that cache, so a change that bypassed applyConfig would leave
 * them with stale names.
 */
#include "rt/text/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rt/core/Log.h"
#include "rt/text/TextUtil.h"

namespace rt {

namespace {

// Family names are pasted into XML rules, so a raw "&" or "<" would make the rule unparsable: "A &
// B" becomes "A &amp; B".
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The names the game and shell ask for, and the packaged free faces that answer to them.
struct DefaultAlias {
  const char* family;
  const char* target;
  const char* weight;  // forced weight, or null
};
// The constructor turns each row into a fontconfig rule; a null weight leaves the requested weight
// as it is, while a name such as "bold" replaces it.
constexpr DefaultAlias DEFAULT_ALIASES[] = {
    {"Arial", "Liberation Sans", nullptr},
    {"MarioLuigi2Name", "Comic Neue", "bold"},
    {"Cooper Black", "URW Bookman", "demibold"},
};

// Font bytes registered at run time, each in a sealed in-memory file that stays open for the rest of
// the process: fontconfig's registrations are process-wide and outlive any one runtime, so the files
// they name must too, and nothing is written to the data folder. The same bytes get the same file.
std::map<std::string, int> memoryFontFiles;

// "/proc/self/fd/N" of the memory file holding the bytes; empty (and why) when none could be made.
std::string memoryFontPath(const std::vector<std::uint8_t>& bytes, std::string& why) {
  // The whole content is the key, so equal bytes are recognised exactly and not by a hash; the
  // price is a second copy of each font in memory.
  std::string key(bytes.begin(), bytes.end());
  auto found = memoryFontFiles.find(key);
  if (found != memoryFontFiles.end()) return "/proc/self/fd/" + std::to_string(found->second);
  // Sealing has to be allowed at creation, or the F_ADD_SEALS call below would be refused.
  int fd = memfd_create("lumvar-font", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    why = std::strerror(errno);
    return {};
  }
  std::size_t done = 0;
  // write may take only part of the bytes or be interrupted by a signal, so the loop continues
  // from done until everything is in. Empty input skips it and gives an empty file, which
  // registerFile then has to judge.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = std::strerror(errno);
      ::close(fd);
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
  // Sealed only once filled, since F_SEAL_WRITE also stops this function's own writes; F_SEAL_SEAL
  // fixes the set of seals.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  // From here the map keeps the descriptor open. It must not be closed, as the returned path names
  // it by number and a reused number would lead to another file.
  memoryFontFiles.emplace(std::move(key), fd);
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

Fonts::Fonts() {
  FcInit();
  for (const auto& a : DEFAULT_ALIASES) {
    aliases_[a.family] = a.target;
    // The target is put in front of the requested family with strong binding, so it wins where
    // installed; the original name stays behind it as the next choice.
    std::string rule = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                       "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>" +
                       xmlEscape(a.family) + "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" +
                       xmlEscape(a.target) + "</string></edit>";
    if (a.weight) rule += std::string("<edit name=\"weight\" mode=\"assign\" binding=\"strong\"><const>") + a.weight + "</const></edit>";
    rule += "</match></fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule.c_str()), FcTrue);
  }
  applyConfig();
}

// Rules and registered fonts are left in place: they belong to fontconfig's process-wide
// configuration, not to this object.
Fonts::~Fonts() = default;

// Made on first use and then kept; later font changes reach the same context through applyConfig.
PangoContext* Fonts::pangoContext() {
  if (!context_) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    auto* context = pango_font_map_create_context(map);
    // Metrics must not depend on the device transform, or text would reflow as it scales.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    // The context took its own copy of the options, so this one can go at once.
    cairo_font_options_destroy(options);
    context_.reset(context);
  }
  return context_.get();
}

// Must run after every change to fontconfig. Pango keeps its own caches of fonts, so the font map
// and an existing context are both told; then the resolved names are dropped, and the new
// generation marks that earlier results may no longer hold.
void Fonts::applyConfig() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  // The default map is fontconfig-based only on some Pango backends, and the cast is valid only
  // for those.
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  if (context_) pango_context_changed(context_.get());
  resolved_.clear();
  ++generation_;
}

void Fonts::alias(const std::string& family, const std::string& target) {
  // An empty name or an alias to itself, compared without case, changes nothing, and applyConfig
  // does not run.
  if (family.empty() || target.empty() || lowerCase(family) == lowerCase(target)) return;
  aliases_[family] = target;
  std::string rule = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                     "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>" +
                     xmlEscape(family) + "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" +
                     xmlEscape(target) + "</string></edit></match></fontconfig>";
  if (!FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule.c_str()), FcTrue))
    logWarning("fonts", "could not alias font \"" + family + "\"");
  applyConfig();
}

// Reads the file's first face to find its family before registering it. With family "Title" and a
// face named "Foo Sans", the file is added and "Title" becomes an alias of "Foo Sans"; an empty
// family only adds the file.
bool Fonts::registerFile(const std::string& path, const std::string& family) {
  int count = 0;
  FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (!query) {
    logWarning("fonts", "not a font file: " + path);
    return false;
  }
  FcChar8* own = nullptr;
  std::string ownFamily;
  // The string belongs to the pattern, so it is copied before the pattern is destroyed.
  if (FcPatternGetString(query, FC_FAMILY, 0, &own) == FcResultMatch) ownFamily = reinterpret_cast<char*>(own);
  FcPatternDestroy(query);
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
    logWarning("fonts", "cannot register font file " + path);
    return false;
  }
  // A face registered under its own family needs no alias, but pango must still see the new file.
  if (!family.empty() && !ownFamily.empty() && lowerCase(family) != lowerCase(ownFamily)) {
    alias(family, ownFamily);
  } else {
    applyConfig();
  }
  return true;
}

bool Fonts::registerBytes(const std::vector<std::uint8_t>& bytes, const std::string& family) {
  std::string why;
  const std::string path = memoryFontPath(bytes, why);
  if (path.empty()) {
    logWarning("fonts", "cannot keep font \"" + family + "\" in memory: " + why);
    return false;
  }
  return registerFile(path, family);
}

// Asks fontconfig as a renderer would: the alias rules are applied first, then defaults fill the
// open properties, and only then is the nearest font picked. FcFontMatch needs both steps
// beforehand. A missing family still gives some substitute, so callers must compare the name;
// empty means no match.
std::string Fonts::matchFamily(const std::string& family) const {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string found;
  if (match) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) found = reinterpret_cast<char*>(name);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

std::string Fonts::resolve(const std::string& family) {
  if (auto it = resolved_.find(family); it != resolved_.end()) return it->second;
  std::string found = matchFamily(family);
  resolved_[family] = found;
  std::string wanted = aliases_.count(family) ? aliases_[family] : family;
  // Either the alias target or the name itself counts as a hit. The insert stands last so that a
  // family is marked only when its warning is really logged, and warned_ outlives applyConfig, so
  // it is not repeated.
  if (lowerCase(found) != lowerCase(wanted) && lowerCase(found) != lowerCase(family) && warned_.insert(family).second)
    logWarning("fonts", "font \"" + family + "\" is not available; using \"" + found + "\"");
  return found;
}

bool Fonts::known(const std::string& family) {
  std::string found = resolve(family);
  std::string wanted = aliases_.count(family) ? aliases_[family] : family;
  return lowerCase(found) == lowerCase(wanted) || lowerCase(found) == lowerCase(family);
}

}  // namespace rt
