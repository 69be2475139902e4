// The command catalogue of the plug-in: ids 1 to 10, in menu order, each
// with its menu label, language and scan, read from the menu entries of the
// language records. Ids 1 to 10 select a command; any other id selects none.
#pragma once

#include <span>
#include <string_view>

#include "engine/BraceTable.h"
#include "engine/CommentScan.h"
#include "engine/LanguageRecord.h"
#include "engine/LanguageRegistry.h"

namespace kelvorat {

struct CatalogueCommand {
  int Id;
  WideView MenuLabel;       // Japanese; the host's menu shows it in code page 932
  Language Lang;
  std::string_view Title;   // the menu's name for the language: "C++/C#/Java"
  ScanKind Scan;
  std::string_view Name;    // DeleteCComments, ...
  std::span<const BraceRow> Rows;

  // The command's table, built afresh.
  TBraceTable Table() const;
  // Each run builds the command's table afresh and runs one scan; nothing
  // is kept between runs.
  WideText Run(WideView Text) const;
  void RunInto(WideView Text, WideText& Result) const;  // reuses Result's storage
};

std::span<const CatalogueCommand> Catalogue();

// The command of an id, or nullptr for an id outside 1 to 10.
const CatalogueCommand* FindCommand(int id);

// The command of a language and a scan, or nullptr when the language has no
// menu entry.
const CatalogueCommand* CommandFor(Language lang, ScanKind scan);

// The table a language uses for a scan in the tool.
TBraceTable LanguageTable(Language lang, ScanKind scan);

}  // namespace kelvorat
