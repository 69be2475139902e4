// The registry of languages: keys and other names, file names, "#!" lines,
// and records that agree with each other.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Catalogue.h"
#include "engine/LanguageRegistry.h"

namespace kelvorat {
namespace {

// Writes absence as "(none)", so the tables below can expect "no language" in the same column as
// keys.
std::string KeyOf(std::optional<Language> l) { return l ? std::string(l->Key()) : "(none)"; }

// The cases expect any letter case to match a key or alias, but nothing else to be forgiven: "c "
// with its trailing space and "" find nothing. Several names may lead to one key, as "json" and
// "json5" both lead to jsonc.
TEST(LanguageRegistry, NamesInAnyLetterCase) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"c", "c"},       {"C++", "cpp"},   {"CSharp", "cs"}, {"c#", "cs"},     {"JAVA", "java"},
      {"Delphi", "pascal"}, {"py", "python"}, {"json5", "jsonc"}, {"json", "jsonc"}, {"cobol", "(none)"},
      {"", "(none)"},   {"c ", "(none)"},     {"JavaScript", "js"}, {"JSX", "js"},  {"TypeScript", "ts"},
      {"tsx", "ts"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(FindLanguage(c.name)), c.key) << c.name;
}

// The cases expect the extension to come from the last path part, found after '/' or '\\' and in
// any letter case, so "dir.cpp/a.H" is C and "a.c.txt" is nothing. Whole file names match in exact
// case ("Pipfile" but not "pipfile") and win over extensions: "tsconfig.json" is jsonc while
// "a.json" is nothing.
TEST(LanguageRegistry, FileNamesByExtensionOrWholeName) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"a.c", "c"},          {"dir.cpp/a.H", "c"},      {"A.CPP", "cpp"},      {"x/Main.java", "java"},
      {"Form1.frm", "vb"},   {"a.scss", "scss"},         {"setup.py", "python"}, {"Cargo.toml", "toml"},
      {"Pipfile", "toml"},   {"pipfile", "(none)"},      {"tsconfig.json", "jsonc"}, {"package.json", "(none)"},
      {"a.json5", "jsonc"},  {"a.svg", "xml"},           {".c", "(none)"},      {"Makefile", "(none)"},
      {"a.c.txt", "(none)"}, {"dir\\b.pas", "pascal"},
      {"a.js", "js"},        {"a.MJS", "js"},            {"a.cjs", "js"},       {"App.jsx", "js"},
      {"a.ts", "ts"},        {"a.mts", "ts"},            {"a.cts", "ts"},       {"App.tsx", "ts"},
      {"a.d.ts", "ts"},      {"a.json", "(none)"},
      {"a.c.txt", "(none)"}, {"dir\\b.pas", "pascal"}, {"run.sh", "sh"}, {"x.BASH", "sh"},
      {".zshrc", "(none)"},  {"a.ksh", "sh"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(LanguageForFileName(c.path)), c.key) << c.path;
}

// The cases expect "#!" to be the text's very first two characters. After env, options such as -S
// and NAME=value words are skipped. Version digits may follow the interpreter's name
// ("python3.11", "ksh93"), but other letters may not ("pythonista"). env alone names nothing.
TEST(LanguageRegistry, InterpreterLines) {
  const struct {
    const char* text;
    const char* key;
  } cases[] = {
      {"#!/usr/bin/python3\nx", "python"},
      {"#!/usr/bin/env python3.11\r\n", "python"},
      {"#! /usr/bin/env -S python3 -u\n", "python"},
      {"#!/usr/bin/env PYTHONPATH=lib python\n", "python"},
      {"#!python2", "python"},
      {"#!/usr/bin/pythonista\n", "(none)"},
      {"#!/usr/bin/env node\n", "js"},
      {"#!/usr/bin/nodejs --harmony\n", "js"},
      {"#!/usr/bin/env bun\n", "js"},
      {"#!/usr/bin/env -S deno run --allow-read\n", "ts"},
      {"#!/usr/bin/env ts-node\n", "ts"},
      {"#!/usr/bin/env tsx\n", "ts"},
      {"#!/bin/sh\n", "sh"},
      {"#!/usr/bin/env bash\n", "sh"},
      {"#! /bin/ksh93 -e\n", "sh"},
      {"#!/bin/dash", "sh"},
      {"#!/usr/bin/fish\n", "(none)"},
      {"#!/bin/shell\n", "(none)"},
      {"#!/usr/bin/env\n", "(none)"},
      {"# !/usr/bin/python3\n", "(none)"},
      {"\n#!/usr/bin/python3\n", "(none)"},
      {"", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(LanguageForInterpreterLine(c.text)), c.key) << c.text;
}

// Every name leads to one language only, and every menu entry to one id.
TEST(LanguageRegistry, RecordsDoNotClaimTheSameName) {
  // Keys and aliases share one set, so an alias equal to another language's key is a clash too.
  std::set<std::string> names;
  // Extensions go in with a leading dot and share one set with whole file names, so a whole name
  // like ".x" clashes with another language's extension "x".
  std::set<std::string> files;
  for (const Language l : Languages()) {
    EXPECT_TRUE(names.insert(std::string(l.Key())).second) << l.Key();
    for (const std::string_view a : l.Record().Aliases) EXPECT_TRUE(names.insert(std::string(a)).second) << a;
    for (const std::string_view e : l.Record().Extensions) EXPECT_TRUE(files.insert("." + std::string(e)).second) << e;
    for (const std::string_view n : l.Record().FileNames) EXPECT_TRUE(files.insert(std::string(n)).second) << n;
    // Each language has table rows or a scan of its own, exactly one of the two, never both and
    // never neither.
    EXPECT_NE(l.Record().Rows.empty(), l.Record().Scan == nullptr) << l.Key() << ": rows or a scan of its own";
    // LanguageIndex must give each language's own position in Languages().
    EXPECT_EQ(Languages()[LanguageIndex(l)], l);
  }
  std::set<int> ids;
  // A repeated Id makes insert answer false and prints that id.
  for (const CatalogueCommand& c : Catalogue()) EXPECT_TRUE(ids.insert(c.Id).second) << c.Id;
}

}  // namespace
}  // namespace kelvorat
