#pragma once
// The size check of a code module's bytes before they are mapped. Pure; callable from anywhere.
#include <cstdint>
#include <cstddef>
#include <string>

namespace rt {

// The dynamic linker maps segments without checking that the file holds them; a truncated module
// would load and then fault on its first touch of a missing page. Anything not a 64-bit ELF file is
// left to dlopen, whose error text says what it is. Empty when the sizes hold, else why not.
std::string moduleFileTruncation(const std::uint8_t* bytes, std::size_t size);

}  // namespace rt
