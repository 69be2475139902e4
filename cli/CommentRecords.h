// Comments as data, for extract --format json and tsv: one record per
// comment, with the file's path, the language, where the comment opens and
// where its last character stands (1-based lines and columns, columns in
// Unicode scalar values; CR LF, CR and LF each end a line), its kind (line,
// block or doc) and its whole text, delimiters included, in UTF-8.
//
// JSON: one object per line (JSON Lines). TSV: the same fields, tab
// separated, after the header line that TsvHeader gives; a tab, CR, LF or
// backslash in a field reads \t, \r, \n, \\.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encodings/ByteSink.h"
#include "encodings/Encoding.h"
#include "engine/LanguageRecord.h"

namespace kelvorat::cli {

enum class RecordFormat { Json, Tsv };

class CommentRecords final : public encodings::ByteSink {
 public:
  // input: the file's bytes, BOM included; the records go to out.
  CommentRecords(RecordFormat format, std::string_view path, Language language, encodings::Encoding encoding,
                 std::string_view input, encodings::ByteSink& out);

  // The scan's stretches are not written.
  void Put(const char*, std::size_t) override {}
  bool WantsComments() const override { return true; }
  void Comment(const char* data, std::size_t size, CommentShape shape) override;

  static std::string_view TsvHeader();

 private:
  // Moves the position to offset, counting lines and columns.
  void Advance(std::size_t offset);
  // The length of the character at offset, in bytes.
  std::size_t CharLength(std::size_t offset) const;

  RecordFormat format_;
  std::string path_;      // as UTF-8
  std::string_view language_;
  const CommentConventions* conventions_;
  encodings::Encoding encoding_;
  std::string_view input_;
  encodings::ByteSink& out_;
  std::size_t at_ = 0;    // the position reached
  std::size_t line_ = 1;
  std::size_t column_ = 1;
  bool afterCr_ = false;  // the last character was a CR: an LF now ends no line
  std::string record_;
};

}  // namespace kelvorat::cli
