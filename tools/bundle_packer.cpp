// bundle_packer <source folder> <output file>
//
// Packs an art-only bundle: the folder's manifest.xml, its scene.xml when there is one, and every file
// the manifest names, into one zip archive (format: rt/bundle/BundleFormat.h and rt/bundle/Scene.h).
// The folder is checked first, with the runtime's own parsers, so a bundle that would fail to load
// fails the build instead. The output depends only on the input bytes: entries sorted by name, one
// fixed timestamp and fixed attributes, so builds are reproducible.
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rt/bundle/BundleFormat.h"
#include "rt/bundle/BundleLoader.h"
#include "rt/bundle/Scene.h"

namespace fs = std::filesystem;

namespace {

// 1980-01-01 00:00, the earliest time a zip entry can hold.
constexpr zip_uint16_t FIXED_DOS_DATE = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t FIXED_DOS_TIME = 0;
constexpr zip_uint32_t FILE_MODE = 0100644;

struct PackError {
  std::string message;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError{"cannot read " + path.string()};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw PackError{"cannot read " + path.string()};
  return bytes;
}

// The file behind an entry name, which must stay inside the folder even through links.
fs::path sourceOf(const fs::path& folder, const std::string& entry) {
  fs::path path = folder / entry;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw PackError{"manifest names missing file '" + entry + "'"};
  std::error_code realError, rootError;
  fs::path real = fs::canonical(path, realError);
  fs::path root = fs::canonical(folder, rootError);
  if (realError || rootError) throw PackError{"cannot resolve '" + entry + "'"};
  if (std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first != root.end()) throw PackError{"'" + entry + "' leads outside " + folder.string()};
  return path;
}

// Everything the runtime's reader would refuse and that can be seen without decoding pixels or fonts.
std::map<std::string, std::string> validate(const fs::path& folder) {
  std::map<std::string, std::string> entries;  // sorted by name: the archive's order
  const rt::BundleLimits limits;
  std::string manifestText = readFile(folder / rt::bundlefiles::MANIFEST);
  std::vector<rt::ManifestEntry> manifest;
  try {
    manifest = rt::parseManifest(manifestText);
  } catch (const std::exception& e) {
    throw PackError{e.what()};
  }
  entries[rt::bundlefiles::MANIFEST] = std::move(manifestText);

  std::map<std::string, rt::AssetKind> lastKindByName;
  for (const auto& entry : manifest) {
    if (entry.name) lastKindByName[*entry.name] = entry.kind;
    if (entries.count(entry.file)) continue;
    std::string bytes = readFile(sourceOf(folder, entry.file));
    if (bytes.size() > limits.maxEntryBytes) throw PackError{"'" + entry.file + "' is larger than a bundle entry may be"};
    if (entry.kind == rt::AssetKind::Xml) {
      pugi::xml_document doc;
      pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
      if (!parsed)
        throw PackError{"'" + entry.file + "' is not well-formed XML: " + parsed.description() + " at offset " +
                        std::to_string(parsed.offset)};
    }
    entries[entry.file] = std::move(bytes);
  }

  fs::path scenePath = folder / rt::bundlefiles::SCENE;
  std::error_code ec;
  if (fs::exists(scenePath, ec)) {
    std::string sceneText = readFile(scenePath);
    std::shared_ptr<const rt::Scene> scene;
    try {
      scene = rt::Scene::parse(sceneText);
    } catch (const std::exception& e) {
      throw PackError{e.what()};
    }
    for (const std::string& image : scene->imageNames()) {
      auto it = lastKindByName.find(image);
      if (it == lastKindByName.end() || it->second != rt::AssetKind::Image)
        throw PackError{std::string(rt::bundlefiles::SCENE) + ": bitmap image '" + image + "' is not an image the manifest lists"};
    }
    entries[rt::bundlefiles::SCENE] = std::move(sceneText);
  }

  std::uint64_t total = 0;
  for (const auto& [name, bytes] : entries) total += bytes.size();
  if (total > limits.maxBundleBytes) throw PackError{"the entries add up to more than a bundle may hold"};
  return entries;
}

void writeArchive(const fs::path& output, const std::map<std::string, std::string>& entries) {
  std::error_code ec;
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
  int error = 0;
  // libzip writes to a temporary file and renames it on close: a failed pack leaves no half archive.
  zip_t* zip = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    std::string why = zip_error_strerror(&e);
    zip_error_fini(&e);
    throw PackError{"cannot create " + output.string() + ": " + why};
  }
  auto fail = [&](const std::string& what) {
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    throw PackError{what + ": " + why};
  };
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) fail("cannot add " + name);
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      fail("cannot add " + name);
    }
    auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(zip, i, FIXED_DOS_TIME, FIXED_DOS_DATE, 0) != 0 ||
        zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, FILE_MODE << 16) != 0)
      fail("cannot set up " + name);
  }
  if (zip_close(zip) != 0) fail("cannot write " + output.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bundle_packer <source folder> <output file>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path output = argv[2];
  try {
    writeArchive(output, validate(folder));
  } catch (const PackError& e) {
    std::cerr << "bundle_packer: " << folder.string() << ": " << e.message << "\n";
    return 1;
  }
  return 0;
}
