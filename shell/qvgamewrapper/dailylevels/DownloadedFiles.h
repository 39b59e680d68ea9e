#pragma once
// The rules for files that the daily-level download puts in the app's storage: which listed names may
// become files there (plain names only), the detached ed25519 signature a downloaded code module must
// carry for the key in setting dlk before it may run, writes that never leave a torn file under the
// real name, and the path a module is loaded from. Static, no state; loop thread only (the writes may
// run anywhere).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qvgamewrapper/LogFunction.h"

namespace shell {

class DownloadedFiles {
public:
  static constexpr const char* MARKER_SUFFIX = ".md5";
  static constexpr const char* SIGNATURE_SUFFIX = ".sig";
  static constexpr const char* MODULE_EXTENSION = ".so";
  // Art and data bundles (launcher, overlays, house ad).
  static constexpr const char* BUNDLE_EXTENSION = ".dat";
  // The public key (64 hexadecimal digits) that downloaded code modules are signed for.
  static constexpr const char* PUBLIC_KEY_SETTING = "dlk";

  // Not empty, no "/" or "\", not "." or "..", no control characters.
  static bool isPlainName(std::string_view name);
  // A game module a launcher may name: a plain name that neither starts with "." nor holds "..".
  static bool isModuleName(std::string_view name);
  // A name the storage folder keeps for the app itself: a hidden file (the device's id, temporaries),
  // a marker or signature, the local stores' database.
  static bool isReservedName(std::string_view name);
  static bool isCodeModule(std::string_view name);
  static bool isBundle(std::string_view name);

  // A detached ed25519 signature (128 hexadecimal digits) of the bytes for the key (64 digits).
  static bool verifySignature(std::string_view bytes, std::string_view signatureHex, std::string_view publicKeyHex);
  static std::optional<std::string> publicKey();

  // Writes the bytes to a temporary name beside the path, syncs them, renames them over the path and
  // syncs the folder. Empty on success, else why not; the path then holds what it held before.
  static std::string writeAtomically(const std::filesystem::path& path, std::string_view bytes);
  // The temporaries writeAtomically makes: "." + the file's name + ".part" + a number.
  static bool isTemporaryName(std::string_view name);
  // Removes the temporaries that writes killed halfway left in the folder; how many went.
  static std::size_t removeTemporaries(const std::filesystem::path& folder);
  // The whole file, or nothing when it cannot be read.
  static std::optional<std::string> readWhole(const std::filesystem::path& path);

  // The file a module of that file name is loaded from: the stored copy when there is one that may
  // run (a code module must carry a valid signature), else the packaged file. A refused copy is logged.
  static std::string modulePath(const std::string& fileName, const LogFn& log = {});
  // What a module loaded from `path` must pass at load time, on the bytes that will run: for a
  // stored code module, its signature (the file may have changed since modulePath chose it); else
  // nothing (null).
  static std::function<std::string(std::span<const std::uint8_t>)> loadCheck(const std::string& path);

  // The statistics and data server's base address (the statistics client's), ending in a slash: it
  // also serves the daily levels and the news feeds.
  static std::string dataServerBase();
};

}  // namespace shell
