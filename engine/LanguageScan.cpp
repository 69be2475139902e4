/*
 * Picks how a language is scanned: a language whose record carries its own scan runs that, and any
 * other runs the shared table scan on a table built once per language and action. RunLanguage
 * wraps ScanLanguage with a sink that rebuilds the kept text as a string.
 */
#include "engine/LanguageScan.h"

#include <array>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/LanguageRegistry.h"

namespace kelvorat {

const TBraceTable& ToolTable(Language language, ScanKind kind) {
  // Many small files would otherwise spend a good part of their time
  // building tables.
  static const auto tables = [] {
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe. Each
    // language gets two slots indexed by ScanKind's numeric value, so Delete and Extract must
    // convert to 0 and 1.
    std::vector<std::array<TBraceTable, 2>> t(Languages().size());
    for (const Language l : Languages()) {
      // Languages with a scan of their own keep default-constructed tables here.
      if (l.Record().Scan != nullptr) continue;
      for (const ScanKind k : {ScanKind::Delete, ScanKind::Extract}) {
        t[LanguageIndex(l)][static_cast<std::size_t>(k)] = LanguageTable(l, k);
      }
    }
    return t;
  }();
  return tables[LanguageIndex(language)][static_cast<std::size_t>(kind)];
}

void ScanLanguage(Language language, ScanKind kind, WideView text, StretchSink& sink) {
  if (const OwnScan* own = language.Record().Scan) {
    own->Units(kind, text, sink);
    return;
  }
  ScanComments(kind, text, ToolTable(language, kind), sink);
}

bool ScanLanguageUtf8(Language language, ScanKind kind, std::string_view text, StretchSink& sink) {
  if (const OwnScan* own = language.Record().Scan) {
    own->Bytes(kind, text, sink);
    return true;
  }
  return ScanCommentsUtf8(kind, text, ToolTable(language, kind), sink);
}

WideText RunLanguage(Language language, ScanKind kind, WideView text) {
  struct Collect final : StretchSink {
    Collect(WideView t, WideText& o) : text(t), out(o) {}
    // Stretches are half-open offsets into text; Separate adds exactly one space.
    void Keep(std::size_t begin, std::size_t end) override { out.append(text.substr(begin, end - begin)); }
    void Separate() override { out.push_back(u' '); }
    WideView text;
    WideText& out;
  };
  WideText out;
  Collect collect(text, out);
  ScanLanguage(language, kind, text, collect);
  return out;
}

}  // namespace kelvorat
