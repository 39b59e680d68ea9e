#include "core/DebugLog.h"

#include "core/ShellServices.h"

namespace shell {

namespace {
DebugWriter writer;
}  // namespace

void textDebug(const std::string& text) {
  if (writer) writer(text);
}

void setDebugWriter(DebugWriter w) { writer = std::move(w); }

// The writer is the entry object's (or a test's recorder), which does not outlive its run.
const ShellServices::Registration resetRegistered{"DebugLog", ShellServices::ResetStage::Settings,
                                                  [] { setDebugWriter(nullptr); }};

}  // namespace shell
