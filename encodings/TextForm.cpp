#include "encodings/TextForm.h"

#include "encodings/Cp932.h"
#include "encodings/Utf16.h"
#include "encodings/Utf8.h"

namespace kelvorat::encodings {
namespace {

bool HasPrefix(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool ValidIn(std::string_view text, Encoding encoding, std::size_t& errorOffset) {
  switch (encoding) {
    case Encoding::Utf8: return ValidUtf8(text, errorOffset);
    case Encoding::Utf16LE: return ValidUtf16(text, false, errorOffset);
    case Encoding::Utf16BE: return ValidUtf16(text, true, errorOffset);
    case Encoding::Cp932: return ValidCp932(text, errorOffset);
  }
  return false;
}

bool DetectForm(std::string_view bytes, std::optional<Encoding> forced, TextForm& form, std::string& reason) {
  std::size_t bad = 0;
  if (forced) {
    const std::string_view bom = BomOf(*forced);
    form.encoding = *forced;
    form.bomLength = bom.empty() || !HasPrefix(bytes, bom) ? 0 : bom.size();
    if (ValidIn(bytes.substr(form.bomLength), *forced, bad)) return true;
    reason = "not valid " + std::string(EncodingName(*forced)) + ": invalid byte sequence at byte offset " +
             std::to_string(form.bomLength + bad);
    return false;
  }
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
    if (!HasPrefix(bytes, BomOf(e))) continue;
    form.encoding = e;
    form.bomLength = BomOf(e).size();
    if (ValidIn(bytes.substr(form.bomLength), e, bad)) return true;
    reason = "not valid " + std::string(EncodingName(e)) + " (after its BOM): invalid byte sequence at byte offset " +
             std::to_string(form.bomLength + bad);
    return false;
  }
  form.bomLength = 0;
  form.encoding = Encoding::Utf8;
  std::size_t badUtf8 = 0;
  if (ValidUtf8(bytes, badUtf8)) return true;
  form.encoding = Encoding::Cp932;
  if (ValidCp932(bytes, bad)) return true;
  reason = "invalid bytes: neither UTF-8 (invalid byte sequence at byte offset " + std::to_string(badUtf8) +
           ") nor code page 932 (at byte offset " + std::to_string(bad) + ")";
  return false;
}

}  // namespace kelvorat::encodings
