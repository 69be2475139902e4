/*
 * Builds the registry by including the list twice: first to declare each record, then to fill an
 * array of Language handles in list order. Every lookup walks that array from the start, so when
 * two records share a key, alias, file name, extension or interpreter, the earlier one in the list
 * wins. Keys, aliases and extensions ignore ASCII letter case; exact file names and interpreter
 * names must match exactly.
 */
#include "engine/LanguageRegistry.h"

#include <array>
#include <cstdlib>
#include <string>

namespace kelvorat {

// Each list entry Name declares NameLanguage, defined in its own record file; the array below
// needs these declarations to take the records' addresses.
#define KELVORAT_LANGUAGE(Name) extern const LanguageRecord Name##Language;
#include "engine/languages/List.inc"
#undef KELVORAT_LANGUAGE

namespace {

// This can be constexpr because a Language holds only the address of a record with static storage.
constexpr Language kLanguages[] = {
#define KELVORAT_LANGUAGE(Name) Language(Name##Language),
#include "engine/languages/List.inc"
#undef KELVORAT_LANGUAGE
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const Language> Languages() { return kLanguages; }

std::size_t LanguageIndex(Language language) {
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    if (kLanguages[i] == language) return i;
  }
  std::abort();  // every Language is made from a listed record
}

std::optional<Language> FindLanguage(std::string_view name) {
  for (const Language l : kLanguages) {
    if (SameIgnoringCase(l.Key(), name)) return l;
    for (const std::string_view alias : l.Record().Aliases) {
      if (SameIgnoringCase(alias, name)) return l;
    }
  }
  return std::nullopt;
}

Language LanguageNamed(std::string_view name) {
  const std::optional<Language> l = FindLanguage(name);
  if (!l) std::abort();
  return *l;
}

std::optional<Language> LanguageForFileName(std::string_view path) {
  // Both separators count, so "a/b\\c.py" and "a\\b/c.py" both leave "c.py".
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Language l : kLanguages) {
    for (const std::string_view exact : l.Record().FileNames) {
      if (exact == name) return l;
    }
  }
  const std::size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".bashrc", has no extension here; a name ending in
  // a dot gives an empty extension.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  for (const Language l : kLanguages) {
    for (const std::string_view e : l.Record().Extensions) {
      if (SameIgnoringCase(e, extension)) return l;
    }
  }
  return std::nullopt;
}

std::string LanguageSummary(Language language) {
  const LanguageRecord& r = language.Record();
  std::string words(r.Title);
  // Aliases {"c++", "cxx"} give "C++ (also c++, cxx):".
  for (std::size_t i = 0; i < r.Aliases.size(); ++i) words.append(i == 0 ? " (also " : ", ").append(r.Aliases[i]);
  if (!r.Aliases.empty()) words += ')';
  words += ':';
  for (const std::string_view e : r.Extensions) words.append(" .").append(e);
  for (const std::string_view n : r.FileNames) words.append(" ").append(n);
  return words;
}

std::optional<Language> LanguageForInterpreterLine(std::string_view text) {
  if (text.substr(0, 2) != "#!") return std::nullopt;
  std::string_view line = text.substr(2);
  line = line.substr(0, line.find_first_of("\r\n"));
  // The words of the line.
  std::string_view words[8];
  // At most eight words are kept, and any later words are ignored.
  std::size_t count = 0;
  while (count < std::size(words)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    words[count++] = line.substr(0, end);
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  std::size_t at = 0;
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole word is kept.
  const auto base = [](std::string_view path) { return path.substr(path.find_last_of('/') + 1); };
  // For "#!/usr/bin/env -S python3 -u", the loop skips "-S" and stops with at = 2, at "python3".
  if (count > 0 && base(words[0]) == "env") {
    // env's options and variable settings come before the command.
    for (at = 1; at < count && (words[at].starts_with('-') || words[at].find('=') != std::string_view::npos); ++at) {
    }
  }
  // A bare env, or one followed only by options and settings, names no command.
  if (at >= count) return std::nullopt;
  std::string_view name = base(words[at]);
  for (int pass = 0; pass < 2; ++pass) {
    for (const Language l : kLanguages) {
      for (const std::string_view interpreter : l.Record().Interpreters) {
        if (interpreter == name) return l;
      }
    }
    // python3.11: the name without its version.
    const std::size_t end = name.find_last_not_of("0123456789.");
    if (end == std::string_view::npos || end + 1 == name.size()) break;
    name = name.substr(0, end + 1);
  }
  return std::nullopt;
}

}  // namespace kelvorat
