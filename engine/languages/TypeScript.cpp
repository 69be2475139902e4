// TypeScript, TSX among it: the scan shared with JavaScript
// (JavaScriptScan.h), with TypeScript's type arguments, type parameters and
// non-null assertions. Deno runs TypeScript as well as JavaScript: its #!
// lines go to TypeScript, the wider reading.
#include "engine/LanguageRecord.h"
#include "engine/languages/JavaScriptScan.h"

namespace kelvorat {
namespace {

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  ScanScript(ScriptDialect::TypeScript, kind, text, sink);
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  ScanScriptUtf8(ScriptDialect::TypeScript, kind, text, sink);
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"typescript", "tsx"};
constexpr std::string_view kExtensions[] = {"ts", "mts", "cts", "tsx"};
constexpr std::string_view kInterpreters[] = {"ts-node", "tsx", "deno", "ts-node-esm"};

}  // namespace

extern const LanguageRecord TypeScriptLanguage{"ts", kAliases, "TypeScript", kExtensions, {}, kInterpreters, {},
                                               nullptr, &kScan, &kScriptConventions};

}  // namespace kelvorat
