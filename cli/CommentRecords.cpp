/*
 * Implements a comment sink that turns each comment reported by a scan into one JSON or TSV
 * record, while ignoring the scan's ordinary output. Comment converts the comment's byte pointer
 * to an offset in the input and calls Advance twice, once to the comment's first character and
 * once to its last, to get the line and column at each end. Advance only moves forward from the
 * last position reached, tracked by at_, line_, column_ and afterCr_. Comments must therefore
 * arrive in increasing offset order, each starting at or after the last character of the one
 * before.
 */
#include "cli/CommentRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/KeepRules.h"
#include "encodings/Cp932.h"
#include "encodings/Utf8.h"

namespace kelvorat::cli {
namespace {

using encodings::Encoding;

// A path's bytes as UTF-8: a byte that starts no valid sequence reads
// U+FFFD, so that the record stays valid text.
std::string PathAsUtf8(std::string_view path) {
  // Each pass appends the longest valid prefix that ValidUtf8 reports through bad, then one U+FFFD
  // for the byte after it, and skips that byte; for example "a\xFFb" becomes "a", U+FFFD, "b".
  std::string out;
  std::size_t bad = 0;
  while (!path.empty()) {
    if (encodings::ValidUtf8(path, bad)) {
      out += path;
      break;
    }
    out += path.substr(0, bad);
    out += "\xEF\xBF\xBD";
    path.remove_prefix(bad + 1);
  }
  return out;
}

// Bytes of 0x80 and above pass through unchanged, so UTF-8 text stays as it is; only the quote,
// the backslash and bytes below 0x20 are escaped.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain = 0;  // the start of the run of characters that need no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    // Flushes the run of plain characters in one append before writing the escape.
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        }
    }
  }
  // The plain run after the last escape, which is the whole text when nothing needed escaping.
  out.append(text, plain, text.size() - plain);
  out += '"';
}

void AppendTsvField(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

}  // namespace

CommentRecords::CommentRecords(RecordFormat format, std::string_view path, Language language, Encoding encoding,
                               std::string_view input, encodings::ByteSink& out)
    : format_(format),
      path_(PathAsUtf8(path)),
      language_(language.Key()),
      conventions_(language.Record().Conventions),
      encoding_(encoding),
      input_(input),
      out_(out) {
  // A byte order mark is no character of the first line.
  const std::string_view bom = encodings::BomOf(encoding);
  if (!bom.empty() && input.substr(0, bom.size()) == bom) at_ = bom.size();
}

std::string_view CommentRecords::TsvHeader() {
  return "path\tlanguage\tline\tcolumn\tend_line\tend_column\tkind\ttext\n";
}

std::size_t CommentRecords::CharLength(std::size_t offset) const {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(input_[k]); };
  switch (encoding_) {
    case Encoding::Utf8: {
      const unsigned char c = byte(offset);
      // The length comes from the lead byte alone, for example 0xE3 gives 3.
      return c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
      const std::size_t high = encoding_ == Encoding::Utf16LE ? offset + 1 : offset;
      // A high surrogate, 0xD800 to 0xDBFF, whose high byte masks to 0xD8, is counted together
      // with its partner as 4 bytes, but only when 4 bytes remain.
      const bool lead = offset + 4 <= input_.size() && (byte(high) & 0xFC) == 0xD8;
      return lead ? 4 : 2;
    }
    case Encoding::Cp932:
      // A Cp932 lead byte takes its trail byte only when one follows; a lead byte at the end
      // counts as 1.
      return encodings::Cp932Single(byte(offset)) == encodings::kCp932Lead && offset + 1 < input_.size() ? 2 : 1;
    case Encoding::Latin1:
      return 1;
  }
  return 1;
}

