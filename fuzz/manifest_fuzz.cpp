// The bundle manifest: any text is either refused with rt::Error or gives entries whose file names the
// archive lookup accepts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rt/bundle/BundleFormat.h"
#include "rt/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::entryNameProblem(text);
  rt::assetKindFromName(text);
  try {
    for (const rt::ManifestEntry& entry : rt::parseManifest(text)) {
      if (!rt::entryNameProblem(entry.file).empty()) std::abort();  // a name the reader would refuse got through
      if (rt::assetKindFromName(rt::assetKindName(entry.kind)) != entry.kind) std::abort();
    }
  } catch (const rt::Error&) {
  }
  return 0;
}
