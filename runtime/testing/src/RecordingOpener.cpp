/*
 * Stores each URL it receives, opens nothing and returns succeeds_.
 */
#include "rt/testing/RecordingOpener.h"

namespace rt::testing {

bool RecordingOpener::launch(const std::string& url) {
  urls_.push_back(url);
  return succeeds_;
}

}  // namespace rt::testing
