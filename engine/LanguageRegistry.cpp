#include "engine/LanguageRegistry.h"

#include <array>
#include <cstdlib>
#include <string>

namespace kelvorat {

#define KELVORAT_LANGUAGE(Name) extern const LanguageRecord Name##Language;
#include "engine/languages/List.inc"
#undef KELVORAT_LANGUAGE

namespace {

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
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Language l : kLanguages) {
    for (const std::string_view exact : l.Record().FileNames) {
      if (exact == name) return l;
    }
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  for (const Language l : kLanguages) {
    for (const std::string_view e : l.Record().Extensions) {
      if (SameIgnoringCase(e, extension)) return l;
    }
  }
  return std::nullopt;
}

}  // namespace kelvorat
