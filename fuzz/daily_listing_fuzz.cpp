// The daily-level listing and what a download goes through before it may be written: any text is no
// listing or a list of files, each kept or refused by its name (a kept name is always a plain file name
// of the storage folder); then the downloaded bytes (the input after its first zero byte, else the
// whole input) are checked against each kept file's listed signature. Never a fault, and the check
// agrees with a signature made here.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qvgamewrapper/dailylevels/DailyLevelUpdater.h"
#include "qvgamewrapper/dailylevels/DownloadedFiles.h"

namespace {

// Bounds the work one input may ask for.
constexpr std::size_t MAX_FILES = 64;

std::string hex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

struct Signer {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
  std::string publicKeyHex;
  Signer() {
    if (sodium_init() < 0) std::abort();
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed.data());
    publicKeyHex = hex(publicKey.data(), publicKey.size());
  }
  std::string sign(std::string_view bytes) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secretKey.data());
    return hex(signature.data(), signature.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using shell::DownloadedFiles;
  static const Signer signer;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string listingText = zero == std::string::npos ? input : input.substr(0, zero);
  const std::string_view bytes = zero == std::string::npos ? std::string_view(input)
                                                           : std::string_view(input).substr(zero + 1);

  const auto listing = shell::DailyLevelUpdater::readListing(listingText);
  if (!listing) return 0;
  std::size_t checked = 0;
  for (const auto& file : *listing) {
    if (file.size < 0) std::abort();
    if (!file.refusal.empty()) continue;
    if (!DownloadedFiles::isPlainName(file.name) || DownloadedFiles::isReservedName(file.name)) std::abort();
    if (file.name.find('/') != std::string::npos || file.name == "..") std::abort();
    if (++checked > MAX_FILES) break;
    DownloadedFiles::verifySignature(bytes, file.signature, signer.publicKeyHex);
  }
  // The check's own oracle, once per input.
  if (!DownloadedFiles::verifySignature(bytes, signer.sign(bytes), signer.publicKeyHex)) std::abort();
  return 0;
}
