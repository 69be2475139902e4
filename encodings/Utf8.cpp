/*
 * Checks, decodes and encodes UTF-8 against UTF-16 code units. ValidUtf8 holds every rule of
 * well-formedness; DecodeUtf8 runs it first and then decodes without checks, splitting code points
 * above U+FFFF into surrogate pairs. EncodeUtf8 joins surrogate pairs back together and writes an
 * unpaired surrogate as U+FFFD.
 */
#include "encodings/Utf8.h"

#include <cstdint>
#include <cstring>

namespace kelvorat::encodings {

bool ValidUtf8(std::string_view bytes, std::size_t& errorOffset) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Skips 32 ASCII bytes at a time; a block with any high bit set falls through to the byte
    // checks.
    while (n - i >= 32) {
      std::uint64_t w[4];
      std::memcpy(w, s + i, 32);
      if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) != 0) break;
      i += 32;
    }
    if (i == n) break;
    const unsigned c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;  // the range of the byte after the lead
    // Leads 0x80-0xC1 and 0xF5-0xFF reach the else branch: continuation bytes, overlong two-byte
    // forms and leads beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      errorOffset = i;
      return false;
    }
    // Fails on a sequence cut off by the end, or a second byte outside the narrowed range; e.g. E0
    // 80 80 fails because 0x80 is below 0xA0.
    if (n - i < length || s[i + 1] < low || s[i + 1] > high) {
      errorOffset = i;
      return false;
    }
    // The bytes after the second need only be continuation bytes, 10xxxxxx.
    for (std::size_t k = 2; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        errorOffset = i;
        return false;
      }
    }
    i += length;
  }
  return true;
}

bool DecodeUtf8(std::string_view bytes, WideText& out, std::size_t& errorOffset) {
  out.clear();
  // The rules of well-formed UTF-8 live in ValidUtf8 alone; what passes it
  // decodes without further checks.
  if (!ValidUtf8(bytes, errorOffset)) return false;
  // Each byte gives at most one code unit (four bytes give two), so n units are enough before
  // trimming.
  out.resize(bytes.size());
  char16_t* o = out.data();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = s[i];
    if (b < 0x80) {
      *o++ = static_cast<char16_t>(b);
      ++i;
      continue;
    }
    const std::size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The lead keeps its low 7 - length bits; e.g. length 3 masks with 0x0F, and length 2 with
    // 0x1F.
    char32_t cp = b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    if (cp >= 0x10000) {
      // E.g. U+1F600 less 0x10000 is 0xF600, which gives the units D83D and DE00.
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
    i += length;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

std::string EncodeUtf8(WideView text) {
  std::string out;
  // Reserves one byte per unit, the least the output can take.
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired surrogate has no UTF-8 form, so it becomes U+FFFD, which takes three bytes.
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    // The low six bits end every multi-byte form, after the lead and middle bytes written above.
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

}  // namespace kelvorat::encodings
