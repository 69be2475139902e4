/*
 * Turns the command line into Options and builds the help text. ParseArguments reads the first
 * word as the command and settles help, version, list and completions at once. For delete and
 * extract it passes each later argument that starts with '-' to a Parser. The Parser finds the
 * option's row in OptionTable by long name or short letter, and its Apply stores the value in the
 * ParseResult's options. The first usage error ends parsing and is left in error. After the loop,
 * the rules about which options go together are checked, again reporting only the first one
 * broken.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "cli/OptionTable.h"

namespace kelvorat::cli {
namespace {

// The keys of every language: "c, cpp, ...".
std::string LanguageKeys() {
  std::string keys;
  for (const Language l : Languages()) keys.append(keys.empty() ? "" : ", ").append(l.Key());
  return keys;
}

// words wrapped at 80 columns, the first line after `line` (already
// indented), the others at `hanging`.
std::string Wrapped(std::string line, std::string_view words, std::size_t hanging) {
  // Words are the pieces between single spaces. A space is added only where the line does not
  // already end in one, so a padded first line or a fresh indent takes the word directly.
  std::string out;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find(' ', at);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(at, end - at);
    // A word that would pass column 80 starts a new line indented to `hanging`, unless the line
    // holds nothing past that indent, so an overlong word stays put rather than leaving an empty
    // line. With hanging 23, a line of 75 columns and a 6-letter word: 75 + 6 + 1 = 82, so the
    // line is written and the word starts at column 23.
    if (line.size() + word.size() + 1 > 80 && line.size() > hanging) {
      out += line + "\n";
      line = std::string(hanging, ' ');
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
    line += word;
    // Steps past the space; after the last word, at becomes size + 1 and the loop ends.
    at = end + 1;
  }
  return out + line + "\n";
}

// The languages for the help: key, title, other names and file names, one
// language a line or more.
std::string LanguageList() {
  constexpr std::size_t kIndent = 25;
  std::string out;
  for (const Language l : Languages()) {
    std::string line(kIndent, ' ');
    line.append(l.Key());
    // Pads the key to column 33, or to one space past a longer key: "c" gives 26 columns, padded
    // to 33.
    line.resize(std::max(line.size() + 1, kIndent + 8), ' ');
    out += Wrapped(line, LanguageSummary(l), kIndent + 8);
  }
  return out;
}

// What an option's value is, for "option '-l' needs a language".
std::string Needs(const OptionSpec& spec) {
  switch (spec.Id) {
    case OptionId::Lang: return "a language";
    case OptionId::Output: return "a file name";
    case OptionId::Encoding: return "an encoding";
    case OptionId::Jobs: return "a number of threads from 1 to 1024";
    case OptionId::Color: return "auto, always or never";
    case OptionId::Glob: return "a glob";
    case OptionId::Keep: return "kinds: license, directives, doc, todo";
    case OptionId::KeepMatching: return "a regular expression";
    case OptionId::Format: return "text, json or tsv";
    default: return "a value";
  }
}

// Which of an option's words value is: its index, the value of the
// option's enumeration.
std::optional<std::size_t> Choice(const OptionSpec& spec, std::string_view value) {
  for (std::size_t i = 0; i < spec.Choices.size(); ++i) {
    if (spec.Choices[i] == value) return i;
  }
  return std::nullopt;
}

// Writes straight into the ParseResult it was given. outputGiven and colorGiven record whether -o
// and --color appeared, for the checks ParseArguments makes after the loop.
class Parser {
 public:
  explicit Parser(ParseResult& r) : r_(r), o_(r.options) {}

  // Answers false on a usage error, which r_.error then holds.
  bool Argument(const std::vector<std::string>& args, std::size_t& i) {
    // i may move on by one when the option's value is the next argument, so the caller's loop
    // continues past it.
    const std::string& a = args[i];
    if (a.compare(0, 2, "--") == 0) {
      const std::size_t eq = a.find('=');
      // The name lies between "--" and any '=': "--color=always" gives "color", and "---x" gives
      // "-x", which no row has.
      const std::string_view name = std::string_view(a).substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionSpec* spec = ByLong(name);
      if (spec == nullptr) return Error("unknown option '" + a + "'");
      const std::string spelled = a.substr(0, eq);
      if (spec->Value.empty()) {
        if (eq != std::string::npos) return Error("option '" + spelled + "' takes no value");
        return Apply(*spec, spelled, "");
      }
      if (eq != std::string::npos) return Apply(*spec, spelled, a.substr(eq + 1));
      // Without '=' an optional value is absent and the next argument is not taken: in "--color
      // always", "always" becomes a path.
      if (spec->OptionalValue) return Apply(*spec, spelled, std::nullopt);
      if (i + 1 >= args.size()) return Error("option '" + spelled + "' needs " + Needs(*spec));
      // The next argument is taken even when it starts with '-', so "--output -" and "--glob !x"
      // read their values.
      return Apply(*spec, spelled, args[++i]);
    }
    // Short options, written together or not: -ir, -j4, -l vb, -l=vb.
    for (std::size_t k = 1; k < a.size(); ++k) {
      const OptionSpec* spec = ByShort(a[k]);
      // For the first letter the whole argument is quoted, for later letters only that letter:
      // "-qx" reports '-qx', and "-iq" reports '-q'.
      if (spec == nullptr) return Error("unknown option '" + (k == 1 ? a : "-" + a.substr(k, 1)) + "'");
      const std::string spelled = "-" + a.substr(k, 1);
      if (spec->Value.empty()) {
        if (!Apply(*spec, spelled, "")) return false;
        continue;
      }
      std::string value = a.substr(k + 1);
      // Only one '=' is stripped, and "-j=" leaves an empty value, which Apply refuses as a
      // number.
      if (!value.empty() && value[0] == '=') value.erase(0, 1);
      if (k + 1 == a.size()) {
        if (i + 1 >= args.size()) return Error("option '" + spelled + "' needs " + Needs(*spec));
        value = args[++i];
      }
      return Apply(*spec, spelled, value);
    }
    return true;
  }

  bool outputGiven = false;
  bool colorGiven = false;

 private:
  static const OptionSpec* ByLong(std::string_view name) {
    for (const OptionSpec& spec : OptionTable()) {
      if (spec.Long == name) return &spec;
    }
    return nullptr;
  }
  static const OptionSpec* ByShort(char c) {
    for (const OptionSpec& spec : OptionTable()) {
      if (spec.Short == c) return &spec;
    }
    return nullptr;
  }
  bool Error(std::string text) {
    r_.error = std::move(text);
    return false;
  }

  // value is absent only for a bare --color, the one row with OptionalValue, so every other case
  // may dereference it; flags get an empty string.
  bool Apply(const OptionSpec& spec, const std::string& spelled, const std::optional<std::string>& value) {
    const auto needs = [&] { return Error("option '" + spelled + "' needs " + Needs(spec)); };
    switch (spec.Id) {
      case OptionId::Lang:
        o_.language = ParseLanguage(*value);
        if (!o_.language) return Error("unknown language '" + *value + "' (" + LanguageKeys() + ")");
        return true;
      case OptionId::Encoding:
        o_.encoding = encodings::ParseEncoding(*value);
        if (!o_.encoding) {
          return Error("unknown encoding '" + *value + "' (utf-8, utf-16le, utf-16be, cp932, latin-1)");
        }
        return true;
      case OptionId::Output:
        if (value->empty()) return needs();
        // A second -o is refused rather than replacing the first.
        if (outputGiven) return Error("-o is given more than once");
        o_.output = *value;
        outputGiven = true;
        return true;
      case OptionId::Jobs: {
        unsigned jobs = 0;
        const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), jobs);
        // from_chars takes no sign and stops at the first non-digit, so "+4", "4x", "0", "1025"
        // and a value too large for unsigned are all refused; 1 to 1024 pass.
        if (ec != std::errc() || end != value->data() + value->size() || jobs == 0 || jobs > 1024) return needs();
        o_.jobs = jobs;
        return true;
      }
      case OptionId::Color: {
        // A bare --color is --color=always.
        const std::optional<std::size_t> choice = value ? Choice(spec, *value) : std::optional<std::size_t>(1);
        if (!choice) return needs();
        // The index follows kColors: 0 auto, 1 always, 2 never.
        o_.color = static_cast<Color>(*choice);
        colorGiven = true;
        return true;
      }
      case OptionId::Tidy: o_.layout.tidy = true; return true;
      case OptionId::KeepLines: o_.layout.keepLines = true; return true;
      case OptionId::Keep:
        if (value->empty()) return needs();
        // The kinds of several --keep options add up in the same bits.
        if (const auto unknown = ParseKeepKinds(*value, o_.layout.keep.kinds)) {
          return Error("unknown kind '" + *unknown + "' for --keep (license, directives, doc, todo)");
        }
        return true;
      case OptionId::KeepMatching: {
        std::string error;
        // Compiled here only to reject a bad pattern early; the text is kept, and KeepRules
        // compiles it again.
        if (!CompileKeepRegex(*value, error)) return Error("--keep-matching '" + *value + "': " + error);
        o_.layout.keep.regexes.push_back(*value);
        return true;
      }
      case OptionId::Format: {
        const std::optional<std::size_t> choice = Choice(spec, *value);
        if (!choice) return needs();
        o_.format = static_cast<Format>(*choice);
        return true;
      }
      case OptionId::InPlace: o_.inPlace = true; return true;
      case OptionId::HardLinks: o_.hardLinks = true; return true;
      case OptionId::Recursive: o_.recursive = true; return true;
      case OptionId::NoIgnore: o_.filter.ignoreFiles = false; return true;
      case OptionId::Glob:
        if (value->empty()) return needs();
        // Kept in order, since the last glob that matches a path decides.
        o_.filter.globs.push_back(*value);
        return true;
      case OptionId::DryRun: o_.dryRun = true; return true;
      case OptionId::Check: o_.check = true; return true;
      case OptionId::Null: o_.nullEnds = true; return true;
      case OptionId::Diff: o_.diff = true; return true;
      case OptionId::Help: o_.action = Action::Help; return true;
      case OptionId::Version: o_.action = Action::Version; return true;
    }
    return true;
  }

  ParseResult& r_;
  Options& o_;
};

}  // namespace

std::optional<Language> ParseLanguage(const std::string& name) { return FindLanguage(name); }

// args holds the arguments after the program's name, the command first. help, --help, -h and
// --version count as commands only as the first word; later they are parsed as options.
ParseResult ParseArguments(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  if (args.empty()) {
    r.error = "no command given";
    return r;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    o.action = Action::Help;
    return r;
  }
  if (command == "--version") {
    o.action = Action::Version;
    return r;
  }
  if (command == "list") {
    o.action = Action::List;
    if (args.size() > 1) r.error = "'list' takes no arguments";
    return r;
  }
  if (command == "completions") {
    o.action = Action::Completions;
    if (args.size() != 2) {
      r.error = "'completions' takes the name of a shell: bash, zsh or fish";
    } else {
      o.shell = args[1];
      if (o.shell != "bash" && o.shell != "zsh" && o.shell != "fish") {
        r.error = "no completions for '" + o.shell + "': bash, zsh or fish";
      }
    }
    return r;
  }
  if (command == "delete") {
    o.action = Action::Delete;
  } else if (command == "extract") {
    o.action = Action::Extract;
  } else {
    r.error = "unknown command '" + command + "'";
    return r;
  }
  Parser parser(r);
  bool onlyPaths = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "-", an empty argument and any word not starting with '-' are paths, and after "--" every
    // argument is a path: "-- -x.c" names a file.
    if (onlyPaths || a == "-" || a.empty() || a[0] != '-') {
      o.paths.push_back(a);
    } else if (a == "--") {
      onlyPaths = true;
    } else if (!parser.Argument(args, i)) {
      return r;
    }
    // Help or version stops the loop: "delete --help --bogus" shows the help, while "delete
    // --bogus --help" fails on --bogus first.
    if (o.action == Action::Help || o.action == Action::Version) return r;
  }
  const bool readsStdin =
      o.paths.empty() || std::find(o.paths.begin(), o.paths.end(), "-") != o.paths.end();
  const bool outputGiven = parser.outputGiven;
  const bool records = o.format != Format::Text;
  // The rules are tried in this order and only the first broken one is reported, so extract with
  // "--tidy --keep-lines" reports the delete rule, not the pair.
  if (o.layout.Any() && o.action != Action::Delete) {
    r.error = "--tidy, --keep-lines, --keep and --keep-matching go with delete";
  } else if (o.layout.tidy && o.layout.keepLines) {
    r.error = "--tidy removes lines that --keep-lines keeps: they cannot go together";
  } else if (records && o.action != Action::Extract) {
    r.error = "--format goes with extract";
  } else if (records && (o.inPlace || o.check || o.diff)) {
    r.error = "--format json and tsv write records to standard output or -o: not with -i, --check or --diff";
  } else if (o.inPlace && outputGiven) {
    r.error = "-i and -o cannot go together";
  } else if (o.check && (o.inPlace || outputGiven || o.diff)) {
    r.error = "--check writes nothing: it goes with neither -i, -o nor --diff";
  } else if (o.diff && (o.inPlace || outputGiven)) {
    r.error = "--diff writes nothing: it goes with neither -i nor -o";
  } else if (o.nullEnds && !o.check) {
    r.error = "-0 goes with --check";
  } else if (parser.colorGiven && !o.diff) {
    r.error = "--color goes with --diff";
  } else if (o.inPlace && readsStdin) {
    r.error = "-i needs files: standard input cannot be rewritten in place";
  } else if ((!o.filter.ignoreFiles || !o.filter.globs.empty()) && !o.recursive) {
    r.error = std::string(o.filter.globs.empty() ? "--no-ignore" : "--glob") + " goes with -r";
  } else if (o.dryRun && !o.inPlace) {
    r.error = "--dry-run goes with -i";
  } else if (o.hardLinks && !o.inPlace) {
    r.error = "--hard-links goes with -i";
  } else if (outputGiven && (o.paths.size() > 1 || o.recursive)) {
    // Refused with -r even when a single folder is named, since a walk yields many files.
    r.error = "-o takes one input";
  } else if (readsStdin && !o.language) {
    r.error = "--lang is needed to read standard input";
  }
  return r;
}

const char* UsageText() {
  return "Usage: kelvorat delete  [--lang LANG] [options] [PATH...]\n"
         "       kelvorat extract [--lang LANG] [options] [PATH...]\n"
         "       kelvorat list\n"
         "       kelvorat completions bash|zsh|fish\n"
         "       kelvorat --help | --version\n";
}

const std::string& HelpText() {
  // Built once, on the first call, by a lambda that initialises a function-local static; later
  // calls return the same string.
  static const std::string text = [] {
    constexpr std::size_t kColumn = 23;
    std::string out =
        "kelvorat: delete or extract the comments of source code, without touching the code.\n"
        "\n"
        "Usage: kelvorat delete  [--lang LANG] [options] [PATH...]\n"
        "       kelvorat extract [--lang LANG] [options] [PATH...]\n"
        "       kelvorat list\n"
        "       kelvorat completions bash|zsh|fish\n"
        "\n"
        "Commands:\n";
    for (const CommandSpec& c : CommandTable()) {
      std::string line = "  " + std::string(c.Name);
      // Command names are padded to column 15, where their help and its wrapped lines start.
      line.resize(std::max(line.size() + 1, std::size_t{15}), ' ');
      out += Wrapped(line, c.Help, 15);
    }
    out += "                 kelvorat list\n"
           "                 kelvorat completions bash > ~/.local/share/bash-completion/completions/kelvorat\n"
           "\n"
           "Options:\n";
    for (const OptionSpec& spec : OptionTable()) {
      // The short form "  -l, " or six blanks, so every long name starts at column 6.
      std::string line = spec.Short != 0 ? std::string("  -") + spec.Short + ", " : std::string(6, ' ');
      line.append("--").append(spec.Long);
      if (!spec.Value.empty()) line.append(spec.OptionalValue ? "[=" : " ").append(spec.Value).append(spec.OptionalValue ? "]" : "");
      // Padded to column 23. A longer spelling, such as "      --keep-matching REGEX" at 27
      // columns, goes on a line of its own and its help starts below it at column 23, while "  -l,
      // --lang LANG" at 17 columns is followed by its help on the same line.
      line.resize(std::max(line.size() + 1, kColumn), ' ');
      if (line.size() > kColumn) {
        out += line + "\n";
        line.assign(kColumn, ' ');
      }
      out += Wrapped(line, spec.Help, kColumn);
      // The language list follows the help for --lang, which ends with a colon to lead into it.
      if (spec.Id == OptionId::Lang) out += LanguageList();
      std::string_view examples = spec.Example;
      // Each example line, split at '\n', is indented to column 25.
      while (!examples.empty()) {
        const std::size_t end = examples.find('\n');
        out += std::string(kColumn + 2, ' ').append(examples.substr(0, end)) + "\n";
        examples.remove_prefix(end == std::string_view::npos ? examples.size() : end + 1);
      }
    }
    out +=
        "\n"
        "Without PATH, or with -, standard input is read (then --lang is needed).\n"
        "Results go to standard output, in the order of the arguments, unless -o or\n"
        "-i is given. Every byte outside the comments comes out as it went in: the\n"
        "BOM, the line breaks and the encoding are kept.\n"
        "\n"
        "Examples:\n"
        "  kelvorat delete examples/hello.cpp\n"
        "  kelvorat extract --lang vb < Module1.bas\n"
        "\n"
        "Exit status: 0 done; 1 a file could not be read, decoded or written (the\n"
        "others are still processed), or with --check a file would change; 2 bad\n"
        "usage; 128 + N interrupted by signal N (no temporary file is left).\n";
    return out;
  }();
  return text;
}

}  // namespace kelvorat::cli
