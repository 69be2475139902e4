// Encodings: which form a file's bytes take, code page 932 as data, and
// UTF-8 validation agreeing with decoding.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encodings/Cp932.h"
#include "encodings/Encoding.h"
#include "encodings/TextForm.h"
#include "encodings/Utf8.h"
#include "tests/encodings/EncodingSupport.h"

namespace kelvorat::testing {
namespace {

using encodings::Encoding;

// An empty forced means the encoding is detected. encoding and bom are checked only when valid is
// true, and reasonHas only when it is false; the other fields are filled but not read.
struct FormCase {
  const char* name;
  std::string bytes;
  std::optional<Encoding> forced;
  bool valid;
  Encoding encoding;     // when valid
  std::size_t bom;       // when valid
  const char* reasonHas;  // when not valid
};

class DetectForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(DetectForm, FindsTheEncodingOrTheFirstInvalidByte) {
  const FormCase& c = GetParam();
  encodings::TextForm form;
  std::string reason;
  // DetectForm either fills form or gives a reason for failing.
  const bool valid = encodings::DetectForm(c.bytes, c.forced, form, reason);
  ASSERT_EQ(valid, c.valid) << reason;
  if (valid) {
    EXPECT_EQ(form.encoding, c.encoding);
    EXPECT_EQ(form.bomLength, c.bom);
  } else {
    // Only part of the reason has to appear, typically the byte offset of the first invalid
    // sequence.
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
  }
}

// Byte-order marks: FF FE for little-endian UTF-16 and FE FF for big-endian.
const std::string kLe = "\xFF\xFE";
const std::string kBe = "\xFE\xFF";

// Offsets count from the start of the file, BOM included. In Utf8BomThenInvalid, 3 BOM bytes and
// "ok" put the bad byte at offset 5. In Utf16OddLength, the 2-byte BOM and one byte give offset 2.
// Several inputs that are valid code page 932 still come out as Latin1, and bad pairs fall back to
// Latin1 rather than failing unless Cp932 is forced.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectForm,
    ::testing::Values(
        FormCase{"Empty", "", {}, true, Encoding::Utf8, 0, ""},
        FormCase{"Ascii", "int x;", {}, true, Encoding::Utf8, 0, ""},
        FormCase{"Utf8", "\xE3\x81\x82", {}, true, Encoding::Utf8, 0, ""},
        FormCase{"Utf8Bom", "\xEF\xBB\xBFx", {}, true, Encoding::Utf8, 3, ""},
        FormCase{"Utf8BomOnly", "\xEF\xBB\xBF", {}, true, Encoding::Utf8, 3, ""},
        FormCase{"Utf16LeBom", kLe + std::string("x\0", 2), {}, true, Encoding::Utf16LE, 2, ""},
        FormCase{"Utf16BeBom", kBe + std::string("\0x", 2), {}, true, Encoding::Utf16BE, 2, ""},
        FormCase{"Utf16LeBomNonBmp", kLe + std::string("\x3D\xD8\x00\xDE", 4), {}, true, Encoding::Utf16LE, 2, ""},
        FormCase{"Cp932Kana", "\x82\xA0", {}, true, Encoding::Cp932, 0, ""},
        FormCase{"Cp932BackslashTrail", "\"\x95\x5C\x82\xF0\"", {}, true, Encoding::Cp932, 0, ""},
        FormCase{"Cp932KanjiWithoutKanaIsSingleBytes", "\"\x95\x5C\"", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Cp932HalfWidthKanaAloneIsSingleBytes", "\xB1\xDF", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Cp932SingleBytes80A0FD", "\x82\xA0\x80\xA0\xFD\xFE\xFF", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"ForcedLatin1", "\x82\xA0", {Encoding::Latin1}, true, Encoding::Latin1, 0, ""},
        FormCase{"ForcedLatin1SeesNoBom", "\xEF\xBB\xBFx", {Encoding::Latin1}, true, Encoding::Latin1, 0, ""},
        FormCase{"ForcedCp932", "ab\x81", {Encoding::Cp932}, false, Encoding::Cp932, 0,
                 "not valid code page 932: invalid byte sequence at byte offset 2"},
        FormCase{"ForcedUtf16LeNoBom", std::string("x\0", 2), {Encoding::Utf16LE}, true, Encoding::Utf16LE, 0, ""},
        FormCase{"ForcedUtf16BeKeepsItsBom", kBe + std::string("\0x", 2), {Encoding::Utf16BE}, true,
                 Encoding::Utf16BE, 2, ""},
        FormCase{"ForcedUtf8SeesNoUtf16Bom", kLe + "x", {Encoding::Utf8}, false, Encoding::Utf8, 0,
                 "not valid UTF-8: invalid byte sequence at byte offset 0"},
        FormCase{"NeitherUtf8NorCp932", "ab\x81\x20", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Cp932LeadAtEnd", "\x82\xA0 \x82", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Cp932TrailOutOfRange", "\x82\xA0\x81\x7F", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Cp932UnmappedPair", "\x82\xA0\x85\x40", {}, true, Encoding::Latin1, 0, ""},
        FormCase{"EveryByteIsSingleBytes", std::string("\0\x01\x7F\x80\xFF", 5), {}, true, Encoding::Latin1, 0, ""},
        FormCase{"Utf8Overlong", "\xC0\xAF", {Encoding::Utf8}, false, Encoding::Utf8, 0, "byte offset 0"},
        FormCase{"Utf8Surrogate", "x\xED\xA0\x80", {Encoding::Utf8}, false, Encoding::Utf8, 0, "byte offset 1"},
        FormCase{"Utf8BomThenInvalid", "\xEF\xBB\xBFok\xFF", {}, false, Encoding::Utf8, 0,
                 "not valid UTF-8 (after its BOM): invalid byte sequence at byte offset 5"},
        FormCase{"Utf16OddLength", kLe + "x", {}, false, Encoding::Utf16LE, 0, "byte offset 2"},
        FormCase{"Utf16LoneLowSurrogate", kBe + std::string("\0x\xDC\x00", 4), {}, false, Encoding::Utf16BE, 0,
                 "byte offset 4"},
        FormCase{"Utf16HighSurrogateAtEnd", kLe + std::string("x\0\x00\xD8", 4), {}, false, Encoding::Utf16LE, 0,
                 "byte offset 4"}),
    [](const ::testing::TestParamInfo<FormCase>& p) { return p.param.name; });

// Code page 932 as the codec maps it, including the byte forms that share a
// character and the single bytes outside ASCII.
TEST(Cp932, MapsAsTheCodec) {
  struct Mapping {
    std::string bytes;
    char16_t character;
  };
  const Mapping mappings[] = {
      {"\x82\xA0", u'\u3042'}, {"\x87\x54", u'\u2160'}, {"\xFA\x4A", u'\u2160'}, {"\x81\xCA", u'\uFFE2'},
      {"\xEE\xF9", u'\uFFE2'}, {"\xFA\x54", u'\uFFE2'}, {"\x95\x5C", u'\u8868'}, {"\x81\x5F", u'\uFF3C'},
      {"\x5C", u'\\'},         {"\x7E", u'~'},          {"\xB1", u'\uFF71'},     {"\x80", u'\u0080'},
      {"\xA0", u'\uF8F0'},     {"\xFD", u'\uF8F1'},     {"\xFF", u'\uF8F3'},     {"\xF0\x40", u'\uE000'},
      {"\x81\x40", u'\u3000'},
  };
  for (const Mapping& m : mappings) {
    std::size_t bad = 0;
    EXPECT_TRUE(encodings::ValidCp932(m.bytes, bad)) << ShowBytes(m.bytes);
    WideText decoded;
    encodings::DecodeCp932(m.bytes, decoded);
    // Each entry must pass validation and decode to exactly one character. Some entries share a
    // character, so decoding is many-to-one; Cp932Encoder's alternate form depends on that.
    EXPECT_EQ(decoded, WideText(1, m.character)) << ShowBytes(m.bytes);
  }
  // Lead bytes need a trail byte in 40-7E or 80-FC.
  for (const unsigned lead : {0x81u, 0x9Fu, 0xE0u, 0xFCu}) {
    // These trail bytes lie just outside or well beyond the allowed ranges; Cp932Pair gives 0 when
    // a pair has no character.
    for (const unsigned trail : {0x00u, 0x3Fu, 0x7Fu, 0xFDu, 0xFFu}) {
      EXPECT_EQ(encodings::Cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)), 0)
          << std::hex << lead << ' ' << trail;
    }
  }
}

