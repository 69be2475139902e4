// A command of the catalogue on one text, for the engine's tests: through the
// command, through both scans with its language's table, and through the
// checks every scan must pass (ScanChecks.h).
#pragma once

#include <gtest/gtest.h>

#include "engine/Catalogue.h"
#include "engine/PlainScan.h"
#include "tests/engine/ScanChecks.h"

namespace kelvorat::testing {

struct CommandCase {
  int id;
  WideView text;
  WideView want;
};

inline void ExpectCommand(const CommandCase& c, const char* why = "") {
  const CatalogueCommand* command = FindCommand(c.id);
  ASSERT_NE(command, nullptr) << c.id;
  SCOPED_TRACE(::testing::Message() << why << (*why != '\0' ? ": " : "") << "command " << c.id << " on "
                                    << Show(c.text));
  EXPECT_EQ(Show(command->Run(c.text)), Show(c.want));
  const TBraceTable table = command->Table();
  const WideText plain = command->Scan == ScanKind::Delete ? PlainDeleteComments(c.text, table)
                                                           : PlainExtractComments(c.text, table);
  EXPECT_EQ(Show(plain), Show(c.want)) << "plain scan";
  EXPECT_EQ(CheckScan(command->Scan, c.text, table, true), "");
}

}  // namespace kelvorat::testing
