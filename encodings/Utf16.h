// UTF-16 in bytes of either order.
#pragma once

#include <cstddef>
#include <string_view>

#include "library/StringUnit.h"

namespace kelvorat::encodings {

// The code unit whose two bytes start at p.
inline char16_t Utf16Unit(const unsigned char* p, bool bigEndian) {
  return bigEndian ? static_cast<char16_t>(p[0] << 8 | p[1]) : static_cast<char16_t>(p[1] << 8 | p[0]);
}

// UTF-16 is valid when it has whole code units and every surrogate is paired;
// on false errorOffset is the byte offset of the first unit that is not.
bool ValidUtf16(std::string_view bytes, bool bigEndian, std::size_t& errorOffset);

// The code units of bytes (a last odd byte is left out).
void DecodeUtf16(std::string_view bytes, bool bigEndian, WideText& out);

}  // namespace kelvorat::encodings
