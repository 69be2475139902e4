// JavaScript, JSX among it: the scan shared with TypeScript
// (JavaScriptScan.h), with the HTML-like comments of scripts.
#include "engine/LanguageRecord.h"
#include "engine/languages/JavaScriptScan.h"

namespace kelvorat {
namespace {

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  ScanScript(ScriptDialect::JavaScript, kind, text, sink);
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  ScanScriptUtf8(ScriptDialect::JavaScript, kind, text, sink);
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"javascript", "jsx"};
constexpr std::string_view kExtensions[] = {"js", "mjs", "cjs", "jsx"};
constexpr std::string_view kInterpreters[] = {"node", "nodejs", "bun", "qjs", "gjs", "rhino"};

}  // namespace

extern const LanguageRecord JavaScriptLanguage{"js", kAliases, "JavaScript", kExtensions, {}, kInterpreters, {},
                                               nullptr, &kScan, &kScriptConventions};

}  // namespace kelvorat
