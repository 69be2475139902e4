#include "cli/KeepRules.h"

#include <algorithm>
#include <cctype>
// GCC 12 sees a member of <regex>'s own states as maybe uninitialised when
// it optimises; the warning is about the library, not this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "encodings/Cp932.h"
#include "encodings/SingleByte.h"
#include "encodings/Utf16.h"
#include "encodings/Utf8.h"

namespace kelvorat::cli {
namespace {

using encodings::Encoding;

// The cast keeps bytes above 0x7F, as UTF-8 text holds, from reaching isalnum as negative values.
bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether word stands in text with no letter, digit or '_' touching it.
bool HoldsWord(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    // An edge of the text counts as no touching byte, so a comment that is only the word matches.
    const bool before = at > 0 && IsWordByte(text[at - 1]);
    const bool after = at + word.size() < text.size() && IsWordByte(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

bool HoldsIgnoringCase(std::string_view text, std::string_view needle) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                              [&](char a, char b) { return lower(a) == lower(b); });
  return it != text.end();
}

// A comment's text past its opener (the marks that open comments in the
// languages of the tool) and the blanks after it.
std::string_view Body(std::string_view text) {
  std::size_t at = text.find_first_not_of("/*#!-<'{(;%");
  // A comment made only of marks, such as "////", has no body.
  if (at == std::string_view::npos) return {};
  at = text.find_first_not_of(" \t", at);
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

}  // namespace

// Bits are OR-ed into kinds and never cleared, so repeated --keep options add up. The first
// unknown name is answered, with the bits of the names before it already set. An empty item, as in
// "license,,doc", is answered as the empty name, while a trailing comma simply ends the list.
std::optional<std::string> ParseKeepKinds(std::string_view list, unsigned& kinds) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const auto* known = std::find_if(std::begin(kKeepKindNames), std::end(kKeepKindNames),
                                     [&](const KeepKindName& k) { return k.name == name; });
    if (known == std::end(kKeepKindNames)) return std::string(name);
    kinds |= known->kind;
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return std::nullopt;
}

bool IsDocComment(std::string_view text, const CommentConventions* conventions) {
  if (conventions == nullptr) return false;
  for (const std::string_view opener : conventions->DocOpeners) {
    if (text.substr(0, opener.size()) != opener || text.size() == opener.size()) continue;
    const char next = text[opener.size()];
    // "/**/" is an empty comment and "////" a rule, not documentation.
    if (next == opener.back() || (opener == "/**" && next == '/')) continue;
    return true;
  }
  return false;
}

std::string Utf8Of(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::Utf8) return std::string(bytes);
  WideText wide;
  switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      encodings::DecodeUtf16(bytes, encoding == Encoding::Utf16BE, wide);
      break;
    case Encoding::Cp932:
      encodings::DecodeCp932(bytes, wide);
      break;
    default:
      encodings::DecodeSingleByte(bytes, wide);
      break;
  }
  return encodings::EncodeUtf8(wide);
}

namespace {

std::optional<std::regex> Compile(const std::string& pattern, std::string& error) {
  try {
    auto flags = std::regex::ECMAScript | std::regex::optimize;
#ifdef __GLIBCXX__
    // The matcher that takes time and stack linear in the text, whatever the
    // pattern (it has no back-references): comments can be long.
    flags |= std::regex_constants::__polynomial;
#endif
    return std::regex(pattern, flags);
  } catch (const std::regex_error& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace

struct KeepRules::Regexes {
  std::vector<std::regex> all;
};

bool CompileKeepRegex(const std::string& pattern, std::string& error) { return Compile(pattern, error).has_value(); }

KeepRules::KeepRules(const KeepOptions& options, Language language)
    : kinds_(options.kinds), conventions_(language.Record().Conventions) {
  if (conventions_ != nullptr) {
    for (const std::string_view marker : conventions_->Directives) {
      if (!marker.empty()) markerStarts_[static_cast<unsigned char>(marker[0])] = true;
    }
  }
  auto regexes = std::make_shared<Regexes>();
  for (const std::string& pattern : options.regexes) {
    std::string error;
    // A pattern that does not compile is left out here, hence the precondition that callers check
    // each one with CompileKeepRegex.
    if (auto r = Compile(pattern, error)) regexes->all.push_back(std::move(*r));
  }
  regexes_ = std::move(regexes);
}

bool KeepRules::HoldsLicense(std::string_view utf8) {
  for (const std::string_view word : {"copyright", "license", "licence", "spdx-license-identifier"}) {
    if (HoldsIgnoringCase(utf8, word)) return true;
  }
  return false;
}

bool KeepRules::Keeps(std::string_view text, Encoding encoding, bool atStart) const {
  const std::string converted = encoding == Encoding::Utf8 ? std::string() : Utf8Of(text, encoding);
  const std::string_view utf8 = encoding == Encoding::Utf8 ? text : std::string_view(converted);
  if ((kinds_ & kKeepLicense) != 0) {
    if (utf8.substr(0, 3) == "/*!") return true;
    // One pass over the comment: at each '@', a tag that keeps it.
    for (std::size_t at = utf8.find('@'); at != std::string_view::npos; at = utf8.find('@', at + 1)) {
      // Takes up to eight bytes after '@'. "license" is tested on the first seven, so "@licensed"
      // keeps too, while "preserve" must fill all eight.
      const std::string_view tag = utf8.substr(at + 1, 8);
      if (tag.substr(0, 7) == "license" || tag == "preserve") return true;
    }
  }
  if ((kinds_ & kKeepDirectives) != 0) {
    if (atStart && utf8.substr(0, 2) == "#!") return true;
    const std::string_view body = Body(utf8);
    // markerStarts_ is all false when the language has no conventions, so conventions_ is never
    // read as null here.
    if (!body.empty() && markerStarts_[static_cast<unsigned char>(body[0])]) {
      for (const std::string_view marker : conventions_->Directives) {
        if (body.substr(0, marker.size()) == marker) return true;
      }
    }
  }
  if ((kinds_ & kKeepDoc) != 0 && IsDocComment(utf8, conventions_)) return true;
  if ((kinds_ & kKeepTodo) != 0) {
    for (const std::string_view word : {"TODO", "FIXME", "XXX", "HACK"}) {
      if (HoldsWord(utf8, word)) return true;
    }
  }
  for (const std::regex& r : regexes_->all) {
    if (std::regex_search(utf8.begin(), utf8.end(), r)) return true;
  }
  return false;
}

}  // namespace kelvorat::cli

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