void CommentRecords::Advance(std::size_t offset) {
  if (encoding_ == Encoding::Utf8 || encoding_ == Encoding::Latin1) {
    // One byte a unit: lines counted in bulk, columns after the last break.
    const char* p = input_.data() + at_;
    const char* const end = input_.data() + offset;
    if (p >= end) return;
    // A CR at the end of the previous stretch was already counted as a break, so an LF right after
    // it must not count again.
    if (afterCr_ && *p == '\n') ++p;  // the LF of a CR LF
    afterCr_ = false;
    const char* last = end;  // after the last line break
    while (last > p && last[-1] != '\n' && last[-1] != '\r') --last;
    if (last > p) {
      std::size_t breaks = static_cast<std::size_t>(std::count(p, last, '\n'));
      // A CR is a line break of its own unless an LF follows it.
      for (const char* cr = p; (cr = static_cast<const char*>(std::memchr(cr, '\r', last - cr))) != nullptr; ++cr) {
        if (cr + 1 == last || cr[1] != '\n') ++breaks;
      }
      line_ += breaks;
      column_ = 1;
      // Carries a trailing CR into the next call, whose first LF is then skipped.
      afterCr_ = last[-1] == '\r';
      p = last;
    }
    if (encoding_ == Encoding::Latin1) {
      column_ += static_cast<std::size_t>(end - p);
    } else {
      // Counts characters as the bytes that are not UTF-8 continuation bytes (10xxxxxx).
      column_ += static_cast<std::size_t>(
          std::count_if(p, end, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }
    at_ = offset;
    return;
  }
  // UTF-16 and Cp932 go character by character. A surrogate pair or a Cp932 double-byte character
  // adds one column, and only its first unit is tested for CR and LF.
  const std::size_t unit = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE ? 2 : 1;
  while (at_ < offset) {
    const std::size_t length = CharLength(at_);
    const unsigned c = unit == 1 ? static_cast<unsigned char>(input_[at_])
                       : encoding_ == Encoding::Utf16LE
                           ? static_cast<unsigned char>(input_[at_]) | (static_cast<unsigned char>(input_[at_ + 1]) << 8)
                           : (static_cast<unsigned char>(input_[at_]) << 8) | static_cast<unsigned char>(input_[at_ + 1]);
    if (c == '\n' && afterCr_) {
      afterCr_ = false;  // the LF of a CR LF
    } else if (c == '\n' || c == '\r') {
      ++line_;
      column_ = 1;
      afterCr_ = c == '\r';
    } else {
      ++column_;
      afterCr_ = false;
    }
    at_ += length;
  }
}

void CommentRecords::Comment(const char* data, std::size_t size, CommentShape shape) {
  const auto begin = static_cast<std::size_t>(data - input_.data());
  Advance(begin);
  const std::size_t line = line_;
  const std::size_t column = column_;
  // To the start of the comment's last character.
  std::size_t last = begin + size - 1;
  // Steps back over continuation bytes to the lead byte of the final character.
  if (encoding_ == Encoding::Utf8) {
    while (last > begin && (static_cast<unsigned char>(input_[last]) & 0xC0) == 0x80) --last;
  } else if (encoding_ != Encoding::Latin1) {
    last = begin;
    // Widths vary in these encodings, so the walk goes forward from the start and keeps the last
    // character start it reaches.
    for (std::size_t k = begin; k < begin + size; k += CharLength(k)) last = k;
  }
  Advance(last);
  const std::size_t endLine = line_;
  const std::size_t endColumn = column_;
  const std::string_view bytes(data, size);
  const std::string text = Utf8Of(bytes, encoding_);
  // A doc comment is reported as "doc" whatever its shape; otherwise the shape chooses "line" or
  // "block".
  const char* kind = IsDocComment(text, conventions_) ? "doc" : shape == CommentShape::Line ? "line" : "block";
  // record_ is reused from one comment to the next, keeping its capacity.
  record_.clear();
  if (format_ == RecordFormat::Json) {
    record_ += "{\"path\":";
    AppendJsonString(record_, path_);
    record_ += ",\"language\":";
    AppendJsonString(record_, language_);
    record_ += ",\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column) +
               ",\"end_line\":" + std::to_string(endLine) + ",\"end_column\":" + std::to_string(endColumn) +
               ",\"kind\":\"" + kind + "\",\"text\":";
    AppendJsonString(record_, text);
    record_ += "}\n";
  } else {
    AppendTsvField(record_, path_);
    record_ += '\t';
    AppendTsvField(record_, language_);
    record_ += '\t' + std::to_string(line) + '\t' + std::to_string(column) + '\t' + std::to_string(endLine) + '\t' +
               std::to_string(endColumn) + '\t' + kind + '\t';
    AppendTsvField(record_, text);
    record_ += '\n';
  }
  out_.Put(record_.data(), record_.size());
}

}  // namespace kelvorat::cli
