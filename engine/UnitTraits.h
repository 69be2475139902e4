// What the scans need to know of their code units: UTF-16 code units, or
// UTF-8 bytes whose delimiters are all ASCII.
#pragma once

#include <cstddef>

#include "engine/BraceTable.h"
#include "platform/CaseFold.h"

namespace kelvorat {

template <class Unit>
struct UnitTraits;

template <>
struct UnitTraits<char16_t> {
  static char16_t Fold(char16_t u) noexcept { return platform::FoldCase(u); }
  // Whether an identifier character ends right before position c.
  static bool IdentifierBefore(const char16_t* t, std::size_t c) noexcept {
    return c > 0 && IsIdentifierUnit(t[c - 1]);
  }
  // Whether an identifier character begins at position e.
  static bool IdentifierAt(const char16_t* t, std::size_t n, std::size_t e) noexcept {
    return e < n && IsIdentifierUnit(t[e]);
  }
  // The character that ends right before c, and the one that begins at e,
  // as JoinsAsToken reads them. Precondition: c > 0, e < n.
  static char16_t Before(const char16_t* t, std::size_t c) noexcept { return t[c - 1]; }
  static char16_t At(const char16_t* t, std::size_t, std::size_t e) noexcept { return t[e]; }
};

// UTF-8 bytes, whose delimiters are ASCII (the table scan sees to it). A
// byte from 0x80 up belongs to a character that is an identifier character
// unless it is U+00A0 (C2 A0) or U+3000 (E3 80 80).
template <>
struct UnitTraits<unsigned char> {
  static unsigned char Fold(unsigned char u) noexcept {
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 0x20) : u;
  }
  static bool IdentifierBefore(const unsigned char* t, std::size_t c) noexcept {
    if (c == 0) return false;
    const unsigned char b = t[c - 1];
    if (b < 0x80) return IsIdentifierUnit(b);
    if (b == 0xA0 && c >= 2 && t[c - 2] == 0xC2) return false;
    if (b == 0x80 && c >= 3 && t[c - 2] == 0x80 && t[c - 3] == 0xE3) return false;
    return true;
  }
  static bool IdentifierAt(const unsigned char* t, std::size_t n, std::size_t e) noexcept {
    if (e >= n) return false;
    const unsigned char b = t[e];
    if (b < 0x80) return IsIdentifierUnit(b);
    if (b == 0xC2 && e + 1 < n && t[e + 1] == 0xA0) return false;
    if (b == 0xE3 && e + 2 < n && t[e + 1] == 0x80 && t[e + 2] == 0x80) return false;
    return true;
  }
  // Beyond ASCII, U+0080 stands for an identifier character and U+00A0 for
  // any other.
  static char16_t Before(const unsigned char* t, std::size_t c) noexcept {
    if (t[c - 1] < 0x80) return t[c - 1];
    return IdentifierBefore(t, c) ? char16_t{0x80} : char16_t{0xA0};
  }
  static char16_t At(const unsigned char* t, std::size_t n, std::size_t e) noexcept {
    if (t[e] < 0x80) return t[e];
    return IdentifierAt(t, n, e) ? char16_t{0x80} : char16_t{0xA0};
  }
};

}  // namespace kelvorat
