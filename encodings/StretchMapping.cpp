/*
 * Turns code-unit ranges from a scan back into byte ranges of UTF-8 or code page 932 input and
 * hands those bytes to the sink. ByteAt keeps its place in unit_ and byte_ between calls, so Keep
 * and Comment must ask for positions in rising order.
 */
#include "encodings/StretchMapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "encodings/Cp932.h"

namespace kelvorat::encodings {

MappedStretches::MappedStretches(std::string_view bytes, Encoding encoding, ByteSink& out)
    : s_(reinterpret_cast<const unsigned char*>(bytes.data())),
      n_(bytes.size()),
      cp932_(encoding == Encoding::Cp932),
      out_(out) {}

void MappedStretches::Keep(std::size_t begin, std::size_t end) {
  const std::size_t from = ByteAt(begin);
  const std::size_t to = ByteAt(end);
  out_.Put(reinterpret_cast<const char*>(s_) + from, to - from);
}

void MappedStretches::Comment(std::size_t begin, std::size_t end, CommentShape shape) {
  const std::size_t from = ByteAt(begin);
  const std::size_t to = ByteAt(end);
  out_.Comment(reinterpret_cast<const char*>(s_) + from, to - from, shape);
}

std::size_t MappedStretches::ByteAt(std::size_t unit) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (unit_ < unit && byte_ < n_) {
    // ASCII: one byte, one code unit, in every encoding mapped here.
    while (unit - unit_ >= 8 && n_ - byte_ >= 8) {
      std::uint64_t w;
      std::memcpy(&w, s_ + byte_, 8);
      if ((w & kHighBits) != 0) break;
      unit_ += 8;
      byte_ += 8;
    }
    if (unit_ >= unit) break;
    const unsigned char c = s_[byte_];
    if (c < 0x80) {
      ++unit_;
      ++byte_;
    } else if (cp932_) {
      byte_ += Cp932Single(c) == kCp932Lead ? 2 : 1;
      ++unit_;
    } else {
      // The UTF-8 lead byte decides: 0xF0 and above is four bytes and two code units (a surrogate
      // pair), 0xE0 and above is three bytes, and the rest are two; e.g. 0xE3 moves byte_ by 3 and
      // unit_ by 1.
      byte_ += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      unit_ += c >= 0xF0 ? 2 : 1;
    }
  }
  return std::min(byte_, n_);
}

}  // namespace kelvorat::encodings
