#include "encodings/Utf16.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kelvorat::encodings {

bool ValidUtf16(std::string_view bytes, bool bigEndian, std::size_t& errorOffset) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t units = bytes.size() / 2;
  // 64 code units at a time, in a loop the compiler turns into vector code:
  // a unit whose top five bits read 11011 is a surrogate. Units are loaded
  // as this machine reads them, so the bits sit where its byte order puts them.
  const bool swapped = bigEndian == (std::endian::native == std::endian::little);
  const std::uint16_t mask = swapped ? 0x00F8 : 0xF800;
  const std::uint16_t pattern = swapped ? 0x00D8 : 0xD800;
  std::size_t i = 0;
  while (i < units) {
    const std::size_t blockEnd = units - i >= 64 ? i + 64 : units;
    if (blockEnd - i == 64) {
      std::uint16_t block[64];
      std::memcpy(block, s + 2 * i, sizeof block);
      std::uint16_t found = 0;
      for (const std::uint16_t u : block) found |= static_cast<std::uint16_t>((u & mask) == pattern);
      if (found == 0) {
        i = blockEnd;
        continue;
      }
    }
    while (i < blockEnd) {
      const char16_t u = Utf16Unit(s + 2 * i, bigEndian);
      if (u < 0xD800 || u > 0xDFFF) {
        ++i;
        continue;
      }
      if (u <= 0xDBFF && i + 1 < units) {
        const char16_t next = Utf16Unit(s + 2 * (i + 1), bigEndian);
        if (next >= 0xDC00 && next <= 0xDFFF) {
          i += 2;  // may end one past the block
          continue;
        }
      }
      errorOffset = 2 * i;
      return false;
    }
  }
  if (bytes.size() % 2 != 0) {
    errorOffset = bytes.size() - 1;
    return false;
  }
  return true;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, WideText& out) {
  const std::size_t units = bytes.size() / 2;
  out.assign(units, u'\0');
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < units; ++i) out[i] = Utf16Unit(s + 2 * i, bigEndian);
}

}  // namespace kelvorat::encodings
