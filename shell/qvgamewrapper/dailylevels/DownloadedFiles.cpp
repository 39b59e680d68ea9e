#include "qvgamewrapper/dailylevels/DownloadedFiles.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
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

// RFC 1321.
class Md5 {
public:
  void update(std::string_view data) {
    for (unsigned char byte : data) {
      block_[used_++] = byte;
      if (used_ == 64) {
        transform();
        used_ = 0;
      }
    }
    length_ += data.size();
  }
  std::array<std::uint8_t, 16> finish() {
    const std::uint64_t bits = length_ * 8;
    block_[used_++] = 0x80;
    if (used_ > 56) {
      while (used_ < 64) block_[used_++] = 0;
      transform();
      used_ = 0;
    }
    while (used_ < 56) block_[used_++] = 0;
    for (int i = 0; i < 8; ++i) block_[56 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    transform();
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
    return out;
  }

private:
  static std::uint32_t rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
  void transform() {
    static constexpr std::uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
      m[i] = std::uint32_t(block_[i * 4]) | (std::uint32_t(block_[i * 4 + 1]) << 8) |
             (std::uint32_t(block_[i * 4 + 2]) << 16) | (std::uint32_t(block_[i * 4 + 3]) << 24);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      const std::uint32_t next = d;
      d = c;
      c = b;
      b = b + rotl(a + f + K[i] + m[g], S[i]);
      a = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
  }

  std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::array<std::uint8_t, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

std::string lowerHex(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

template <std::size_t N>
bool fromHex(std::string_view hex, std::array<unsigned char, N>& out) {
  if (hex.size() != N * 2) return false;
  std::size_t written = 0;
  return sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == N;
}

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
  return name.starts_with(".") || endsWith(MARKER_SUFFIX) || endsWith(SIGNATURE_SUFFIX) ||
         name.starts_with(STORES_FILE);
}

bool DownloadedFiles::isCodeModule(std::string_view name) {
  const std::string_view ext = MODULE_EXTENSION;
  return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}

std::string DownloadedFiles::md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.update(bytes);
  const auto digest = md5.finish();
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : digest) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

bool DownloadedFiles::matchesMd5(std::string_view bytes, std::string_view listedMd5) {
  return lowerHex(listedMd5) == md5Hex(bytes);
}

bool DownloadedFiles::verifySignature(std::string_view bytes, std::string_view signatureHex,
                                      std::string_view publicKeyHex) {
  if (sodium_init() < 0) return false;
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
  if (!fromHex(signatureHex, signature) || !fromHex(publicKeyHex, key)) return false;
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), key.data()) == 0;
}

std::optional<std::string> DownloadedFiles::publicKey() {
  auto key = ALSettings::getSetting(PUBLIC_KEY_SETTING);
  if (!key || key->empty()) return std::nullopt;
  return key;
}

std::string DownloadedFiles::writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::random_device random;
  const std::filesystem::path temporary =
      path.parent_path() / ("." + path.filename().string() + ".part" + std::to_string(random()));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("cannot create ") + temporary.filename().string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return "cannot write " + path.filename().string() + ": " + why;
    }
    done += static_cast<std::size_t>(n);
  }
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
  syncFolder(path.parent_path());
  return {};
}

std::optional<std::string> DownloadedFiles::readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string DownloadedFiles::modulePath(const std::string& fileName, const LogFn& log) {
  const std::string packaged = AppFiles::resolve(fileName).string();
  const std::string stored = ShellServices::current().fileStorage->getFilePath(fileName);
  if (stored == fileName) return packaged;
  if (!isCodeModule(fileName)) return stored;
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
  if (stored == fileName || std::filesystem::path(stored) != file) return nullptr;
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
