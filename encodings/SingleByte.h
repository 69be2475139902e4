// Single bytes: every byte is one character, its code unit the byte's value
// (ISO-8859-1). Comment delimiters are ASCII, and neither these encodings nor
// EUC-JP put an ASCII byte inside a character, so this reading finds the
// comments of Latin-1, Windows-1252, every other ISO 8859 part and EUC-JP
// text exactly: the characters outside ASCII read as other ones of the same
// class (word characters, and U+00A0), and are copied out as the input's own
// bytes. (EUC-JP's ideographic space reads as two word characters, so a
// deleted comment beside it may leave a space that keeps tokens apart.)
#pragma once

#include <string_view>

#include "library/StringUnit.h"

namespace kelvorat::encodings {

// Every byte string is single-byte text.
void DecodeSingleByte(std::string_view bytes, WideText& out);

}  // namespace kelvorat::encodings
