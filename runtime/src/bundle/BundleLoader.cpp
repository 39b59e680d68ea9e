/*
 * Turns a zip archive into a Bundle: the manifest is read first, then each asset it lists is
 * inflated and decoded, then the optional scene is parsed and its image names checked against the
 * assets. The loader wraps this in a queued Request; on a later loop turn finish reads the bytes,
 * builds the bundle, registers fonts if asked and reports through one of the two callbacks.
 * Failures travel as exceptions up to finish, which turns them into the error text.
 */
#include "rt/bundle/BundleLoader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <pugixml.hpp>
#include <zip.h>

#include <fstream>

#include "rt/bundle/Scene.h"
#include "rt/core/Domain.h"
#include "rt/core/Error.h"
#include "rt/core/Files.h"
#include "rt/display/Bitmap.h"
#include "rt/loop/Loop.h"
#include "rt/text/Fonts.h"
#include "rt/text/TextUtil.h"

namespace rt {

namespace {

std::string quote(const std::string& s) { return "'" + s + "'"; }

// The family fontconfig gives the face, which is the name it answers to once registered; empty when
// the bytes are not a font FreeType can open.
std::string fontFamilyOf(const std::vector<std::uint8_t>& bytes) {
  FT_Library library = nullptr;
  if (bytes.empty() || FT_Init_FreeType(&library) != 0) return {};
  std::string family;
  FT_Face face = nullptr;
  // FreeType does not copy the bytes, so they must stay in place until the face is done.
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
    if (FcPattern* pattern = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(""), 0, nullptr)) {
      FcChar8* name = nullptr;
      // The name belongs to the pattern, so it is copied before the pattern is destroyed.
      if (FcPatternGetString(pattern, FC_FAMILY, 0, &name) == FcResultMatch) family = reinterpret_cast<char*>(name);
      FcPatternDestroy(pattern);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return family;
}

// A read-only view of the archive. Every read is checked against the limits before inflating, and
// never reads more than the entry's stated size (plus one byte to catch an entry that lies about it).
class Archive {
public:
  // The archive borrows the bytes (the 0 tells libzip not to free them), so the caller keeps them
  // alive for as long as this object exists.
  Archive(const std::string& prefix, std::span<const std::uint8_t> bytes, const BundleLimits& limits)
      : prefix_(prefix), limits_(limits), budget_(limits.maxBundleBytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      // libzip takes over the source only when opening succeeds; after a failure it is still ours
      // to free.
      if (!zip_) zip_source_free(source);
    }
    if (!zip_) {
      // A throwing constructor never reaches the destructor, so the error is released here, after
      // its text has been copied out.
      std::string why = zip_error_strerror(&error);
      zip_error_fini(&error);
      throw Error(prefix_ + "not a zip archive (" + why + ")");
    }
    zip_error_fini(&error);
  }
  // Closes without writing anything back.
  ~Archive() { zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool has(const std::string& entry) const { return zip_name_locate(zip_, entry.c_str(), 0) >= 0; }

  // Throws for an entry that is absent, over a limit or damaged. Each successful read is charged
  // to one shared budget, the manifest and scene included: with a budget of 100, an entry of 60
  // leaves 40, and a following one of 50 is refused although it might pass the entry limit.
  // Reading the same entry again is charged again.
  std::vector<std::uint8_t> read(const std::string& entry) {
    zip_int64_t index = zip_name_locate(zip_, entry.c_str(), 0);
    if (index < 0) throw Error(prefix_ + "no entry " + quote(entry));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
      throw Error(prefix_ + "cannot read the size of entry " + quote(entry));
    if (stat.size > limits_.maxEntryBytes)
      throw Error(prefix_ + "entry " + quote(entry) + " inflates to " + std::to_string(stat.size) +
                  " bytes, over the limit of " + std::to_string(limits_.maxEntryBytes));
    // Compared with what is left, which also keeps the subtraction at the end from wrapping around
    // zero.
    if (stat.size > budget_)
      throw Error(prefix_ + "its entries inflate to more than the limit of " + std::to_string(limits_.maxBundleBytes) + " bytes");

    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw Error(prefix_ + "cannot open entry " + quote(entry) + ": " + zip_strerror(zip_));
    // Allocated only now that the stated size has passed both limits.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stat.size));
    std::size_t got = 0;
    std::string problem;
    while (got < out.size()) {
      // One call may return fewer bytes than asked for, hence the loop; 0 means the data ended
      // early.
      zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
      if (n < 0) problem = zip_file_strerror(file);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (problem.empty() && got < out.size()) problem = "shorter than its header says";
    if (problem.empty()) {
      std::uint8_t extra;
      zip_int64_t n = zip_fread(file, &extra, 1);  // also where libzip checks the CRC
      if (n < 0) problem = zip_file_strerror(file);
      else if (n > 0) problem = "longer than its header says";
    }
    // Closed before the throw, so no path leaks it; the problem text is already a copy of libzip's
    // message.
    zip_fclose(file);
    if (!problem.empty()) throw Error(prefix_ + "entry " + quote(entry) + " is damaged: " + problem);
    budget_ -= stat.size;
    return out;
  }

private:
  std::string prefix_;
  BundleLimits limits_;
  std::uint64_t budget_;
  zip_t* zip_ = nullptr;
};

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Fills the field that belongs to the asset's kind. The file name, kind and any manifest family
// must be set beforehand, since the messages and the font case use them.
void decodeAsset(const std::string& prefix, BundleAsset& asset, std::vector<std::uint8_t> bytes) {
  switch (asset.kind) {
    case AssetKind::Text:
      asset.text = asText(bytes);
      break;
    case AssetKind::Xml: {
      asset.text = asText(bytes);
      auto doc = std::make_shared<pugi::xml_document>();
      // pugixml parses its own copy of the buffer, so the text stays unmodified beside the
      // document and the asset can be moved later.
      pugi::xml_parse_result parsed = doc->load_buffer(asset.text.data(), asset.text.size(), pugi::parse_default, pugi::encoding_utf8);
      if (!parsed)
        throw Error(prefix + quote(asset.file) + " is not well-formed XML: " + parsed.description() + " at offset " +
                    std::to_string(parsed.offset));
      asset.xml = std::move(doc);
      break;
    }
    case AssetKind::Image:
      asset.image = BitmapData::decode(bytes, quote(asset.file));
      if (asset.image->empty()) throw Error(prefix + "image " + quote(asset.file) + " cannot be decoded");
      break;
    case AssetKind::Font: {
      std::string own = fontFamilyOf(bytes);
      if (own.empty()) throw Error(prefix + quote(asset.file) + " is not a font");
      // A family from the manifest wins; the face's own name only fills the gap. registerFont
      // later makes an alias when the two differ.
      if (asset.family.empty()) asset.family = own;
      asset.bytes = std::move(bytes);
      break;
    }
    case AssetKind::Raw:
      asset.bytes = std::move(bytes);
      break;
  }
}

std::vector<std::uint8_t> readFileCapped(const std::string& prefix, const std::filesystem::path& path, std::uint64_t cap) {
  std::string why;
  auto bytes = readFileBytes(path, why, cap);
  if (!bytes) {
    // Told apart by the opening words of the reason, so a change to the wording in readFileBytes
    // must be matched here. A size message stands by itself; other reasons get the path put in
    // front.
    bool tooLarge = why.starts_with("the file is") || why.starts_with("more than");
    throw Error(prefix + (tooLarge ? why : "cannot read " + path.string() + ": " + why));
  }
  return std::move(*bytes);
}

}  // namespace

// Returns a complete bundle or throws; one bad asset fails the whole archive.
std::shared_ptr<Bundle> readBundle(const std::string& name, std::span<const std::uint8_t> bytes, const BundleLimits& limits) {
  const std::string prefix = "bundle " + name + ": ";
  // This bounds the packed size. The archive applies the same number again to the total its
  // entries inflate to.
  if (bytes.size() > limits.maxBundleBytes)
    throw Error(prefix + "the archive is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                std::to_string(limits.maxBundleBytes));
  Archive archive(prefix, bytes, limits);

  if (!archive.has(bundlefiles::MANIFEST)) throw Error(prefix + "no " + bundlefiles::MANIFEST);
  std::vector<ManifestEntry> entries;
  try {
    entries = parseManifest(asText(archive.read(bundlefiles::MANIFEST)));
  } catch (const Error& e) {
    throw Error(prefix + e.what());
  }

  std::vector<BundleAsset> assets;
  assets.reserve(entries.size());
  for (ManifestEntry& entry : entries) {
    // Checked ahead of the read so that the message points to the manifest as the source of the
    // name.
    if (!archive.has(entry.file)) throw Error(prefix + "manifest names missing entry " + quote(entry.file));
    BundleAsset asset;
    asset.name = std::move(entry.name);
    asset.kind = entry.kind;
    // Copied, not moved like the name, because the entry's file is still needed for the read
    // below.
    asset.file = entry.file;
    asset.family = std::move(entry.family);
    decodeAsset(prefix, asset, archive.read(entry.file));
    assets.push_back(std::move(asset));
  }

  std::shared_ptr<const Scene> scene;
  // The scene is optional; without one the bundle gets a null scene and the image check is
  // skipped.
  if (archive.has(bundlefiles::SCENE)) {
    try {
      scene = Scene::parse(asText(archive.read(bundlefiles::SCENE)));
    } catch (const Error& e) {
      throw Error(prefix + e.what());
    }
  }
  auto bundle = std::make_shared<Bundle>(name, std::move(assets), scene);
  if (scene) {
    for (const std::string& image : scene->imageNames()) {
      // Runs after the bundle is built because it uses the bundle's own lookup. A name that exists
      // but belongs to, say, a text asset is refused too.
      const BundleAsset* asset = bundle->find(image);
      if (!asset || asset->kind != AssetKind::Image)
        throw Error(prefix + bundlefiles::SCENE + ": bitmap image " + quote(image) + " is not an image the manifest lists");
    }
  }
  return bundle;
}

// One load waiting for its loop turn. With fromPath set, bytes stays empty until finish reads the
// file; otherwise the caller's bytes are already there.
struct BundleLoader::Request {
  std::string name;
  std::filesystem::path path;
  bool fromPath = false;
  std::vector<std::uint8_t> bytes;
  BundleCallbacks callbacks;
  BundleFonts fonts = BundleFonts::RegisterAll;
  DomainTag tag;
};

BundleLoader::BundleLoader(Loop& loop, Fonts& fonts, BundleLimits limits)
    : loop_(loop), fonts_(fonts), limits_(limits) {}

BundleLoader::~BundleLoader() = default;

// Does not touch the file yet, so a missing or oversized one is reported through onError and not
// thrown to the caller.
void BundleLoader::load(const std::filesystem::path& path, BundleCallbacks callbacks, BundleFonts fonts) {
  auto request = std::make_shared<Request>();
  request->name = path.filename().string();
  request->path = path;
  request->fromPath = true;
  request->callbacks = std::move(callbacks);
  request->fonts = fonts;
  // If the loader is destroyed before this turn, the request is dropped and neither callback runs.
  loop_.post([this, alive = lifeGuard_.watch(), request] {
    if (alive) finish(*request);
  });
}

// The name takes the place of a file name, both in messages and as the bundle's name.
void BundleLoader::loadBytes(std::string name, std::vector<std::uint8_t> bytes, BundleCallbacks callbacks,
                             BundleFonts fonts) {
  auto request = std::make_shared<Request>();
  request->name = std::move(name);
  request->bytes = std::move(bytes);
  request->callbacks = std::move(callbacks);
  request->fonts = fonts;
  loop_.post([this, alive = lifeGuard_.watch(), request] {
    if (alive) finish(*request);
  });
}

void BundleLoader::registerFont(const BundleAsset& asset) { registerFont(asset, ""); }

void BundleLoader::registerFont(const BundleAsset& asset, const std::string& prefix) {
  if (asset.kind != AssetKind::Font) throw Error(prefix + quote(asset.file) + " is not a font");
  // Registered under the face's own family, then aliased: registering straight under the face's
  // own name would skip the font map refresh (Fonts::alias ignores a same-name alias).
  std::string own = fontFamilyOf(asset.bytes);
  if (!fonts_.registerBytes(asset.bytes, "")) throw Error(prefix + "cannot register font " + quote(asset.file));
  // Compared without regard to case: for a face named "Foo Sans", the family "foo sans" needs no
  // alias, while "Title" gets one.
  if (lowerCase(asset.family) != lowerCase(own)) fonts_.alias(asset.family, own);
}

void BundleLoader::finish(Request& request) {
  const std::string prefix = "bundle " + request.name + ": ";
  std::shared_ptr<Bundle> bundle;
  std::string error;
  try {
    // From here on both kinds of request look the same: the archive is in bytes.
    if (request.fromPath) request.bytes = readFileCapped(prefix, request.path, limits_.maxBundleBytes);
    bundle = readBundle(request.name, request.bytes, limits_);
    // Frees the packed archive before fonts and callbacks run; the assets were built from inflated
    // copies.
    request.bytes = {};
    // Only a bundle that read cleanly from end to end gets its fonts registered.
    if (request.fonts == BundleFonts::RegisterAll)
      for (const BundleAsset& asset : bundle->assets())
        if (asset.kind == AssetKind::Font) registerFont(asset, prefix);
  } catch (const std::exception& e) {
    // A font can fail to register after the bundle was read, so the pointer is cleared to make the
    // load count as failed.
    bundle = nullptr;
    error = e.what();
  }
  // The callbacks run outside the try block, so an exception from onLoaded is not taken for a load
  // error and cannot trigger onError as well.
  if (bundle) {
    if (request.callbacks.onLoaded) request.tag.invoke([&] { request.callbacks.onLoaded(bundle); });
  } else {
    if (request.callbacks.onError) request.tag.invoke([&] { request.callbacks.onError(error); });
  }
}

}  // namespace rt
