// The encodings the tool reads: their names, BOMs and the bytes of a space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvorat::encodings {

// Latin1 reads every byte as one character (encodings/SingleByte.h).
enum class Encoding : std::uint8_t { Utf8, Utf16LE, Utf16BE, Cp932, Latin1 };

// utf-8, utf-16le, utf-16be, cp932, latin-1 (and other spellings: latin1,
// iso-8859-1, windows-1252, cp1252, single-byte, ...), in any letter case.
std::optional<Encoding> ParseEncoding(std::string_view name);
std::string_view EncodingName(Encoding encoding);

// One space in an encoding's bytes.
std::string_view SpaceIn(Encoding encoding);

// The encoding's byte order mark, empty when it has none.
std::string_view BomOf(Encoding encoding);

}  // namespace kelvorat::encodings
