// A language's scan as the tool runs it: the language's own scan, or its
// table, built once for each language and action.
#pragma once

#include <string_view>

#include "engine/CommentScan.h"
#include "engine/LanguageRecord.h"

namespace kelvorat {

// The table the tool scans a language with (empty for one with a scan of
// its own). Built once; safe to share between threads.
const TBraceTable& ToolTable(Language language, ScanKind kind);

// Scans text as the tool does.
void ScanLanguage(Language language, ScanKind kind, WideView text, StretchSink& sink);

// The same on valid UTF-8 bytes, with stretches in byte offsets; answers
// false, sending nothing, where the UTF-8 scan does not apply (then decode
// and use ScanLanguage).
bool ScanLanguageUtf8(Language language, ScanKind kind, std::string_view text, StretchSink& sink);

// The result as text, for tests and for callers that hold UTF-16.
WideText RunLanguage(Language language, ScanKind kind, WideView text);

}  // namespace kelvorat
