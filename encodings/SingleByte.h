// Single bytes: every byte is one character, its code unit the byte's value
// (ISO-8859-1). Comment delimiters are ASCII, and no single-byte encoding
// puts an ASCII byte inside a character, so this reading finds the comments
// of Latin-1, Windows-1252, every other ISO 8859 part and EUC-JP text
// exactly: only the letters outside ASCII read as other letters, and they
// are copied out as the input's own bytes.
#pragma once

#include <string_view>

#include "library/StringUnit.h"

namespace kelvorat::encodings {

// Every byte string is single-byte text.
void DecodeSingleByte(std::string_view bytes, WideText& out);

}  // namespace kelvorat::encodings
