#pragma once
// The shell's debug log as its parts write it: the running entry object's textDebug once it exists,
// else nothing. A seam so that parts (and their tests) need not hold the entry object. Loop thread only.
#include <functional>
#include <string>

namespace shell {

using DebugWriter = std::function<void(const std::string&)>;

// Writes one debug line through the installed writer; does nothing without one.
void textDebug(const std::string& text);
// The entry object installs itself here; tests install a recorder. An empty writer removes it.
void setDebugWriter(DebugWriter writer);

}  // namespace shell
