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

// The form of bytes: a BOM decides (UTF-8, UTF-16LE, UTF-16BE); otherwise
// valid UTF-8; otherwise valid code page 932. With `forced`, that encoding
// (after its BOM, if there is one). Answers false, with a reason naming the
// byte offset of the first invalid sequence, when the bytes are not text.
bool DetectForm(std::string_view bytes, std::optional<Encoding> forced, TextForm& form, std::string& reason);

}  // namespace kelvorat::encodings
