/*
 * Hands debug lines to one process-wide, replaceable writer, dropping them without one.
 */
#include "core/DebugLog.h"

namespace shell {

namespace {
DebugWriter writer;
}  // namespace

void textDebug(const std::string& text) {
  if (writer) writer(text);
}

void setDebugWriter(DebugWriter w) { writer = std::move(w); }

}  // namespace shell
