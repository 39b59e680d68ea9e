/*
 * Decides which names may become files in the storage folder, writes and reads those files, and
 * picks the file a module is loaded from. A stored code module passes the signature check twice:
 * modulePath checks it when choosing between the stored and the packaged copy, and the function
 * made by loadCheck checks the bytes handed to it at load time. Both read the key through
 * publicKey and the signature from a file beside the module, and both end in verifySignature.
 * Writes go through a hidden temporary that is renamed into place, and removeTemporaries
 * recognises leftovers by the same name pattern.
 */
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "apis/QVGameDataAPI.h"
#include "core/AppFiles.h"
#include "core/ShellServices.h"
#include "qvgamewrapper/ALSettings.h"
#include "rt/core/Log.h"

namespace shell {

namespace {

constexpr const char* RT_TAG = "DownloadedFiles";
// The runtime's local stores live in the same folder (rt::LocalStores' default file and its journals).
constexpr std::string_view STORES_FILE = "stores.sqlite";
constexpr const char* TEMPORARY_INFIX = ".part";

template <std::size_t N>
bool fromHex(std::string_view hex, std::array<unsigned char, N>& out) {
  // The length must match exactly: a 64-byte signature needs 128 digits, so a text of 129
  // characters, such as one with a trailing newline, is refused.
  if (hex.size() != N * 2) return false;
  std::size_t written = 0;
  return sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == N;
}

// Syncing the folder makes a rename inside it durable; syncing the file alone covers its contents,
// not its directory entry.
bool syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool DownloadedFiles::isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would
  // otherwise be negative, count as below 0x20 and be refused.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool DownloadedFiles::isModuleName(std::string_view name) {
  return isPlainName(name) && !name.starts_with(".") && name.find("..") == std::string_view::npos;
}

bool DownloadedFiles::isReservedName(std::string_view name) {
  auto endsWith = [&](std::string_view end) {
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
  };
  // The stores' name is matched as a prefix so that its companions, such as "stores.sqlite-wal",
  // are reserved too.
  return name.starts_with(".") || endsWith(MARKER_SUFFIX) || endsWith(SIGNATURE_SUFFIX) ||
         name.starts_with(STORES_FILE);
}

namespace {
bool hasExtension(std::string_view name, std::string_view ext) {
  // The strict comparison demands something before the extension: "a.so" passes, a bare ".so" does
  // not.
  return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}
}  // namespace

bool DownloadedFiles::isCodeModule(std::string_view name) { return hasExtension(name, MODULE_EXTENSION); }

bool DownloadedFiles::isBundle(std::string_view name) { return hasExtension(name, BUNDLE_EXTENSION); }

bool DownloadedFiles::verifySignature(std::string_view bytes, std::string_view signatureHex,
                                      std::string_view publicKeyHex) {
  // sodium_init returns 1 when the library is already initialised, so repeated calls are fine and
  // only a negative answer is a failure.
  if (sodium_init() < 0) return false;
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
  if (!fromHex(signatureHex, signature) || !fromHex(publicKeyHex, key)) return false;
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), key.data()) == 0;
}

std::optional<std::string> DownloadedFiles::publicKey() {
  auto key = ALSettings::getSetting(PUBLIC_KEY_SETTING);
  // An empty setting counts as no key, so callers have a single case to refuse.
  if (!key || key->empty()) return std::nullopt;
  return key;
}

std::string DownloadedFiles::writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::random_device random;
  // The temporary sits in the target's own folder because a rename replaces a file atomically only
  // within one file system.
  const std::filesystem::path temporary =
      path.parent_path() / ("." + path.filename().string() + TEMPORARY_INFIX + std::to_string(random()));
  // O_EXCL makes the open fail if the name is already taken, so another write's temporary is not
  // overwritten.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("cannot create ") + temporary.filename().string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  // A write may take only part of the bytes: if 4 of 10 are taken, the next round starts at offset
  // 4 with 6 left. An interrupted call is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is copied first because close and unlink may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return "cannot write " + path.filename().string() + ": " + why;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the real name
  // pointing at incomplete contents.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot write " + path.filename().string() + ": " + why;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot replace " + path.filename().string() + ": " + why;
  }
  // By now the new file is in place, so the outcome of this sync does not change the result.
  syncFolder(path.parent_path());
  return {};
}

bool DownloadedFiles::isTemporaryName(std::string_view name) {
  // The last ".part" is the one that counts. In ".game.so.part123" it is at index 8 and "123" is
  // the number; an index below 2 would mean that no file name stands between the dot and the
  // infix.
  const std::size_t infix = name.rfind(TEMPORARY_INFIX);
  if (!name.starts_with(".") || infix == std::string_view::npos || infix < 2) return false;
  const std::string_view number = name.substr(infix + std::string_view(TEMPORARY_INFIX).size());
  return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t DownloadedFiles::removeTemporaries(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  // If the folder cannot be opened, the error code turns this into an empty loop and the answer is
  // 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || !isTemporaryName(entry.path().filename().string())) continue;
    if (std::filesystem::remove(entry.path(), entryError)) ++removed;
  }
  return removed;
}

std::optional<std::string> DownloadedFiles::readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty string, which callers can tell apart from nothing.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string DownloadedFiles::modulePath(const std::string& fileName, const LogFn& log) {
  const std::string packaged = AppFiles::resolve(fileName).string();
  const std::string stored = ShellServices::current().fileStorage->getFilePath(fileName);
  // Getting the bare name back is taken to mean that there is no stored copy.
  if (stored == fileName) return packaged;
  // Only names ending in ".so" go on to the signature check; any other stored file is used as it
  // is.
  if (!isCodeModule(fileName)) return stored;
  // Every refusal ends in the packaged path, so the caller gets a path to load whatever the
  // reason.
  auto refuse = [&](const std::string& why) {
    const std::string line = "The downloaded game " + fileName + " was not used (" + why +
                             "); playing the one that came with the app.";
    rt::logWarning(RT_TAG, line);
    if (log) log(line, 2);
    return packaged;
  };
  const auto key = publicKey();
  if (!key) return refuse("no signing key is configured");
  const auto bytes = readWhole(stored);
  if (!bytes) return refuse("it cannot be read");
  const auto signature = readWhole(stored + SIGNATURE_SUFFIX);
  if (!signature) return refuse("it has no signature");
  if (!verifySignature(*bytes, *signature, *key)) return refuse("its signature is not valid");
  return stored;
}

std::function<std::string(std::span<const std::uint8_t>)> DownloadedFiles::loadCheck(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string fileName = file.filename().string();
  if (!isCodeModule(fileName)) return nullptr;
  const std::string stored = ShellServices::current().fileStorage->getFilePath(fileName);
  // A path that is not the stored copy, such as the packaged one, needs no check. Comparing as
  // paths ignores differences like doubled slashes.
  if (stored == fileName || std::filesystem::path(stored) != file) return nullptr;
  // The path is captured by value, so the check can outlive this call. Key and signature are read
  // when it runs, and an empty answer means that the bytes passed.
  return [path](std::span<const std::uint8_t> bytes) -> std::string {
    const auto key = publicKey();
    if (!key) return "no signing key is configured";
    const auto signature = readWhole(path + SIGNATURE_SUFFIX);
    if (!signature) return "it has no signature";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!verifySignature(text, *signature, *key)) return "its signature is not valid";
    return {};
  };
}

std::string DownloadedFiles::dataServerBase() { return QVGameDataAPI::baseURL(); }

}  // namespace shell
