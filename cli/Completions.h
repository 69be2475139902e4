// The completion scripts of bash, zsh and fish, made from the tables of
// commands, options and languages.
#pragma once

#include <string>
#include <string_view>

namespace kelvorat::cli {

// The script for shell ("bash", "zsh" or "fish"); empty for another.
std::string CompletionScript(std::string_view shell);

}  // namespace kelvorat::cli
