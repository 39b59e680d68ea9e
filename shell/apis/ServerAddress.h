#pragma once
// Base addresses of the back-end servers: each is a setting of the application descriptor with a
// built-in default. Read when a request is made, so after the settings have loaded. Loop thread only.
#include <string>

namespace shell {

// The setting's value when it is present and not empty, else the fallback; ends in a slash either way.
std::string serverBaseAddress(const char* settingKey, const char* fallback);

}  // namespace shell