// ValidUtf8 and DecodeUtf8 agree on every byte string, and on the offset of
// the first invalid sequence.
TEST(Utf8, ValidationAgreesWithDecoding) {
  // A fixed seed makes all 20000 rounds the same on every run.
  std::mt19937 rng(20240611);
  const std::vector<std::string> pieces = {"a", "ab", "0123456789abcdef", "\xC3\xA9", "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF"};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      if (rng() % 4 == 0) {
        // One piece in four is a random byte, which can break a multi-byte sequence, cut one short
        // or start a stray one.
        bytes += static_cast<char>(rng() % 256);
      } else {
        bytes += pieces[rng() % pieces.size()];
      }
    }
    std::size_t validBad = 0;
    std::size_t decodeBad = 0;
    WideText out;
    const bool valid = encodings::ValidUtf8(bytes, validBad);
    ASSERT_EQ(valid, encodings::DecodeUtf8(bytes, out, decodeBad)) << ShowBytes(bytes);
    if (!valid) {
      // The offsets are compared only for invalid input; for valid input decodeBad has nothing to
      // report.
      ASSERT_EQ(validBad, decodeBad) << ShowBytes(bytes);
    }
  }
}

// Every spelling the option takes, in any letter case, and the names and
// spaces of each encoding.
TEST(EncodingNames, ParseSpellingsAndNameEachEncoding) {
  // The parse ignores letter case but not spaces, so "latin-1 " fails; "utf-16" without a byte
  // order and the empty name are rejected too.
  const std::pair<const char*, std::optional<Encoding>> spellings[] = {
      {"utf-8", Encoding::Utf8},          {"UTF8", Encoding::Utf8},           {"utf-16le", Encoding::Utf16LE},
      {"UTF16BE", Encoding::Utf16BE},     {"cp932", Encoding::Cp932},         {"Shift_JIS", Encoding::Cp932},
      {"windows-31j", Encoding::Cp932},   {"latin-1", Encoding::Latin1},      {"Latin1", Encoding::Latin1},
      {"ISO-8859-1", Encoding::Latin1},   {"iso8859-1", Encoding::Latin1},    {"windows-1252", Encoding::Latin1},
      {"CP1252", Encoding::Latin1},       {"single-byte", Encoding::Latin1},  {"l1", Encoding::Latin1},
      {"latin-2", std::nullopt},          {"utf-16", std::nullopt},           {"", std::nullopt},
      {"latin-1 ", std::nullopt},
  };
  for (const auto& [name, encoding] : spellings) EXPECT_EQ(encodings::ParseEncoding(name), encoding) << name;
  EXPECT_EQ(encodings::EncodingName(Encoding::Latin1), "single bytes (Latin-1)");
  EXPECT_EQ(encodings::EncodingName(Encoding::Cp932), "code page 932");
  for (const Encoding e : {Encoding::Utf8, Encoding::Cp932, Encoding::Latin1}) {
    EXPECT_EQ(encodings::SpaceIn(e), " ");
    // Of these three, only Utf8 has the UTF-8 BOM.
    EXPECT_EQ(encodings::BomOf(e) == "\xEF\xBB\xBF", e == Encoding::Utf8);
  }
  // In UTF-16, a space is two bytes, in the byte order of the encoding.
  EXPECT_EQ(encodings::SpaceIn(Encoding::Utf16LE), std::string_view(" \0", 2));
  EXPECT_EQ(encodings::SpaceIn(Encoding::Utf16BE), std::string_view("\0 ", 2));
}

}  // namespace
}  // namespace kelvorat::testing
