// The encodings the tool reads: their names, BOMs and the bytes of a space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvorat::encodings {

enum class Encoding : std::uint8_t { Utf8, Utf16LE, Utf16BE, Cp932 };

// utf-8, utf-16le, utf-16be, cp932 (and a few other spellings), in any
// letter case.
std::optional<Encoding> ParseEncoding(std::string_view name);
std::string_view EncodingName(Encoding encoding);

// One space in an encoding's bytes.
std::string_view SpaceIn(Encoding encoding);

// The encoding's byte order mark, empty when it has none.
std::string_view BomOf(Encoding encoding);

}  // namespace kelvorat::encodings
