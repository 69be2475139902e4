// The same text in UTF-8, UTF-16LE, UTF-16BE, code page 932 and single
// bytes gives the same text out, byte for byte from the input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/Transform.h"
#include "encodings/Cp932.h"
#include "encodings/Utf8.h"
#include "engine/Catalogue.h"
#include "engine/LanguageScan.h"
#include "tests/cli/Support.h"
#include "tests/engine/ScanChecks.h"

namespace kelvorat::testing {
namespace {

using encodings::Encoding;

// Random texts of delimiters, quotes, backslashes, line breaks and
// characters whose code page 932 trail byte is an ASCII delimiter.
std::u16string RandomText(std::mt19937& rng, bool bmpOnly) {
  static const std::vector<std::string> fragments = {
      "/*", "*/", "//", "\"", "'", "\\", "{", "}", "{$", "(*", "*)", "<!--", "-->", "REM", "rem ", "@\"",
      " ", " ", "x", "Value", "\r\n", "\n", "\r", "\xE8\xA1\xA8" /* 表: 95 5C */, "\xE3\x82\xBD" /* ソ: 83 5C */,
      "\xE2\x85\xA0" /* Ⅰ */, "\xEF\xBF\xA2" /* ￢ */, "\xE3\x81\x82", "\xE3\x80\x80" /* U+3000 */,
      "\xEF\xBD\xB1" /* ｱ: B1 */, "\xEF\xBC\x8F" /* ／ */, "\xF0\x9F\x98\x80"};
  const std::size_t usable = bmpOnly ? fragments.size() - 1 : fragments.size();
  std::string utf8;
  const std::size_t n = rng() % 60;
  for (std::size_t k = 0; k < n; ++k) utf8 += fragments[rng() % usable];
  return Utf16(utf8);
}

// The kept stretches, and a space as (kSpace, kSpace).
constexpr std::size_t kSpace = static_cast<std::size_t>(-1);
class Collect final : public StretchSink {
 public:
  void Keep(std::size_t begin, std::size_t end) override { stretches.emplace_back(begin, end); }
  void Separate() override { stretches.emplace_back(kSpace, kSpace); }
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
};

// A language and an action of the tool, with the table the tool scans with.
struct ToolAction {
  Language Lang;
  ScanKind Scan;
  std::string Name() const { return std::string(Lang.Key()) + (Scan == ScanKind::Delete ? " delete" : " extract"); }
  WideText Run(WideView text) const { return RunLanguage(Lang, Scan, text); }
};

const std::vector<ToolAction>& ToolActions() {
  static const std::vector<ToolAction> actions = [] {
    std::vector<ToolAction> a;
    for (const Language l : Languages()) {
      for (const ScanKind k : {ScanKind::Delete, ScanKind::Extract}) a.push_back({l, k});
    }
    return a;
  }();
  return actions;
}

std::string Transformed(const std::string& bytes, Language language, ScanKind kind,
                        std::optional<Encoding> forced = std::nullopt) {
  encodings::TextForm form;
  std::string reason;
  if (!encodings::DetectForm(bytes, forced, form, reason)) return "<" + reason + ">";
  std::string out;
  encodings::StringSink sink(out);
  cli::TransformBytes(bytes, form, language, kind, sink);
  return out;
}

TEST(SameTextInEveryEncoding, GivesTheSameTextOut) {
  std::mt19937 rng(7);
  const Cp932Encoder cp932;
  for (int round = 0; round < 400; ++round) {
    const bool bmpOnly = round % 4 != 0;
    const std::u16string text = RandomText(rng, bmpOnly);
    for (const ToolAction& command : ToolActions()) {
      const WideText expected = command.Run(text);
      SCOPED_TRACE(command.Name());
      SCOPED_TRACE(Show(text));
      // UTF-8 and UTF-16, with and without a BOM: one byte form each.
      const std::string bom = rng() % 2 ? "\xEF\xBB\xBF" : "";
      EXPECT_EQ(Transformed(bom + encodings::EncodeUtf8(text), command.Lang, command.Scan), bom + encodings::EncodeUtf8(expected));
      EXPECT_EQ(Transformed("\xFF\xFE" + Utf16Bytes(text, false), command.Lang, command.Scan),
                "\xFF\xFE" + Utf16Bytes(expected, false));
      EXPECT_EQ(Transformed("\xFE\xFF" + Utf16Bytes(text, true), command.Lang, command.Scan),
                "\xFE\xFF" + Utf16Bytes(expected, true));
      if (!bmpOnly) continue;
      // Code page 932, each character in a byte form drawn at random: the
      // result is the input's own bytes of the stretches the scan keeps.
      std::string bytes;
      std::vector<std::size_t> offset;  // of each code unit, and of the end
      for (const char16_t c : text) {
        offset.push_back(bytes.size());
        const std::vector<std::string>& forms = cp932.Forms(c);
        bytes += forms[rng() % forms.size()];
      }
      offset.push_back(bytes.size());
      Collect collect;
      ScanLanguage(command.Lang, command.Scan, text, collect);
      std::string kept;
      for (const auto& [b, e] : collect.stretches) {
        kept += b == kSpace ? std::string(" ") : bytes.substr(offset[b], offset[e] - offset[b]);
      }
      const std::string out = Transformed(bytes, command.Lang, command.Scan, Encoding::Cp932);
      EXPECT_EQ(ShowBytes(out), ShowBytes(kept));
      WideText decoded;
      encodings::DecodeCp932(out, decoded);
      EXPECT_EQ(Show(decoded), Show(expected));
    }
  }
}

// Single bytes: each code unit below U+0100 is its byte. Texts of
// delimiters, digits and dots, raw string and digit separator openers, and
// the characters from U+0080 up that the scan classes differently: letters
// (word characters) and the no-break space U+00A0 (not one), beside
// backslashes, braces and line breaks. Every language and action, with the
// text alone and with a byte-for-byte stand-in scan both possible, gives
// what the engine gives on the code units.
TEST(SingleBytes, GiveWhatTheEngineGivesOnTheCodeUnits) {
  static const std::vector<std::u16string> fragments = {
      u"/*", u"*/", u"//", u"\"", u"'", u"\\", u"{", u"}", u"{$", u"(*", u"*)", u"<!--", u"-->", u"REM", u"rem ",
      u"R\"x(", u")x\"", u"1'0", u"0x", u".", u"5", u"<script", u"<style", u">", u" ", u"\t", u"x", u"_",
      u"\r\n", u"\n", u"\r", u"\u00E9", u"\u00C9", u"\u00A0", u"\u00FF", u"\u0080", u"\u0092", u"\u00DF"};
  std::mt19937 rng(8859);
  for (int round = 0; round < 600; ++round) {
    std::u16string text;
    const std::size_t n = rng() % 50;
    for (std::size_t k = 0; k < n; ++k) text += fragments[rng() % fragments.size()];
    std::string bytes;
    for (const char16_t u : text) bytes += static_cast<char>(u);
    for (const ToolAction& command : ToolActions()) {
      SCOPED_TRACE(command.Name());
      SCOPED_TRACE(ShowBytes(bytes));
      std::string expected;
      for (const char16_t u : command.Run(text)) expected += static_cast<char>(u);
      EXPECT_EQ(ShowBytes(Transformed(bytes, command.Lang, command.Scan, Encoding::Latin1)), ShowBytes(expected));
    }
  }
}

}  // namespace
}  // namespace kelvorat::testing
