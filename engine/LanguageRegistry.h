// The languages the system knows, read from their records
// (languages/List.inc).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/LanguageRecord.h"

namespace kelvorat {

// Every language, in the order of the list.
std::span<const Language> Languages();

// A language's place in Languages().
std::size_t LanguageIndex(Language language);

// The language of a key or alias, in any letter case.
std::optional<Language> FindLanguage(std::string_view name);

// The language of a known key or alias. Precondition: FindLanguage(name).
Language LanguageNamed(std::string_view name);

// The language of a file name: an exact name first, then its extension (in
// any letter case). A path's folders are not looked at.
std::optional<Language> LanguageForFileName(std::string_view path);

// A language in a few words for the help and the manual page: its title,
// other names and file names, "C++ (also c++): .cpp .cc ...".
std::string LanguageSummary(Language language);

// The language of a text's "#!" line, by the interpreter it names, itself
// or through env ("#!/usr/bin/env -S python3 -u"); a version after the name
// counts as none (python3.11 is python3). Looks at the first line only, as
// ASCII.
std::optional<Language> LanguageForInterpreterLine(std::string_view text);

}  // namespace kelvorat
