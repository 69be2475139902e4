// Text in each encoding the tool reads, for tests: UTF-16 of UTF-8, UTF-16
// bytes in either order, every byte form of code page 932, and bytes shown
// printably in failure messages.
#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "encodings/Cp932.h"
#include "encodings/Utf8.h"

namespace kelvorat::testing {

// UTF-16 of UTF-8 text (the text must be valid).
inline std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  std::size_t bad = 0;
  if (!encodings::DecodeUtf8(utf8, out, bad)) throw std::invalid_argument("not UTF-8");
  return out;
}

inline std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  std::string out;
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Code page 932 encoder: the first byte form of each character (by byte
// value), or with `alternate`, the last one, so that both forms of a
// character with two can be written.
class Cp932Encoder {
 public:
  Cp932Encoder() {
    for (unsigned b = 0; b < 256; ++b) {
      const char16_t c = encodings::Cp932Single(static_cast<unsigned char>(b));
      if (c != encodings::kCp932Lead && c != encodings::kCp932None) Add(c, std::string(1, static_cast<char>(b)));
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        const char16_t c = encodings::Cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c != 0) Add(c, std::string{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  bool Has(char16_t c) const { return forms_.count(c) != 0; }
  const std::vector<std::string>& Forms(char16_t c) const { return forms_.at(c); }
  std::string Encode(const std::u16string& text, bool alternate = false) const {
    std::string out;
    for (const char16_t c : text) out += alternate ? Forms(c).back() : Forms(c).front();
    return out;
  }

 private:
  void Add(char16_t c, std::string bytes) { forms_[c].push_back(std::move(bytes)); }
  std::map<char16_t, std::vector<std::string>> forms_;
};

// Bytes as printable text, for failure messages.
inline std::string ShowBytes(const std::string& bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out + "\"";
}

}  // namespace kelvorat::testing
