#pragma once
// A link opener for tests: remembers every URL it was asked to open (after the refusals every opener
// applies) and answers a chosen result. Built by a test and put in the Runtime's place of the opener.
#include <string>
#include <vector>

#include "rt/links/LinkOpener.h"

namespace rt::testing {

class RecordingOpener final : public LinkOpener {
public:
  const std::vector<std::string>& urls() const { return urls_; }
  void clear() { urls_.clear(); }
  // What launching answers (true unless set), as if the desktop could or could not open it.
  void setSucceeds(bool succeeds) { succeeds_ = succeeds; }

protected:
  // Implements LinkOpener.
  bool launch(const std::string& url) override;

private:
  std::vector<std::string> urls_;
  bool succeeds_ = true;
};

}  // namespace rt::testing
