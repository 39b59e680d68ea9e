// A device-store server reply: any text is read as a copy to merge, as nothing, or as unreadable,
// never a fault; a copy always ends with the package list as texts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apis/DeviceSharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const shell::DeviceStoreReply reply = shell::DeviceStoreReply::read(text);
  if (reply.kind == shell::DeviceStoreReply::Kind::Store) {
    if (reply.values.empty() || reply.values.back().first != "s:packageNames") std::abort();
    for (const auto& entry : reply.values.back().second)
      if (!entry.is_string()) std::abort();
  }
  if (reply.kind == shell::DeviceStoreReply::Kind::Unreadable && reply.problem.empty()) std::abort();
  return 0;
}
