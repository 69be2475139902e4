// Which encoding a file's bytes are in, and where its text starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "encodings/Encoding.h"

namespace kelvorat::encodings {

struct TextForm {
  Encoding encoding = Encoding::Utf8;
  std::size_t bomLength = 0;  // the BOM's bytes, copied out as they are and not scanned
};

// Whether text (without BOM) is valid in an encoding; on false errorOffset is
// the byte offset of the first invalid sequence.
bool ValidIn(std::string_view text, Encoding encoding, std::size_t& errorOffset);

// Whether valid code page 932 text that is not UTF-8 reads as Japanese. A
// Latin-1 or Windows-1252 file is often valid code page 932 too, and reading
// it so loses bytes: an accented letter before a backslash or brace makes
// one double-byte character with it. So the rule asks for Japanese, and a
// false answer costs Japanese text little (only a double-byte character
// whose second byte is a delimiter's is read apart). True when all of:
// - it has a double-byte character, and at least one is kana (hiragana
//   U+3041-U+3096, katakana U+30A1-U+30FA or the long vowel mark U+30FC):
//   Japanese writes its particles and endings in kana;
// - at least 90 % of its double-byte characters are common Japanese: lead
//   byte 0x81 (punctuation and symbols), full-width digits and letters,
//   kana, CJK punctuation (U+3000-U+303F), and the JIS level 1 kanji
//   (0x889F-0x9872). Latin-1's small accented letters lead level 2 kanji,
//   the NEC and IBM rows and the user-defined rows instead;
// - at most 10 % of them stand as a Western word's accented letter or
//   typographic quote does: ASCII (or the text's edge) before its first byte
//   and after its second, and an ASCII letter just before or just after it
//   (caf-e-acute-s, or don't with Windows-1252's quote 0x92). Japanese
//   writes kana and kanji in runs, and spaces between a character and a
//   number ("1970 <year> 1 <month>") touch no letter;
// - it has no more half-width katakana (single bytes 0xA1-0xDF, which are
//   also Latin-1's capitals A-grave to sharp s and its signs) than
//   double-byte characters, and none of the single bytes 0x80, 0xA0 and
//   0xFD-0xFF (the euro sign, no-break space and y-acute, thorn, y-diaeresis
//   in Windows-1252; unused in Japanese).
// Precondition: ValidCp932(bytes).
bool PlausiblyJapanese(std::string_view bytes);

// The form of bytes: a BOM decides (UTF-8, UTF-16LE, UTF-16BE); otherwise
// valid UTF-8; otherwise code page 932 when the text is valid in it and
// PlausiblyJapanese; otherwise single bytes (Latin1), which every text is.
// With `forced`, that encoding (after its BOM, if there is one). Answers
// false, with a reason naming the byte offset of the first invalid sequence,
// when the bytes are not text in the encoding forced or named by their BOM.
bool DetectForm(std::string_view bytes, std::optional<Encoding> forced, TextForm& form, std::string& reason);

}  // namespace kelvorat::encodings
