/*
 * Detects a 64-bit ELF file that was cut short by comparing its size with the furthest byte its
 * header tables and segments need. An empty result is no proof of a valid file: other formats give
 * one too.
 */
#include "rt/module/ModuleFileCheck.h"

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace rt {

std::string moduleFileTruncation(const std::uint8_t* bytes, std::size_t size) {
  if (size < SELFMAG || std::memcmp(bytes, ELFMAG, SELFMAG) != 0) return {};
  if (size < EI_NIDENT || bytes[EI_CLASS] != ELFCLASS64) return {};
  auto truncated = [&](std::uint64_t needed) {
    return "truncated: the file has " + std::to_string(size) + " bytes, its headers need " + std::to_string(needed);
  };
  if (size < sizeof(Elf64_Ehdr)) return truncated(sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  // Copied because the bytes need not be aligned for the struct.
  std::memcpy(&header, bytes, sizeof header);
  // Offsets come from the file: a sum that wrapped would pass the size check and point anywhere.
  auto end = [](std::uint64_t offset, std::uint64_t length) {
    return offset > UINT64_MAX - length ? UINT64_MAX : offset + length;
  };
  std::uint64_t tables = std::max<std::uint64_t>(
      end(header.e_phoff, std::uint64_t(header.e_phnum) * header.e_phentsize),
      header.e_shoff ? end(header.e_shoff, std::uint64_t(header.e_shnum) * header.e_shentsize) : 0);
  // Has to precede the loop, which reads program headers from this range.
  if (tables > size) return truncated(tables);
  if (header.e_phentsize < sizeof(Elf64_Phdr)) return {};
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, bytes + header.e_phoff + std::uint64_t(i) * header.e_phentsize, sizeof segment);
    if (segment.p_type == PT_NULL) continue;
    // A segment at offset 4096 with 1000 file bytes needs a file of at least 5096.
    if (end(segment.p_offset, segment.p_filesz) > size) return truncated(end(segment.p_offset, segment.p_filesz));
  }
  return {};
}

}  // namespace rt
