// The scan of JavaScript and TypeScript, which the two records share: a '/'
// opens a regular expression or divides depending on the tokens before it,
// and template literals nest code to any depth, so rows cannot read them.
#pragma once

#include <string_view>

#include "engine/CommentScan.h"
#include "engine/LanguageRecord.h"

namespace kelvorat {

enum class ScriptDialect : unsigned char { JavaScript, TypeScript };

void ScanScript(ScriptDialect dialect, ScanKind kind, WideView text, StretchSink& sink);
// The same on UTF-8 bytes, with stretches in byte offsets.
void ScanScriptUtf8(ScriptDialect dialect, ScanKind kind, std::string_view text, StretchSink& sink);

// What --keep reads of JavaScript's and TypeScript's comments: the markers
// of the comments their tools read, and the opener of documentation.
extern const CommentConventions kScriptConventions;

}  // namespace kelvorat
