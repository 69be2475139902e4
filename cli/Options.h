// The command line of kelvorat.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/DeletionLayout.h"
#include "cli/IgnoreRules.h"
#include "cli/Transform.h"
#include "engine/LanguageRegistry.h"

namespace kelvorat::cli {

enum class Action { Delete, Extract, List, Completions, Help, Version };
// In the order of their words in the option table.
enum class Color { Auto, Always, Never };
enum class Format { Text, Json, Tsv };

struct Options {
  Action action = Action::Help;
  std::optional<Language> language;  // --lang; else each file's extension
  std::optional<encodings::Encoding> encoding;  // --encoding; else each file's own
  std::vector<std::string> paths;    // none, or "-": standard input
  std::string output;                // -o FILE; empty or "-": standard output
  bool inPlace = false;              // -i
  bool recursive = false;            // -r
  WalkFilter filter;                 // --no-ignore, --glob: what -r passes by
  bool dryRun = false;               // --dry-run
  bool hardLinks = false;            // --hard-links: -i rewrites them through their inode
  unsigned jobs = 0;                 // --jobs; 0: one for each core
  LayoutOptions layout;              // --tidy, --keep-lines, --keep, --keep-matching
  Format format = Format::Text;      // --format, of extract
  bool check = false;                // --check: name the files that would change
  bool nullEnds = false;             // -0: --check ends each name with NUL
  bool diff = false;                 // --diff: a unified diff of each change
  Color color = Color::Auto;         // --color, of a diff
  std::string shell;                 // completions: bash, zsh or fish
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error, shown with the usage
};

ParseResult ParseArguments(const std::vector<std::string>& args);

// A language by its key or one of its other names, in any letter case.
std::optional<Language> ParseLanguage(const std::string& name);

// The short usage, for usage errors, and the full help.
const char* UsageText();
const std::string& HelpText();

}  // namespace kelvorat::cli
