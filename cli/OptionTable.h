// The options of kelvorat, one row each: how they are spelled, what value
// they take and what a shell completes it with, their help and an example.
// The parser, --help and the completion scripts read this table.
#pragma once

#include <span>
#include <string_view>

namespace kelvorat::cli {

enum class OptionId {
  Lang,
  Output,
  InPlace,
  HardLinks,
  Recursive,
  NoIgnore,
  Glob,
  DryRun,
  Tidy,
  KeepLines,
  Keep,
  KeepMatching,
  Format,
  Check,
  Null,
  Diff,
  Color,
  Encoding,
  Jobs,
  Help,
  Version,
};

// What a shell offers for an option's value.
enum class Completion {
  None,       // a flag
  File,       // a file name
  Number,     // nothing to offer
  Language,   // the languages' keys and other names
  Choice,     // the words of OptionSpec::Choices
};

struct OptionSpec {
  OptionId Id;
  char Short;                    // 0: none
  std::string_view Long;         // without the dashes
  std::string_view Value;        // the value's name in the help; empty for a flag
  Completion Completes;
  std::string_view Help;         // wrapped when shown
  std::string_view Example;      // a command line that uses the option
  std::span<const std::string_view> Choices{};  // for Completion::Choice
  bool OptionalValue = false;    // only as --name=VALUE (--color)
};

std::span<const OptionSpec> OptionTable();

// The commands, in the order the help lists them.
struct CommandSpec {
  std::string_view Name;
  std::string_view Help;
  bool TakesOptions;  // delete and extract take the options and paths
};
std::span<const CommandSpec> CommandTable();

}  // namespace kelvorat::cli
