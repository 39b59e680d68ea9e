// The local unique id of the tools bridge's device id: from the hardware, else from the ".uniqid"
// file, else made at random and written there.
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "bridges/wrappertools/WrapperTools.h"
#include "core/AppFiles.h"
#include "rt/core/Log.h"

namespace shell {

namespace {

// An empty function or path here means the real source is used; the setters below replace it for
// the whole process.
WrapperTools::InterfaceSource interfaceSource;
WrapperTools::RandomSource randomSource;
std::filesystem::path storageOverride;

// A missing or unreadable entry gives the empty text, because getline on a failed stream leaves
// the value empty.
std::string readSysfs(const std::string& name, const char* entry) {
  std::ifstream in("/sys/class/net/" + name + "/" + entry);
  std::string value;
  std::getline(in, value);
  return value;
}

// Separators are ignored: "00:00:00:00:00:00" is all zero, "00:00:00:00:00:01" is not.
bool allZero(const std::string& address) {
  for (char c : address)
    if (c != '0' && c != ':' && c != '-') return false;
  return true;
}

double defaultRandom() {
  std::random_device device;
  // The upper bound is 2^32 and is itself excluded.
  std::uniform_real_distribution<double> distribution(0.0, 4294967296.0);
  return distribution(device);
}

// Writes the shortest plain decimal that reads back as the same number, with a hyphen for the
// point: 1234.5 gives "1234-5" and 7 gives "7". A tiny value whose digits overflow the buffer
// falls back to six decimals.
std::string randomPiece(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
  for (char& c : text)
    if (c == '.') c = '-';
  return text;
}

std::filesystem::path storageDirectory() {
  return storageOverride.empty() ? AppFiles::storageDirectory() : storageOverride;
}

}  // namespace

namespace detail {
void resetLocalUniqueIdSeams() {
  interfaceSource = nullptr;
  randomSource = nullptr;
  storageOverride.clear();
}
}  // namespace detail

void WrapperTools::setInterfaceSource(InterfaceSource source) { interfaceSource = std::move(source); }
void WrapperTools::setRandomSource(RandomSource source) { randomSource = std::move(source); }
void WrapperTools::setStorageDirectory(std::filesystem::path directory) { storageOverride = std::move(directory); }

std::optional<std::vector<WrapperTools::NetworkInterface>> WrapperTools::systemNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::vector<NetworkInterface> interfaces;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs lists an interface once per address, and an entry may have none. The AF_PACKET
    // entry is the one that carries the hardware address.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    NetworkInterface iface;
    iface.name = entry->ifa_name;
    iface.active = (entry->ifa_flags & IFF_UP) != 0;
    iface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    // A sub-interface (VLAN, macvlan) links to its parent: its iflink is another interface's index.
    std::string ifindex = readSysfs(iface.name, "ifindex");
    std::string iflink = readSysfs(iface.name, "iflink");
    // Both indexes must have been read, or an unreadable entry would look like a parent. Index 5
    // with link 2 is a sub-interface; 2 with 2 is not.
    iface.hasParent = !ifindex.empty() && !iflink.empty() && ifindex != iflink;
    char part[4];
    // sll_addr holds 8 bytes, so a longer stated length is cut there; a length of 0 leaves the
    // address empty.
    for (int i = 0; i < link->sll_halen && i < 8; ++i) {
      std::snprintf(part, sizeof part, "%02x", link->sll_addr[i]);
      if (i > 0) iface.hardwareAddress += ':';
      iface.hardwareAddress += part;
    }
    interfaces.push_back(std::move(iface));
  }
  // The entries point into this list, so it is freed after names and addresses have been copied.
  freeifaddrs(list);
  return interfaces;
}

std::optional<std::string> WrapperTools::chooseHardwareAddress(const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& iface : interfaces) {
    if (!iface.active || iface.hasParent || iface.loopback) continue;
    if (iface.hardwareAddress.empty() || allZero(iface.hardwareAddress)) continue;
    return iface.hardwareAddress;
  }
  return std::nullopt;
}

std::string WrapperTools::localUniqueId() {
  auto interfaces = interfaceSource ? interfaceSource() : systemNetworkInterfaces();
  if (interfaces) {
    // A hardware address is returned without being written to the file, and it wins over an id
    // stored earlier.
    if (auto address = chooseHardwareAddress(*interfaces)) return *address;
  }

  const std::filesystem::path folder = storageDirectory();
  // Without a storage folder the path stays empty and the file is neither read nor written, so a
  // random id is new on every call.
  const std::filesystem::path file = folder.empty() ? std::filesystem::path() : folder / UNIQUE_ID_FILE;
  if (!file.empty()) {
    auto stored = AppFiles::readText(file);
    if (stored.text && stored.text->size() > 2) return *stored.text;
  }

  // Pieces are added whole until there are 128 characters, so the id may be longer. Each piece has
  // at least one character, which ends the loop.
  std::string id;
  while (id.size() < 128) id += randomPiece(randomSource ? randomSource() : defaultRandom());
  if (!file.empty()) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << id;
    if (!out) rt::logWarning("WrapperTools", "cannot write " + file.string() + "; the id lasts for this run only");
  }
  return id;
}

}  // namespace shell
