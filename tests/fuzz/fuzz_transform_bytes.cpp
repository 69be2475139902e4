// libFuzzer target: the tool's byte-level transform on arbitrary bytes.
//
// The first byte B picks the encoding, B % 6: 0 found by DetectForm, else
// forced: UTF-8, UTF-16LE, UTF-16BE, code page 932, single bytes. The rest
// is the file. Bytes that are not valid in a forced encoding (or after their
// BOM) must be refused, the others transformed. For each language and both
// actions:
// (a) every byte written is the input's own, in order: each piece the
//     transform writes either lies in the input, after the piece before it
//     and starting and ending at character boundaries, or is exactly one
//     SpaceIn(encoding) between two such pieces of a deletion; the BOM comes
//     first, and the pieces add up to the output;
// (b) the output equals decoding the text to UTF-16 code units here, running
//     the engine on them, and copying the input's bytes of each stretch it
//     keeps (a space for each separation);
// and the same with a scratch copy that the transform may overwrite.
// A breach aborts with the input and what went wrong.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Transform.h"
#include "encodings/Cp932.h"
#include "encodings/TextForm.h"
#include "engine/CommentScan.h"
#include "encodings/Utf8.h"
#include "engine/Catalogue.h"
#include "engine/LanguageScan.h"

namespace {

using kelvorat::Language;
using kelvorat::ScanKind;
using kelvorat::WideText;
using kelvorat::encodings::Encoding;

// The engine's scan is linear, but ten of them run on every input.
constexpr std::size_t kMaxBytes = 1 << 14;

[[noreturn]] void Fail(std::string_view bytes, Encoding encoding, Language language, ScanKind kind,
                       const std::string& problem) {
  std::fprintf(stderr, "transform of %zu bytes as %s, language %s, %s: %s\n", bytes.size(),
               std::string(kelvorat::encodings::EncodingName(encoding)).c_str(), std::string(language.Key()).c_str(),
               kind == ScanKind::Delete ? "delete" : "extract", problem.c_str());
  std::abort();
}

// The text's code units and, for each, the byte offset of its character, or
// kInside for the second half of a surrogate pair; offsets.back() is the end.
constexpr std::size_t kInside = static_cast<std::size_t>(-1);

void Decode(std::string_view text, Encoding encoding, WideText& units, std::vector<std::size_t>& offsets) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  auto put = [&](char16_t unit, std::size_t offset) {
    units.push_back(unit);
    offsets.push_back(offset);
  };
  std::size_t i = 0;
  switch (encoding) {
    case Encoding::Utf8:
      while (i < n) {
        const unsigned c = b[i];
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) cp = cp << 6 | (b[i + k] & 0x3F);
        if (cp >= 0x10000) {
          put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), i);
          put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), kInside);
        } else {
          put(static_cast<char16_t>(cp), i);
        }
        i += length;
      }
      break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      for (; i + 1 < n; i += 2) {
        const bool big = encoding == Encoding::Utf16BE;
        const auto unit = static_cast<char16_t>(big ? b[i] << 8 | b[i + 1] : b[i + 1] << 8 | b[i]);
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        put(unit, low && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF ? kInside : i);
      }
      break;
    case Encoding::Cp932:
      while (i < n) {
        const char16_t single = kelvorat::encodings::Cp932Single(b[i]);
        if (single == kelvorat::encodings::kCp932Lead) {
          put(kelvorat::encodings::Cp932Pair(b[i], b[i + 1]), i);
          i += 2;
        } else {
          put(single, i);
          ++i;
        }
      }
      break;
    case Encoding::Latin1:
      for (; i < n; ++i) put(b[i], i);
      break;
  }
  offsets.push_back(n);
}

class Stretches final : public kelvorat::StretchSink {
 public:
  void Keep(std::size_t begin, std::size_t end) override { kept.emplace_back(begin, end); }
  void Separate() override { kept.emplace_back(kInside, kInside); }
  std::vector<std::pair<std::size_t, std::size_t>> kept;
};

// Every piece the transform writes, and where it came from.
class Pieces final : public kelvorat::encodings::ByteSink {
 public:
  void Put(const char* data, std::size_t size) override {
    pieces.emplace_back(data, size);
    out.append(data, size);
  }
  std::vector<std::pair<const char*, std::size_t>> pieces;
  std::string out;
};

