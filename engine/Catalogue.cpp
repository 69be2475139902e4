/*
 * Builds the plug-in's command list from the language records and looks commands up by id or by
 * language and scan. Commands() fills a fixed array once, on first use, and Catalogue, FindCommand
 * and CommandFor all read it. Running a command builds its table from its rows and scan, then
 * hands the text to DeleteComments or ExtractComments.
 */
#include "engine/Catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/Languages.h"

namespace kelvorat {
namespace {

// Two commands at most for each language.
constexpr std::size_t kMost = 2 * (0
#define KELVORAT_LANGUAGE(Name) +1
#include "engine/languages/List.inc"
#undef KELVORAT_LANGUAGE
                                  );

// Built once, without allocating: the plug-in may run short of memory at
// any call.
struct Built {
  std::array<CatalogueCommand, kMost> commands{};
  std::size_t count = 0;
};

// Each language with a menu entry adds a delete and an extract command, using the menu's rows if
// it has any and the record's otherwise. Sorting by Id then gives id order whatever order
// Languages() yields.
Built Build() {
  Built b;
  for (const Language l : Languages()) {
    const MenuEntry* m = l.Record().Menu;
    if (m == nullptr) continue;
    const std::span<const BraceRow> rows = m->Rows.empty() ? l.Record().Rows : m->Rows;
    b.commands[b.count++] = {m->DeleteId, m->DeleteLabel, l, m->Title, ScanKind::Delete, m->DeleteName, rows};
    b.commands[b.count++] = {m->ExtractId, m->ExtractLabel, l, m->Title, ScanKind::Extract, m->ExtractName, rows};
  }
  std::sort(b.commands.begin(), b.commands.begin() + static_cast<std::ptrdiff_t>(b.count),
            [](const CatalogueCommand& x, const CatalogueCommand& y) { return x.Id < y.Id; });
  return b;
}

std::span<const CatalogueCommand> Commands() {
  // Built at the first call, then shared by every later call.
  static const Built built = Build();
  return {built.commands.data(), built.count};
}

}  // namespace

WideText CatalogueCommand::Run(WideView Text) const {
  WideText result;
  RunInto(Text, result);
  return result;
}

TBraceTable CatalogueCommand::Table() const { return MakeLanguageTable(Rows, Scan); }

void CatalogueCommand::RunInto(WideView Text, WideText& Result) const {
  const TBraceTable table = Table();
  if (Scan == ScanKind::Delete) {
    DeleteComments(Text, table, Result);
  } else {
    ExtractComments(Text, table, Result);
  }
}

std::span<const CatalogueCommand> Catalogue() { return Commands(); }

const CatalogueCommand* FindCommand(int id) {
  for (const CatalogueCommand& c : Commands()) {
    if (c.Id == id) return &c;
  }
  return nullptr;
}

const CatalogueCommand* CommandFor(Language lang, ScanKind scan) {
  for (const CatalogueCommand& c : Commands()) {
    if (c.Lang == lang && c.Scan == scan) return &c;
  }
  return nullptr;
}

// Uses the record's rows even where a menu entry gives its own, so the result can differ from that
// command's Table().
TBraceTable LanguageTable(Language lang, ScanKind scan) { return MakeLanguageTable(lang.Record().Rows, scan); }

}  // namespace kelvorat
