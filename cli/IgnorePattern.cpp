#include "cli/IgnorePattern.h"

#include <cstdint>

namespace kelvorat::cli {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The character at i (UTF-8; a byte that starts no valid sequence stands for
// itself) and the length of its bytes.
char32_t CharAt(std::string_view s, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (i + n > s.size()) n = 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) n = 1;
  }
  length = n;
  if (n == 1) return lead;
  char32_t c = lead & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  return c;
}

// Whether c is in the set that starts at glob[g] == '['; next: past its ']'.
// Answers nullopt when the '[' opens no set (no closing ']'): then it is a
// plain character.
std::optional<bool> InSet(std::string_view glob, std::size_t g, char32_t c, std::size_t& next) {
  std::size_t j = g + 1;
  bool negated = false;
  if (j < glob.size() && (glob[j] == '!' || glob[j] == '^')) {
    negated = true;
    ++j;
  }
  bool found = false;
  bool first = true;
  while (j < glob.size() && (glob[j] != ']' || first)) {
    first = false;
    if (glob[j] == '\\' && j + 1 < glob.size()) ++j;
    std::size_t length = 0;
    const char32_t low = CharAt(glob, j, length);
    j += length;
    char32_t high = low;
    if (j + 1 < glob.size() && glob[j] == '-' && glob[j + 1] != ']') {
      ++j;
      if (glob[j] == '\\' && j + 1 < glob.size()) ++j;
      high = CharAt(glob, j, length);
      j += length;
    }
    if (low <= c && c <= high) found = true;
  }
  if (j >= glob.size()) return std::nullopt;
  next = j + 1;
  return found != negated;
}

// Whether the element of glob at g (not '*') matches the character c; next:
// the element after it.
bool MatchOne(std::string_view glob, std::size_t g, char32_t c, std::size_t& next) {
  if (glob[g] == '?') {
    next = g + 1;
    return true;
  }
  if (glob[g] == '[') {
    if (const std::optional<bool> in = InSet(glob, g, c, next)) return *in;
  }
  if (glob[g] == '\\' && g + 1 < glob.size()) ++g;
  std::size_t length = 0;
  const char32_t plain = CharAt(glob, g, length);
  next = g + length;
  return plain == c;
}

}  // namespace

bool MatchPart(std::string_view glob, std::string_view name) {
  // A '*' takes as little as it can; on a mismatch the last '*' takes one
  // character more. Earlier stars never need to: what they would take, the
  // last one can.
  std::size_t g = 0;
  std::size_t n = 0;
  std::size_t starG = kNone;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      while (g < glob.size() && glob[g] == '*') ++g;
      starG = g;
      starN = n;
      continue;
    }
    std::size_t length = 0;
    const char32_t c = CharAt(name, n, length);
    std::size_t next = 0;
    if (g < glob.size() && MatchOne(glob, g, c, next)) {
      g = next;
      n += length;
      continue;
    }
    if (starG == kNone) return false;
    CharAt(name, starN, length);
    starN += length;
    g = starG;
    n = starN;
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

std::optional<IgnorePattern> IgnorePattern::Parse(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Trailing spaces go, unless a backslash escapes the last of them.
  while (!line.empty() && line.back() == ' ') {
    std::size_t slashes = 0;
    for (std::size_t k = line.size() - 1; k > 0 && line[k - 1] == '\\'; --k) ++slashes;
    if (slashes % 2 == 1) break;
    line.remove_suffix(1);
  }
  if (line.empty() || line[0] == '#') return std::nullopt;
  IgnorePattern p;
  if (line[0] == '!') {
    p.negated_ = true;
    line.remove_prefix(1);
  }
  if (!line.empty() && line.back() == '/') {
    p.folderOnly_ = true;
    line.remove_suffix(1);
  }
  if (line.empty()) return std::nullopt;
  p.anchored_ = line.find('/') != std::string_view::npos;
  if (line[0] == '/') line.remove_prefix(1);
  while (!line.empty()) {
    const std::size_t slash = line.find('/');
    const std::string_view part = line.substr(0, slash);
    if (!part.empty()) p.parts_.emplace_back(part);
    line.remove_prefix(slash == std::string_view::npos ? line.size() : slash + 1);
  }
  if (p.parts_.empty()) return std::nullopt;
  // "a/**" matches what is inside a, not a itself.
  if (p.parts_.size() > 1 && p.parts_.back() == "**") p.parts_.insert(p.parts_.end() - 1, "*");
  return p;
}

bool IgnorePattern::Matches(std::span<const std::string_view> parts, bool folder) const {
  if (parts.empty() || (folderOnly_ && !folder)) return false;
  if (!anchored_) return MatchPart(parts_[0], parts.back());
  // "**" parts match any number of folders, as '*' any number of characters.
  const std::size_t count = parts_.size();
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = kNone;
  std::size_t starN = 0;
  while (n < parts.size()) {
    if (p < count && parts_[p] == "**") {
      while (p < count && parts_[p] == "**") ++p;
      starP = p;
      starN = n;
      continue;
    }
    if (p < count && MatchPart(parts_[p], parts[n])) {
      ++p;
      ++n;
      continue;
    }
    if (starP == kNone) return false;
    p = starP;
    n = ++starN;
  }
  while (p < count && parts_[p] == "**") ++p;
  return p == count;
}

}  // namespace kelvorat::cli