// Check (a); answers a problem, or empty.
std::string CheckPieces(const Pieces& p, std::string_view input, std::size_t bomLength, Encoding encoding,
                        ScanKind kind, const std::vector<std::size_t>& offsets) {
  std::vector<bool> boundary(input.size() + 1, false);
  for (const std::size_t o : offsets) {
    if (o != kInside) boundary[bomLength + o] = true;
  }
  const std::string_view space = kelvorat::encodings::SpaceIn(encoding);
  const char* const begin = input.data();
  const char* const end = input.data() + input.size();
  std::size_t next = 0;  // the first input offset the next piece may start at
  std::size_t total = 0;
  bool lastWasSpace = true;  // a space may not come first
  for (std::size_t k = 0; k < p.pieces.size(); ++k) {
    const auto [data, size] = p.pieces[k];
    total += size;
    if (size == 0) return "an empty piece";
    if (k == 0 && bomLength > 0) {
      if (data != begin || size != bomLength) return "the BOM is not first";
      next = bomLength;
      continue;
    }
    if (data >= begin && data < end) {
      const auto from = static_cast<std::size_t>(data - begin);
      if (from + size > input.size()) return "a piece runs past the input";
      if (from < next) return "a piece starts before the end of the one before it";
      if (from >= bomLength && (!boundary[from] || !boundary[from + size])) {
        return "a piece splits a character";
      }
      next = from + size;
      lastWasSpace = false;
      continue;
    }
    if (kind != ScanKind::Delete) return "an extraction writes bytes that are not the input's";
    if (std::string_view(data, size) != space) return "a piece is neither the input's bytes nor a space";
    if (lastWasSpace) return "a space with no kept piece before it";
    if (k + 1 == p.pieces.size()) return "a space with no kept piece after it";
    lastWasSpace = true;
  }
  if (bomLength > 0 && p.pieces.empty()) return "the BOM is not first";
  if (total != p.out.size()) return "the pieces do not add up to the output";
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0] % 6;
  const std::string input(reinterpret_cast<const char*>(data + 1), std::min(size - 1, kMaxBytes));
  static constexpr Encoding kForced[] = {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Cp932,
                                         Encoding::Latin1};
  const std::optional<Encoding> forced = mode == 0 ? std::nullopt : std::optional<Encoding>(kForced[mode - 1]);
  kelvorat::encodings::TextForm form;
  std::string reason;
  if (!kelvorat::encodings::DetectForm(input, forced, form, reason)) {
    if (reason.empty()) Fail(input, forced.value_or(Encoding::Utf8), kelvorat::Languages()[0], ScanKind::Delete, "no reason");
    return 0;
  }
  if (!forced) {
    // Single bytes only for what is neither UTF-8 nor Japanese, after no BOM.
    std::size_t bad = 0;
    const bool utf8 = kelvorat::encodings::ValidUtf8(input, bad);
    const bool japanese =
        kelvorat::encodings::ValidCp932(input, bad) && kelvorat::encodings::PlausiblyJapanese(input);
    if ((form.encoding == Encoding::Latin1 && (form.bomLength > 0 || utf8 || japanese)) ||
        (form.encoding == Encoding::Cp932 && (utf8 || !japanese))) {
      Fail(input, form.encoding, kelvorat::Languages()[0], ScanKind::Delete, "detected out of order");
    }
  }
  const std::string_view text = std::string_view(input).substr(form.bomLength);
  WideText units;
  std::vector<std::size_t> offsets;
  Decode(text, form.encoding, units, offsets);
  for (const Language language : kelvorat::Languages()) {
    for (const ScanKind kind : {ScanKind::Delete, ScanKind::Extract}) {
      // (b) the plain path: the engine on the code units, mapped back here.
      Stretches stretches;
      kelvorat::ScanLanguage(language, kind, units, stretches);
      std::string expected(input.substr(0, form.bomLength));
      for (const auto& [b, e] : stretches.kept) {
        if (b == kInside) {
          expected += kelvorat::encodings::SpaceIn(form.encoding);
          continue;
        }
        if (offsets[b] == kInside || offsets[e] == kInside) Fail(input, form.encoding, language, kind, "a stretch splits a pair");
        expected.append(text.substr(offsets[b], offsets[e] - offsets[b]));
      }
      Pieces pieces;
      kelvorat::cli::TransformBytes(input, form, language, kind, pieces);
      const std::string problem = CheckPieces(pieces, input, form.bomLength, form.encoding, kind, offsets);
      if (!problem.empty()) Fail(input, form.encoding, language, kind, problem);
      if (pieces.out != expected) Fail(input, form.encoding, language, kind, "differs from the engine on code units");
      // The same with a scratch copy of the input.
      std::string scratch = input;
      Pieces again;
      kelvorat::cli::TransformBytes(input, form, language, kind, again, scratch.data());
      if (again.out != expected) Fail(input, form.encoding, language, kind, "differs with a scratch copy");
    }
  }
  return 0;
}
