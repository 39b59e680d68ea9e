#include "Wav.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace synth {

namespace {

constexpr int CHANNELS = 1;
constexpr int BITS = 16;
constexpr std::size_t BYTES_PER_LINE = 40;

void putText(std::vector<std::uint8_t>& out, const char* text) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A byte as it can stand inside a string literal: printable characters as themselves, the rest as
// three-digit octal escapes (never more digits, so a following digit cannot join the escape).
void putLiteralByte(std::string& out, std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
    out.push_back(static_cast<char>(byte));
    return;
  }
  out.push_back('\\');
  out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
  out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
  out.push_back(static_cast<char>('0' + (byte & 7)));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const Buffer& samples) {
  std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * CHANNELS * BITS / 8);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putText(out, "RIFF");
  putU32(out, 36 + dataBytes);
  putText(out, "WAVE");
  putText(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, CHANNELS);
  putU32(out, RATE);
  putU32(out, RATE * CHANNELS * BITS / 8);
  putU16(out, CHANNELS * BITS / 8);
  putU16(out, BITS);
  putText(out, "data");
  putU32(out, dataBytes);
  for (float x : samples) {
    long v = std::lround(static_cast<double>(x) * 32767.0);
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

std::string embeddingSource(const std::vector<EmbeddedFile>& files) {
  std::string out =
      "// Generated at build time by sound_synth: the game's sound files' bytes. Do not edit.\n"
      "#include \"GameLogic/SoundsManager.h\"\n\n"
      "namespace game {\n\nnamespace {\n\n";
  for (std::size_t f = 0; f < files.size(); ++f) {
    const EmbeddedFile& file = files[f];
    out += "// " + file.name + "." + file.extension + ", " + std::to_string(file.bytes.size()) + " bytes\n";
    out += "constexpr char SOUND_" + std::to_string(f) + "[] =\n";
    for (std::size_t i = 0; i < file.bytes.size(); i += BYTES_PER_LINE) {
      out += "    \"";
      for (std::size_t j = i; j < file.bytes.size() && j < i + BYTES_PER_LINE; ++j) putLiteralByte(out, file.bytes[j]);
      out += "\"\n";
    }
    out += ";\n\n";
  }
  out += "// The literals' closing zero is not part of the files.\n";
  out += "constexpr EmbeddedSound SOUNDS[] = {\n";
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::string array = "SOUND_" + std::to_string(f);
    out += "    {\"" + files[f].name + "\", std::string_view(" + array + ", sizeof(" + array + ") - 1)},\n";
  }
  out += "};\n\n}  // namespace\n\n";
  out += "std::span<const EmbeddedSound> embeddedSounds() { return SOUNDS; }\n\n}  // namespace game\n";
  return out;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace synth
