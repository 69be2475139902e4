// The rows of CSS, which SCSS and Less read as CSS does before they add
// their line comments.
#pragma once

#include <array>
#include <cstddef>

#include "engine/BraceTable.h"

namespace kelvorat {

// An unquoted url(...) is one token, which no comment opens; a quoted one is
// a string and then its ')'; a backslash escapes a quote outside strings too.
inline constexpr BraceRow kCssRows[] = {
    Protected(u"\\\""),  // an escaped quote outside a string opens none: .a\"b
    Protected(u"\\'"),
    ProtectedWithEscapesOnLine(u"url(\"", u"\""),
    ProtectedWithEscapesOnLine(u"url('", u"'"),
    ProtectedWithEscapes(u"url(", u")"),  // url(a/*b*/c.png) is one token
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    BlockComment(u"/*", u"*/"),
};

// CSS's rows and then more.
template <std::size_t N>
constexpr std::array<BraceRow, std::size(kCssRows) + N> CssRowsAnd(const BraceRow (&more)[N]) {
  std::array<BraceRow, std::size(kCssRows) + N> rows{};
  std::size_t i = 0;
  for (const BraceRow& r : kCssRows) rows[i++] = r;
  for (const BraceRow& r : more) rows[i++] = r;
  return rows;
}

}  // namespace kelvorat
