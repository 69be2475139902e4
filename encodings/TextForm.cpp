/*
 * Decides which encoding a file's bytes are in. DetectForm checks a forced encoding, or the
 * encoding a BOM names, with ValidIn and reports the first bad offset. Without either, it takes
 * UTF-8 when the bytes are valid UTF-8, else code page 932 when ValidCp932 and PlausiblyJapanese
 * both agree, else Latin1, which never fails. PlausiblyJapanese counts double-byte characters in
 * one pass and tracks the last ASCII byte, to spot accented letters inside Western words.
 */
#include "encodings/TextForm.h"

#include <cstdint>
#include <cstring>

#include "encodings/Cp932.h"
#include "encodings/Utf16.h"
#include "encodings/Utf8.h"

namespace kelvorat::encodings {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsKana(char16_t ch) { return (ch >= 0x3041 && ch <= 0x3096) || (ch >= 0x30A1 && ch <= 0x30FA) || ch == 0x30FC; }

// Punctuation and symbols, full-width forms, kana and JIS level 1 kanji.
bool IsCommonJapanese(unsigned char lead, unsigned char trail, char16_t ch) {
  // The pair as one number with the lead byte high, so the JIS level 1 range compares as 0x889F to
  // 0x9872.
  const unsigned code = static_cast<unsigned>(lead) << 8 | trail;
  return lead == 0x81 || IsKana(ch) || (ch >= 0x3000 && ch <= 0x303F) || (ch >= 0xFF01 && ch <= 0xFF5E) ||
         (code >= 0x889F && code <= 0x9872);
}

bool HasPrefix(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool PlausiblyJapanese(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t pairs = 0;
  std::size_t kana = 0;
  std::size_t common = 0;
  std::size_t western = 0;
  std::size_t halfWidth = 0;
  bool asciiBefore = true;  // the character before is ASCII, or there is none
  unsigned char before = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      // Only the last ASCII byte before a character outside ASCII counts.
      ++i;
      while (n - i >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if ((w & 0x8080808080808080ull) != 0) break;
        i += 8;
      }
      while (i < n && s[i] < 0x80) ++i;
      asciiBefore = true;
      // i is past at least one ASCII byte here, so s[i - 1] is the last byte of the run.
      before = s[i - 1];
      continue;
    }
    if (Cp932Single(c) != kCp932Lead) {
      // A byte that is not a lead and lies outside 0xA1-0xDF rules out Japanese at once.
      if (c < 0xA1 || c > 0xDF) return false;
      ++halfWidth;
      asciiBefore = false;
      ++i;
      continue;
    }
    // The precondition ValidCp932 puts a trail after every lead, so i + 1 is in range.
    const unsigned char trail = s[i + 1];
    const char16_t ch = Cp932Pair(c, trail);
    ++pairs;
    kana += IsKana(ch) ? 1 : 0;
    common += IsCommonJapanese(c, trail, ch) ? 1 : 0;
    const bool asciiAfter = i + 2 == n || s[i + 2] < 0x80;
    // E.g. ASCII 'f' before a pair and 'e' after it counts the pair as western; a pair between a
    // space and a digit does not, since neither neighbour is a letter.
    if (asciiBefore && asciiAfter && (IsAsciiLetter(before) || (i + 2 < n && IsAsciiLetter(s[i + 2])))) {
      ++western;
    }
    asciiBefore = false;
    before = 0;
    i += 2;
  }
  // The percentages in integer form: with 20 pairs, common must be at least 18 and western at most
  // 2.
  return kana > 0 && common * 10 >= pairs * 9 && western * 10 <= pairs && halfWidth <= pairs;
}

bool ValidIn(std::string_view text, Encoding encoding, std::size_t& errorOffset) {
  switch (encoding) {
    case Encoding::Utf8: return ValidUtf8(text, errorOffset);
    case Encoding::Utf16LE: return ValidUtf16(text, false, errorOffset);
    case Encoding::Utf16BE: return ValidUtf16(text, true, errorOffset);
    case Encoding::Cp932: return ValidCp932(text, errorOffset);
    case Encoding::Latin1: return true;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

bool DetectForm(std::string_view bytes, std::optional<Encoding> forced, TextForm& form, std::string& reason) {
  std::size_t bad = 0;
  if (forced) {
    const std::string_view bom = BomOf(*forced);
    form.encoding = *forced;
    // A forced encoding's BOM is skipped only when the bytes start with it; the reported offset
    // adds its length back, so it counts from the file's start.
    form.bomLength = bom.empty() || !HasPrefix(bytes, bom) ? 0 : bom.size();
    if (ValidIn(bytes.substr(form.bomLength), *forced, bad)) return true;
    reason = "not valid " + std::string(EncodingName(*forced)) + ": invalid byte sequence at byte offset " +
             std::to_string(form.bomLength + bad);
    return false;
  }
  // None of the three BOMs is a prefix of another, so the order of the tests does not change the
  // result.
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
    if (!HasPrefix(bytes, BomOf(e))) continue;
    form.encoding = e;
    form.bomLength = BomOf(e).size();
    if (ValidIn(bytes.substr(form.bomLength), e, bad)) return true;
    reason = "not valid " + std::string(EncodingName(e)) + " (after its BOM): invalid byte sequence at byte offset " +
             std::to_string(form.bomLength + bad);
    return false;
  }
  form.bomLength = 0;
  form.encoding = Encoding::Utf8;
  std::size_t badUtf8 = 0;
  if (ValidUtf8(bytes, badUtf8)) return true;
  // ValidCp932's offset is not reported: failing either test falls back to Latin1, which accepts
  // any bytes, so this path always answers true.
  form.encoding = ValidCp932(bytes, bad) && PlausiblyJapanese(bytes) ? Encoding::Cp932 : Encoding::Latin1;
  return true;
}

}  // namespace kelvorat::encodings
