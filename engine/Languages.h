// A language's table for a scan, from its rows.
#pragma once

#include <span>

#include "engine/BraceTable.h"
#include "engine/CommentScan.h"

namespace kelvorat {

// The table of a language for a scan: its rows, and for extraction the
// line-break row after them.
TBraceTable MakeLanguageTable(std::span<const BraceRow> rows, ScanKind kind);

}  // namespace kelvorat
