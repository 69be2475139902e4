// A file's bytes in, the bytes the scan keeps out.
//
// The text's encoding is found (or forced), the text is scanned in a form the
// engine reads, and the stretches it keeps are copied from the input's own
// bytes: a BOM, line breaks and every character come out exactly as they
// went in, whatever the encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "encodings/ByteSink.h"
#include "encodings/TextForm.h"
#include "engine/Catalogue.h"
#include "engine/LanguageRegistry.h"
#include "engine/CommentScan.h"

namespace kelvorat::cli {

using encodings::ByteSink;
using encodings::Encoding;
using encodings::StringSink;
using encodings::TextForm;

// Deletes or extracts the comments of bytes, writing the BOM and then the
// input's bytes of every stretch the scan keeps to out. scratch, when given,
// holds a copy of bytes that may be overwritten, which spares making one.
// Precondition: form is what DetectForm answered for bytes.
void TransformBytes(std::string_view bytes, const TextForm& form, Language language, ScanKind kind,
                    ByteSink& out, char* scratch = nullptr);

}  // namespace kelvorat::cli
