/*
 * Maps the encoding names a user types to Encoding values, and each Encoding to its display name,
 * the bytes of one space and its byte order mark.
 */
#include "encodings/Encoding.h"

#include <string>

namespace kelvorat::encodings {
namespace {

// Folds ASCII letters only, so ParseEncoding matches names in any letter case; every other byte
// passes unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::optional<Encoding> ParseEncoding(std::string_view name) {
  const std::string key = Lower(name);
  if (key == "utf-8" || key == "utf8") return Encoding::Utf8;
  if (key == "utf-16le" || key == "utf16le") return Encoding::Utf16LE;
  if (key == "utf-16be" || key == "utf16be") return Encoding::Utf16BE;
  if (key == "cp932" || key == "shift_jis" || key == "sjis" || key == "windows-31j") {
    return Encoding::Cp932;
  }
  // Every single-byte encoding reads the same here: Windows-1252 and the
  // other ISO 8859 parts differ from Latin-1 in letters only.
  for (const char* single : {"latin-1", "latin1", "l1", "iso-8859-1", "iso8859-1", "iso_8859-1", "windows-1252",
                             "cp1252", "single-byte", "single-bytes", "singlebyte"}) {
    if (key == single) return Encoding::Latin1;
  }
  return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf16LE: return "UTF-16LE";
    case Encoding::Utf16BE: return "UTF-16BE";
    case Encoding::Cp932: return "code page 932";
    case Encoding::Latin1: return "single bytes (Latin-1)";
  }
  // Reached only for a value outside the five enumerators, which the switch names one by one.
  return "?";
}

std::string_view SpaceIn(Encoding encoding) {
  switch (encoding) {
    // In UTF-16 a space is two bytes, 0x20 and a zero byte, in the file's byte order; the other
    // encodings write it as one ASCII byte.
    case Encoding::Utf16LE: return std::string_view(" \0", 2);
    case Encoding::Utf16BE: return std::string_view("\0 ", 2);
    case Encoding::Utf8:
    case Encoding::Cp932:
    case Encoding::Latin1: break;
  }
  return " ";
}

std::string_view BomOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return std::string_view("\xEF\xBB\xBF", 3);
    case Encoding::Utf16LE: return std::string_view("\xFF\xFE", 2);
    case Encoding::Utf16BE: return std::string_view("\xFE\xFF", 2);
    case Encoding::Cp932:
    case Encoding::Latin1: break;
  }
  // An empty view, which DetectForm reads as no BOM to skip.
  return {};
}

}  // namespace kelvorat::encodings
