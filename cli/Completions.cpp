/*
 * Builds shell completion scripts for bash, zsh and fish from the same command and option tables,
 * so the scripts follow those tables. Each generator collects one fragment per option, naming the
 * value it completes (file names, a fixed list of choices, or language names), and splices the
 * fragments into a fixed script text. In each script, options are completed only after the delete
 * and extract commands, and completions takes a shell name. CompletionScript chooses the generator
 * by shell name and gives an empty string for any other name.
 */
#include "cli/Completions.h"

#include "cli/OptionTable.h"
#include "engine/LanguageRegistry.h"

namespace kelvorat::cli {
namespace {

// Every name --lang takes: keys first, then the other names.
std::string LanguageWords() {
  std::string words;
  // Puts a space only between words, never before the first.
  const auto add = [&](std::string_view w) { words.append(words.empty() ? "" : " ").append(w); };
  for (const Language l : Languages()) add(l.Key());
  for (const Language l : Languages()) {
    for (const std::string_view alias : l.Record().Aliases) add(alias);
  }
  return words;
}

std::string Words(std::span<const std::string_view> words) {
  std::string out;
  for (const std::string_view w : words) out.append(out.empty() ? "" : " ").append(w);
  return out;
}

// The words a shell offers for an option's value.
std::string ValueWords(const OptionSpec& spec) {
  // Language values list every key and alias from the registry; other options list their own
  // Choices, which may be empty.
  return spec.Completes == Completion::Language ? LanguageWords() : Words(spec.Choices);
}

std::string CommandWords() {
  std::string out;
  for (const CommandSpec& c : CommandTable()) out.append(out.empty() ? "" : " ").append(c.Name);
  return out;
}

// An option's help up to its first clause, with the characters that the
// shells' description syntax reads (quotes, brackets, colons) left out.
std::string Brief(std::string_view help) {
  // "with -i: rewrite ..." tells what goes with what; the rest says what it does.
  if (help.rfind("with ", 0) == 0 && help.find(": ") != std::string_view::npos) {
    // Example: "with -i: rewrite the files in place; ..." is cut to "rewrite the files in place;
    // ...", which is then cut further at the semicolon.
    help.remove_prefix(help.find(": ") + 2);
  }
  // When none of these characters occurs, end is npos and substr keeps the whole text.
  const std::size_t end = help.find_first_of(";:(.");
  std::string out;
  for (const char c : help.substr(0, end)) {
    if (c != '\'' && c != '"' && c != '[' && c != ']' && c != ':' && c != '\\' && c != '`' && c != '$') out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Bash() {
  std::string flags;
  std::string options;
  for (const OptionSpec& spec : OptionTable()) {
    const std::string longName = "--" + std::string(spec.Long);
    // An option whose value is optional is offered as "--long=", because its value must be
    // attached to the name.
    flags.append(flags.empty() ? "" : " ").append(longName + (spec.OptionalValue ? "=" : ""));
    if (spec.Short != 0) flags.append(" -").append(1, spec.Short);
    // Options that take no value need no case arm for completing their value.
    if (spec.Value.empty()) continue;
    std::string pattern = longName;
    // Builds an arm pattern such as "-x|--long", so that either spelling selects the same arm.
    if (spec.Short != 0) pattern = std::string("-") + spec.Short + "|" + pattern;
    options += "    " + pattern + ")\n";
    switch (spec.Completes) {
      case Completion::File:
        options += "      COMPREPLY=($(compgen -f -- \"$cur\"))\n";
        break;
      case Completion::Language:
      case Completion::Choice:
        options += "      COMPREPLY=($(compgen -W \"" + ValueWords(spec) + "\" -- \"$cur\"))\n";
        break;
      // Numbers and other values get an arm that returns without filling COMPREPLY.
      default:
        break;
    }
    options += "      return ;;\n";
  }
  // The first word is completed from the commands, --help and --version. Words after it are
  // completed only for delete and extract, and for completions only at the second position.
  return "# bash completion for kelvorat\n"
         "_kelvorat() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
         "    COMPREPLY=($(compgen -W \"" + CommandWords() + " --help --version\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  case \"${COMP_WORDS[1]}\" in\n"
         "    completions)\n"
         "      [ \"$COMP_CWORD\" -eq 2 ] && COMPREPLY=($(compgen -W \"bash zsh fish\" -- \"$cur\"))\n"
         "      return ;;\n"
         "    delete|extract) ;;\n"
         "    *) return ;;\n"
         "  esac\n"
         "  # --name=value reaches here as three words: --name, = and value.\n"
         "  if [ \"$cur\" = = ]; then\n"
         "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "    cur=\n"
         "  elif [ \"$prev\" = = ] && [ \"$COMP_CWORD\" -ge 3 ]; then\n"
         "    prev=\"${COMP_WORDS[COMP_CWORD-2]}\"\n"
         "  fi\n"
         "  case \"$prev\" in\n" +
         options +
         "  esac\n"
         "  case \"$cur\" in\n"
         "    -*)\n"
         "      COMPREPLY=($(compgen -W \"" + flags + "\" -- \"$cur\"))\n"
         "      return ;;\n"
         "  esac\n"
         "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "}\n"
         "complete -o filenames -o bashdefault -F _kelvorat kelvorat\n";
}

std::string Zsh() {
  std::string commands;
  for (const CommandSpec& c : CommandTable()) {
    commands += "    '" + std::string(c.Name) + ":" + Brief(c.Help) + "'\n";
  }
  std::string specs;
  for (const OptionSpec& spec : OptionTable()) {
    // Brief strips brackets and colons, so the text cannot end the description or the spec early.
    const std::string brief = "[" + Brief(spec.Help) + "]";
    std::string names;
    std::string value;
    if (!spec.Value.empty()) {
      std::string action;
      switch (spec.Completes) {
        case Completion::File: action = "_files"; break;
        case Completion::Language:
        case Completion::Choice: action = "(" + ValueWords(spec) + ")"; break;
        // An empty action needs a space, so that the value's spec still has three colon-separated
        // fields.
        default: action = " "; break;
      }
      value = ":" + std::string(spec.Value) + ":" + action;
    }
    const std::string longName = "--" + std::string(spec.Long);
    // "--long=" accepts the value attached or as the next word, while "--long=-" requires it
    // attached after the =.
    const std::string longSpelled = longName + (spec.Value.empty() ? "" : spec.OptionalValue ? "=-" : "=");
    if (spec.Short != 0) {
      // "-x+" lets the value follow the short name in the same word or the next one.
      const std::string shortName = std::string("-") + spec.Short + (spec.Value.empty() ? "" : "+");
      // The exclusion list stops either spelling from being offered once the other has been given;
      // the braces expand to two specs that share the description and value.
      names = "'(-" + std::string(1, spec.Short) + " " + longName + ")'{" + shortName + "," + longSpelled + "}";
    } else {
      // With no short name, the spec is one quoted word that ends after the value.
      names = "'" + longSpelled;
      specs += "    " + names + brief + value + "' \\\n";
      continue;
    }
    specs += "    " + names + "'" + brief + value + "' \\\n";
  }
  // Shifting words and decrementing CURRENT makes _arguments see the words after the command as if
  // they came first.
  return "#compdef kelvorat\n"
         "# zsh completion for kelvorat\n"
         "_kelvorat() {\n"
         "  local -a commands\n"
         "  commands=(\n" +
         commands +
         "  )\n"
         "  if (( CURRENT == 2 )); then\n"
         "    _describe -t commands 'kelvorat command' commands\n"
         "    return\n"
         "  fi\n"
         "  case $words[2] in\n"
         "    completions) (( CURRENT == 3 )) && _values shell bash zsh fish; return ;;\n"
         "    delete|extract) ;;\n"
         "    *) return ;;\n"
         "  esac\n"
         "  shift words\n"
         "  (( CURRENT-- ))\n"
         "  _arguments -s -S \\\n" +
         specs +
         "    '*:file:_files'\n"
         "}\n"
         "if [[ $zsh_eval_context[-1] == loadautofunc ]]; then\n"
         "  _kelvorat \"$@\"\n"
         "else\n"
         "  compdef _kelvorat kelvorat\n"
         "fi\n";
}

std::string Fish() {
  std::string out =
      "# fish completion for kelvorat\n"
      "complete -c kelvorat -f\n";
  const std::string commands = CommandWords();
  for (const CommandSpec& c : CommandTable()) {
    // Commands are offered only while no command word has been seen yet.
    out += "complete -c kelvorat -n 'not __fish_seen_subcommand_from " + commands + "' -a " + std::string(c.Name) +
           " -d '" + Brief(c.Help) + "'\n";
  }
  out += "complete -c kelvorat -n '__fish_seen_subcommand_from completions' -x -a 'bash zsh fish'\n";
  const std::string when = "-n '__fish_seen_subcommand_from delete extract'";
  out += "complete -c kelvorat " + when + " -F\n";
  for (const OptionSpec& spec : OptionTable()) {
    std::string line = "complete -c kelvorat " + when;
    if (spec.Short != 0) line.append(" -s ").append(1, spec.Short);
    line.append(" -l ").append(spec.Long);
    switch (spec.Completes) {
      // -r -F requires a value and offers files; -x requires a value and offers only the listed
      // words, or none for numbers.
      case Completion::File: line += " -r -F"; break;
      case Completion::Language:
      case Completion::Choice: line += " -x -a '" + ValueWords(spec) + "'"; break;
      case Completion::Number: line += " -x"; break;
      case Completion::None: break;
    }
    out += line + " -d '" + Brief(spec.Help) + "'\n";
  }
  return out;
}

}  // namespace

std::string CompletionScript(std::string_view shell) {
  if (shell == "bash") return Bash();
  if (shell == "zsh") return Zsh();
  if (shell == "fish") return Fish();
  // An unknown shell name gets an empty script.
  return {};
}

}  // namespace kelvorat::cli
