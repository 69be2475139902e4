#include "cli/Transform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "encodings/Cp932.h"
#include "encodings/SingleByte.h"
#include "encodings/StretchMapping.h"
#include "encodings/Utf16.h"
#include "encodings/Utf8.h"
#include "engine/LanguageScan.h"

namespace kelvorat::cli {
namespace {

using encodings::ByteStretches;
using encodings::Cp932Pair;
using encodings::Cp932Single;
using encodings::kCp932Lead;
using encodings::MappedStretches;

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether ch, in either letter case, is in a delimiter of the table; a
// backslash, CR and LF always count, for escapes and line ends.
bool Special(char ch, const TBraceTable& table) {
  const auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 32) : u; };
  if (ch == '\\' || ch == '\r' || ch == '\n') return true;
  for (const TBraceInfo& row : table) {
    for (const WideText* d : {&row.StartBrace, &row.EndBrace}) {
      for (const char16_t u : *d) {
        if (lower(u) == lower(static_cast<char16_t>(static_cast<unsigned char>(ch)))) return true;
      }
    }
  }
  return false;
}

// Code page 932 or single-byte text rewritten in place, byte for byte, as
// UTF-8 that the scan treats as it treats the text: ASCII stays; a two-byte
// character becomes U+0080 (a word character) or U+00A0 (not one: U+3000),
// both two bytes; a one-byte character becomes an ASCII character in no
// delimiter, a word character or not as it is. Stretches found in it are
// then byte offsets of the text itself. Only bytes that change are written,
// so the pages of a copy-on-write mapping that hold only ASCII stay shared.
// Answers false when the table leaves no such ASCII characters, or when a
// one-byte character meets a table with raw strings or digit separators.
bool Shadow(std::string_view text, Encoding encoding, const TBraceTable& table, char* shadow) {
  // The stand-ins must read as the characters do wherever the scan looks at
  // a character's class: so no digit (".5"), operator, quote, bracket or
  // white space (tag names, line splices).
  char word = 0;
  char other = 0;
  for (const char ch : std::string_view("_xqzjkv")) {
    if (!Special(ch, table)) {
      word = ch;
      break;
    }
  }
  for (const char ch : std::string_view(",;?@`~$")) {
    if (!Special(ch, table)) {
      other = ch;
      break;
    }
  }
  if (word == 0 || other == 0) return false;
  // A raw string's delimiter may hold any ASCII graphic character but no
  // other, and a number runs over ASCII letters and underscores but not over
  // other characters: a one-byte character written as ASCII could change both.
  const bool asciiClassed = std::any_of(table.begin(), table.end(), [](const TBraceInfo& row) {
    return row.Opener == OpenerKind::RawString || row.Opener == OpenerKind::CharQuote;
  });
  const bool cp932 = encoding == Encoding::Cp932;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 32) {
      std::uint64_t w[4];
      std::memcpy(w, s + i, 32);
      if (((w[0] | w[1] | w[2] | w[3]) & kHighBits) == 0) {
        i += 32;
        continue;
      }
    }
    const std::size_t end = n - i >= 32 ? i + 32 : n;
    while (i < end) {  // a pair may end one byte past the block
      if (s[i] < 0x80) {
        ++i;
        continue;
      }
      const char16_t single = cp932 ? Cp932Single(s[i]) : s[i];
      if (single == kCp932Lead) {
        const bool isWord = IsIdentifierUnit(Cp932Pair(s[i], s[i + 1]));
        shadow[i] = static_cast<char>(0xC2);
        shadow[i + 1] = static_cast<char>(isWord ? 0x80 : 0xA0);
        i += 2;
      } else {
        if (asciiClassed) return false;
        shadow[i] = IsIdentifierUnit(single) ? word : other;
        ++i;
      }
    }
  }
  return true;
}

// Scans UTF-8 bytes directly where the engine can, else the decoded text.
void ScanUtf8(Language language, ScanKind kind, std::string_view text, ByteSink& out) {
  ByteStretches direct(text.data(), Encoding::Utf8, out);
  if (ScanLanguageUtf8(language, kind, text, direct)) return;
  WideText wide;
  std::size_t bad = 0;
  encodings::DecodeUtf8(text, wide, bad);
  MappedStretches mapped(text, Encoding::Utf8, out);
  ScanLanguage(language, kind, wide, mapped);
}

}  // namespace

void TransformBytes(std::string_view bytes, const TextForm& form, Language language, ScanKind kind,
                    ByteSink& out, char* scratch) {
  if (form.bomLength > 0) out.Put(bytes.data(), form.bomLength);
  const std::string_view text = bytes.substr(form.bomLength);
  if (text.empty()) return;
  const TBraceTable& table = ToolTable(language, kind);
  const bool ownScan = language.Record().Scan != nullptr;
  switch (form.encoding) {
    case Encoding::Utf8:
      ScanUtf8(language, kind, text, out);
      return;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
      ByteStretches mapped(text.data(), form.encoding, out, 2);
      const std::size_t units = text.size() / 2;
      const bool native = (form.encoding == Encoding::Utf16LE) == (std::endian::native == std::endian::little);
      if (native && reinterpret_cast<std::uintptr_t>(text.data()) % alignof(char16_t) == 0) {
        // The bytes are the code units already.
        ScanLanguage(language, kind, WideView(reinterpret_cast<const char16_t*>(text.data()), units), mapped);
        return;
      }
      WideText wide;
      encodings::DecodeUtf16(text, form.encoding == Encoding::Utf16BE, wide);
      ScanLanguage(language, kind, wide, mapped);
      return;
    }
    case Encoding::Cp932:
    case Encoding::Latin1: {
      // The engine scans UTF-8 bytes fastest; a byte-for-byte stand-in of the
      // text keeps the stretches in the text's own byte offsets.
      std::string copy;
      char* shadow = scratch != nullptr ? scratch + form.bomLength : nullptr;
      if (shadow == nullptr) {
        copy.assign(text);
        shadow = copy.data();
      }
      ByteStretches direct(text.data(), form.encoding, out);
      // A scan of a language's own reads its delimiters in context, which a
      // stand-in could change: it reads the decoded text.
      if (!ownScan && Shadow(text, form.encoding, table, shadow) &&
          ScanCommentsUtf8(kind, std::string_view(shadow, text.size()), table, direct)) {
        return;
      }
      copy = std::string();
      WideText wide;
      if (form.encoding == Encoding::Latin1) {
        // One byte, one code unit: the stretches are byte offsets already.
        encodings::DecodeSingleByte(text, wide);
        ScanLanguage(language, kind, wide, direct);
        return;
      }
      encodings::DecodeCp932(text, wide);
      MappedStretches mapped(text, Encoding::Cp932, out);
      ScanLanguage(language, kind, wide, mapped);
      return;
    }
  }
}


}  // namespace kelvorat::cli
