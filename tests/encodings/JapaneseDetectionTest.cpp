// Which text without BOM reads as code page 932: real Japanese does, and no
// piece of real Western text in Latin-1 or Windows-1252 ever does (it would
// lose bytes); the rule's clauses each decide a small case.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "encodings/Cp932.h"
#include "encodings/TextForm.h"
#include "tests/encodings/EncodingSupport.h"

namespace kelvorat::testing {
namespace {

using encodings::Encoding;

std::string Fixture(const std::string& name) {
  std::ifstream in("tests/encodings/fixtures/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read fixture " + name);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Encoding Detected(const std::string& bytes) {
  encodings::TextForm form;
  std::string reason;
  EXPECT_TRUE(encodings::DetectForm(bytes, std::nullopt, form, reason)) << reason;
  return form.encoding;
}

bool HasHighByte(const std::string& bytes) {
  for (const char ch : bytes) {
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  }
  return false;
}

// Japanese from manual pages and sentences full of characters whose second
// byte is a backslash (ソ 表 能 予 十 申), with half-width katakana: the
// whole file and every line of it.
TEST(JapaneseDetection, RealJapaneseIsCodePage932) {
  const std::string japanese = Fixture("japanese-cp932.txt");
  EXPECT_EQ(Detected(japanese), Encoding::Cp932);
  int lines = 0;
  for (const std::string& line : Lines(japanese)) {
    if (!HasHighByte(line)) continue;
    ++lines;
    EXPECT_EQ(Detected(line), Encoding::Cp932) << ShowBytes(line);
  }
  EXPECT_GT(lines, 50);
}

// Whether bytes are valid code page 932 with a double-byte character: text
// that only the rule keeps from being read as Japanese.
bool Cp932WithPairs(const std::string& bytes) {
  std::size_t bad = 0;
  if (!encodings::ValidCp932(bytes, bad)) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (encodings::Cp932Single(static_cast<unsigned char>(bytes[i])) == encodings::kCp932Lead) return true;
  }
  return false;
}

// Every piece of real Western text, cut anywhere (so an accented letter may
// stand last, first, or before any byte), alone or with pieces of other
// lines after it, reads as single bytes (or UTF-8, when it is ASCII). Many
// of them are valid code page 932 with double-byte characters.
TEST(JapaneseDetection, NoPieceOfWesternTextIsCodePage932) {
  std::mt19937 rng(1252);
  for (const char* name : {"western-latin1.txt", "western-cp1252.txt"}) {
    SCOPED_TRACE(name);
    const std::string western = Fixture(name);
    ASSERT_GT(western.size(), 20000u);
    EXPECT_EQ(Detected(western), Encoding::Latin1);
    const std::vector<std::string> lines = Lines(western);
    for (const std::string& line : lines) {
      ASSERT_NE(Detected(line), Encoding::Cp932) << ShowBytes(line);
    }
    int cp932Valid = 0;
    for (int round = 0; round < 30000; ++round) {
      std::string text;
      const int pieces = 1 + static_cast<int>(rng() % 3);
      for (int p = 0; p < pieces; ++p) {
        const std::string& line = lines[rng() % lines.size()];
        const std::size_t from = rng() % line.size();
        text += line.substr(from, 1 + rng() % (line.size() - from));
        static const char* const joins[] = {"", " ", "\n", "\\", "\\\\", "{", "}", "_", "x"};
        text += joins[rng() % std::size(joins)];
      }
      ASSERT_NE(Detected(text), Encoding::Cp932) << ShowBytes(text);
      cp932Valid += Cp932WithPairs(text) ? 1 : 0;
    }
    EXPECT_GT(cp932Valid, 3000) << "too few pieces put the rule to the test";
  }
}

// Each clause of the rule, shown by text just inside and just outside it.
TEST(JapaneseDetection, EachClauseDecides) {
  const Cp932Encoder cp932;
  const auto sjis = [&](const char* utf8) { return cp932.Encode(Utf16(utf8)); };
  struct Case {
    const char* what;
    std::string bytes;
    bool japanese;
  };
  const Case cases[] = {
      {"one hiragana", sjis("あ"), true},
      {"katakana among ASCII", sjis("x = \"ソフト\";"), true},
      {"kanji without kana", sjis("表示"), false},
      {"kanji and kana", sjis("表示する"), true},
      {"90% common: 9 kana, 1 level 2 kanji", sjis("あいうえおかきくけ") + "\x9A\x40", true},
      {"80% common: 8 kana, 2 level 2 kanji", sjis("あいうえおかきく") + "\x9A\x40\x9A\x41", false},
      {"NEC row counts as rare", sjis("あ") + "\x87\x40", false},
      {"a lone katakana between letters", sjis("aテb"), false},
      {"the same with ten kana beside it", sjis("aテb あいうえおかきくけこ"), true},
      {"a lone kanji between spaces", sjis("1970 年 1 月 1 日から"), true},
      {"a lone kanji after a letter", sjis("あ ID表"), false},
      {"the same among ten characters", sjis("あ ID表 あいうえおかきく"), true},
      {"Windows-1252 apostrophe", sjis("あ") + " don\x92t", false},
      {"Windows-1252 opening quote", sjis("あ") + " \x93Hi", false},
      {"half-width katakana up to the pairs", sjis("あい") + "\xB1\xB2", true},
      {"more half-width katakana than pairs", sjis("あ") + "\xB1\xB2", false},
      {"euro sign", sjis("あいう") + "\x80", false},
      {"no-break space", sjis("あいう") + "\xA0", false},
      {"y-diaeresis", sjis("あいう") + "\xFF", false},
  };
  for (const Case& c : cases) {
    std::size_t bad = 0;
    ASSERT_TRUE(encodings::ValidCp932(c.bytes, bad)) << c.what;
    EXPECT_EQ(encodings::PlausiblyJapanese(c.bytes), c.japanese) << c.what << ": " << ShowBytes(c.bytes);
  }
}

}  // namespace
}  // namespace kelvorat::testing
