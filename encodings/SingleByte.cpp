/*
 * Widens each byte to one code unit of the same value, so output length equals input length.
 */
#include "encodings/SingleByte.h"

namespace kelvorat::encodings {

void DecodeSingleByte(std::string_view bytes, WideText& out) {
  out.resize(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = s[i];
}

}  // namespace kelvorat::encodings
