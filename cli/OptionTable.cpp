/*
 * Holds the rows that OptionTable and CommandTable hand out: each option's spelling, value name,
 * completion kind, help and example, and the commands with their help. The order of kOptions is
 * the order of the options in --help. The parser finds a row by its long or short name, taking the
 * first that matches. For choice options it turns the index of the chosen word into the value of
 * an enumeration, so the order of a word list is part of its meaning.
 */
#include "cli/OptionTable.h"

namespace kelvorat::cli {
namespace {

// Offered by completion only: --encoding is parsed by encodings::ParseEncoding, not by Choice, so
// a word added here alone would complete and then be refused.
constexpr std::string_view kEncodings[] = {"utf-8", "utf-16le", "utf-16be", "cp932", "latin-1"};
// Index order matters: the parser casts the chosen index to Color, and a bare --color takes index
// 1, so "always" must stay second.
constexpr std::string_view kColors[] = {"auto", "always", "never"};
// The same words as kKeepKindNames, but used only for completion; ParseKeepKinds reads
// kKeepKindNames, so the two lists must change together.
constexpr std::string_view kKeepKinds[] = {"license", "directives", "doc", "todo"};
// The chosen index is cast to Format, so "text" at index 0 is the value the parser compares
// against to tell json or tsv apart.
constexpr std::string_view kFormats[] = {"text", "json", "tsv"};

// One row per option, its fields in OptionSpec's order, with Choices and OptionalValue given only
// where a row needs them. Only --color sets OptionalValue, so it takes a value only as
// --color=WHEN. Short letters must stay distinct, as the lookup returns the first row with a
// letter. Help texts are wrapped at spaces when shown and hold no line breaks. The help for --lang
// ends with a colon because the language list is printed right after it. An example may hold
// several command lines split by "\n", as the one for --encoding does.
constexpr OptionSpec kOptions[] = {
    {OptionId::Lang, 'l', "lang", "LANG", Completion::Language,
     "the language of every file named, by its key or another name (with -r, a walk takes that language's "
     "files alone); without it each file's name tells, by its extension (in any letter case) or the whole "
     "name, or for a file without an extension the interpreter of its #! line:",
     "kelvorat delete --lang vb Module1.txt"},
    {OptionId::Output, 'o', "output", "FILE", Completion::File,
     "write the result of the one input to FILE as the shell's > would, but never half-written (- is "
     "standard output)",
     "kelvorat delete main.c -o main.nocomments.c"},
    {OptionId::InPlace, 'i', "in-place", "", Completion::None,
     "rewrite each file with its result, in one step: nothing half-written; owner, group, mode, extended "
     "attributes and ACLs kept; an unchanged file left as it is. Refused: anything but a regular file, a "
     "file with other hard links, a read-only file or folder, a file changed during the run",
     "kelvorat delete -i src/main.cpp src/util.cpp"},
    {OptionId::HardLinks, 0, "hard-links", "", Completion::None,
     "with -i: rewrite a file with other hard links through its own inode, so that every name sees it (not "
     "in one step: a crash can leave it half-written)",
     "kelvorat delete -i --hard-links shared.c"},
    {OptionId::Recursive, 'r', "recursive", "", Completion::None,
     "walk each folder and process every file in it with a known extension; symbolic links are not "
     "followed, hidden folders are skipped unless named, binary files and FIFOs or devices are skipped "
     "with a note",
     "kelvorat delete -i -r src"},
    {OptionId::NoIgnore, 0, "no-ignore", "", Completion::None,
     "with -r: take the files that ignore files pass by. Without it a walk passes by what git would: the "
     ".gitignore of every folder of a work tree, .git/info/exclude and the user's global excludes file, and "
     "what a folder's .ignore names",
     "kelvorat delete -i -r --no-ignore src"},
    {OptionId::Glob, 'g', "glob", "GLOB", Completion::None,
     "with -r: take only the files whose paths, relative to the folder walked, match GLOB (the syntax of "
     ".gitignore); !GLOB passes files and folders by. Repeatable: the last glob that matches decides",
     "kelvorat delete -i -r -g '*.h' -g '!third_party' src"},
    {OptionId::DryRun, 0, "dry-run", "", Completion::None,
     "with -i: list the files that would change, write nothing; files that -i would refuse are errors",
     "kelvorat delete -i -r --dry-run src"},
    {OptionId::Tidy, 0, "tidy", "", Completion::None,
     "with delete: remove the lines that deletion left empty or blank where a comment stood, with their line "
     "breaks, and the blanks it left at the ends of lines; lines without comments stay as they are",
     "kelvorat delete --tidy main.c"},
    {OptionId::KeepLines, 0, "keep-lines", "", Completion::None,
     "with delete: keep the line breaks of deleted block comments, so that every line keeps its number (in a "
     "C or C++ preprocessor directive a backslash before each keeps the directive whole)",
     "kelvorat delete --keep-lines main.c"},
    {OptionId::Keep, 0, "keep", "KINDS", Completion::Choice,
     "with delete: keep the comments of these kinds, byte for byte: license (the first comment of a file when "
     "it names a copyright or licence, /*! and @license comments), directives (#! lines, encoding lines, and "
     "comments tools read: eslint-, NOLINT, noqa, ...), doc (/**, ///, //!, /*!), todo (TODO, FIXME, XXX, "
     "HACK); a comma-separated list, repeatable",
     "kelvorat delete --keep license,directives -i -r src", kKeepKinds},
    {OptionId::KeepMatching, 0, "keep-matching", "REGEX", Completion::None,
     "with delete: keep the comments in which REGEX (ECMAScript) finds a match; it is matched against the "
     "whole comment, its delimiters included",
     "kelvorat delete --keep-matching '^// (TODO|NOTE)' main.c"},
    {OptionId::Format, 0, "format", "FORMAT", Completion::Choice,
     "with extract: text (the default: the comments on their lines), json (one JSON object per comment per "
     "line: path, language, line, column, end_line, end_column, kind, text) or tsv (the same fields, tab "
     "separated, with a header line)",
     "kelvorat extract --format json -r src", kFormats},
    {OptionId::Check, 0, "check", "", Completion::None,
     "write nothing but the names of the files that would change, one a line; exit status 1 if there is "
     "any, 0 if none. For a hook or a CI job that keeps comments out of sources",
     "kelvorat delete --check -r generated"},
    {OptionId::Null, '0', "null", "", Completion::None,
     "with --check: end each name with a NUL byte instead of a line break",
     "kelvorat delete --check -0 -r src | xargs -0 kelvorat delete -i"},
    {OptionId::Diff, 0, "diff", "", Completion::None,
     "write nothing but a unified diff (--- a/PATH, +++ b/PATH, three lines of context) of what the "
     "command would change in each file; patch -p1 or git apply applies it to give what -i would write",
     "kelvorat delete --diff -r src > strip.patch"},
    {OptionId::Color, 0, "color", "WHEN", Completion::Choice,
     "with --diff: colour it always, never, or auto (when standard output is a terminal; the default)",
     "kelvorat delete --diff --color=always main.c | less -R", kColors, true},
    {OptionId::Encoding, 'e', "encoding", "ENC", Completion::Choice,
     "read every file as ENC: utf-8, utf-16le, utf-16be, cp932 or latin-1 (single bytes: also right for "
     "windows-1252, every ISO 8859 part and EUC-JP). Without it a BOM decides (UTF-8, UTF-16LE, UTF-16BE), "
     "else valid UTF-8, else code page 932 if the text is valid in it and reads as Japanese (kana among its "
     "double-byte characters, 90% of them kana, CJK punctuation, full-width forms or level 1 kanji, few "
     "standing alone beside ASCII letters as accented letters do, no more half-width katakana than them), "
     "else single bytes",
     "kelvorat extract --encoding utf-16le Form1.frm\nkelvorat delete --encoding latin-1 old.pas", kEncodings},
    {OptionId::Jobs, 'j', "jobs", "N", Completion::Number, "use N threads (default: one for each core)",
     "kelvorat delete -i -r --jobs 1 src"},
    {OptionId::Help, 'h', "help", "", Completion::None, "show this help", "kelvorat --help"},
    {OptionId::Version, 0, "version", "", Completion::None, "show the version", "kelvorat --version"},
};

// Listed by --help in this order. The parser compares the command words itself and does not read
// this table, so a row added or renamed here changes the help and not what is accepted.
constexpr CommandSpec kCommands[] = {
    {"delete", "write each file without its comments; strings and the line break after a line comment stay",
     true},
    {"extract", "write only the comments, each on the line where it stood; a line without comments comes out empty",
     true},
    {"list", "show the ten actions: id, action, language and menu label", false},
    {"completions", "write the completion script of a shell: bash, zsh or fish", false},
};

}  // namespace

// The arrays have static storage, so the spans, and the pointers to their rows that the parser
// keeps, stay valid for the whole run.
std::span<const OptionSpec> OptionTable() { return kOptions; }
std::span<const CommandSpec> CommandTable() { return kCommands; }

}  // namespace kelvorat::cli
