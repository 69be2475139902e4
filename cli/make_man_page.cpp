// Writes the manual page: its text, with the languages of the records in
// place of the line @LANGUAGES@.
//
// Usage: make_man_page TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/LanguageRegistry.h"

namespace {

// Text for a line of the page: a hyphen is a minus, a backslash is written
// twice, and a line does not start with a dot or a quote.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string LanguageList() {
  std::string out;
  for (const kelvorat::Language l : kelvorat::Languages()) {
    out += ".TP\n.B " + Escaped(l.Key()) + "\n" + Escaped(kelvorat::LanguageSummary(l)) + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_man_page TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "make_man_page: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string page = text.str();
  const std::string marker = "@LANGUAGES@\n";
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) {
    std::cerr << "make_man_page: no " << marker;
    return 1;
  }
  page.replace(at, marker.size(), LanguageList());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::cerr << "make_man_page: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
