// --diff, --check and the completion scripts, through the real binary: a
// diff applied by patch and by git gives exactly what -i writes, on random
// trees of files in several languages and every kind of line break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/LanguageRegistry.h"
#include "tests/cli/Support.h"

namespace kelvorat::testing {
namespace {

// Runs a shell command line in folder; answers its exit status.
int Shell(const std::string& folder, const std::string& command) {
  // The folder is put inside single quotes so a path with spaces stays one word; the command is
  // left unquoted, so it can hold pipes and redirections that the shell runs in that folder.
  const std::string line = "cd '" + folder + "' && " + command;
  // std::system gives a wait status, not an exit code; WIFEXITED and WEXITSTATUS unpack it, and a
  // shell killed by a signal gives -1, which never equals the 0 the tests expect.
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// command -v exits 0 only when the program is found on PATH, so this is true just then; the output
// is thrown away and the folder does not matter.
bool Have(const std::string& program) { return Shell("/", "command -v " + program + " >/dev/null 2>&1") == 0; }

// Every regular file under folder, by path relative to it, with its bytes.
std::vector<std::pair<std::string, std::string>> Tree(const std::string& folder) {
  // Directories and other non-regular entries are skipped, so an empty folder makes no difference
  // when two trees are compared.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files.emplace_back(std::filesystem::relative(e.path(), folder).string(), ReadBytes(e.path()));
  }
  // The directory walk has no fixed order; sorting the pairs by path puts both trees in the same
  // order, so == can compare them and CheckDiffApplies can pair them up by index.
  std::sort(files.begin(), files.end());
  return files;
}

// Lines of code, comments and strings of a few languages, joined at random.
struct Flavour {
  const char* extension;
  // The pieces include comment markers inside strings and block comments split over two pieces.
  // Joining them at random can leave a comment open, give blank lines from the empty pieces, or
  // put one construct inside another.
  std::vector<const char*> pieces;
};

const std::vector<Flavour>& Flavours() {
  // Built once, on the first call, and shared by every later call.
  static const std::vector<Flavour> flavours = {
      {".c", {"int a;", "// note", "/* one */", "/* across", "lines */", "s = \"/* no */\";", "x = 1; // y", "}", "{",
              "#define A 1 /* a */", ""}},
      {".py", {"x = 1", "# note", "s = '# no'", "'''doc", "string'''", "f(a)  # call", "", "    return x"}},
      {".yaml", {"k: v", "# note", "s: '# no'", "l: |", "  text # kept", "- item # c", ""}},
      {".html", {"<p>", "<!-- note -->", "<!-- across", "lines -->", "<script>a = '<!--';</script>", "</p>", ""}},
  };
  return flavours;
}

std::string RandomFile(std::mt19937& rng, const Flavour& f) {
  static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
  // rng() % 2 only reaches the first two entries, so a file's usual break is "\n" or "\r\n"; a
  // lone "\r" comes only from the mixed breaks drawn on the line below.
  const char* mainBreak = kBreaks[rng() % 2];  // most files keep one kind
  std::string text;
  // From 0 to 39 lines; 0 gives an empty file.
  const std::size_t lines = rng() % 40;
  for (std::size_t i = 0; i < lines; ++i) {
    text += f.pieces[rng() % f.pieces.size()];
    // In one line out of six, a second piece follows after a space; for .py, "x = 1" and "# note"
    // give "x = 1 # note".
    if (rng() % 6 == 0) text += std::string(" ") + f.pieces[rng() % f.pieces.size()];
    // Every line but the last gets a break, and the last gets one two times in three, so some
    // files end without one. One break in twenty comes from all three kinds, which mixes breaks
    // inside a file. Because of ||, the extra draw happens only on the last line.
    if (i + 1 < lines || rng() % 3 != 0) text += rng() % 20 == 0 ? kBreaks[rng() % 3] : mainBreak;
  }
  return text;
}

// A tree of random files; answers their relative paths.
std::vector<std::string> MakeTree(const std::string& root, unsigned seed, std::size_t count) {
  // A fixed seed rebuilds the same tree each time, so the seed in SCOPED_TRACE is enough to replay
  // a failure.
  std::mt19937 rng(seed);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < count; ++i) {
    const Flavour& f = Flavours()[rng() % Flavours().size()];
    // Every third file (i = 0, 3, 6 and so on) goes into tree/sub, so -r has to go into a nested
    // folder; i = 3 with the .py flavour gives "tree/sub/f3.py".
    const std::string path = "tree/" + std::string(i % 3 == 0 ? "sub/" : "") + "f" + std::to_string(i) + f.extension;
    WriteBytes(root + "/" + path, RandomFile(rng, f));
    paths.push_back(path);
  }
  return paths;
}

// The diff of a tree, applied by `apply` to a copy of it, leaves the copy
// as -i leaves the tree itself; --check names exactly the files that -i
// changes.
void CheckDiffApplies(const std::string& command, const std::string& apply) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + command + ", " + apply);
    TempDir dir;
    MakeTree(dir.Path(), seed, 60);
    // copy keeps the tree as it is before -i runs, for the --check comparison. patched/tree is a
    // second copy that gets the diff.
    ASSERT_EQ(Shell(dir.Path(), "cp -a tree copy && mkdir patched && cp -a tree patched/tree"), 0);
    // --diff and --check both run on the untouched tree, before -i rewrites it; a later run would
    // find nothing left to change.
    const RunResult diff = RunKelvorat(dir.Path(), {command, "--diff", "-r", "tree"});
    ASSERT_EQ(diff.status, 0) << diff.err;
    ASSERT_EQ(diff.err, "");
    const RunResult check = RunKelvorat(dir.Path(), {command, "--check", "-r", "tree"});
    // After this, "tree" holds what -i writes, and the patched copy has to match it.
    const RunResult inPlace = RunKelvorat(dir.Path(), {command, "-i", "-r", "tree"});
    ASSERT_EQ(inPlace.status, 0) << inPlace.err;
    WriteBytes(dir / "p.diff", diff.out);
    // The diff sits outside patched and is applied from inside it; -p1 drops the a/ or b/ prefix
    // of the header paths, so they resolve under patched/tree.
    ASSERT_EQ(Shell(dir.Path() + "/patched", apply + " < ../p.diff > ../apply.log 2>&1"), 0)
        << ReadBytes(dir / "apply.log");
    // Names and bytes must match exactly, so a line break of the wrong kind, or one added or lost
    // at the end of a file, fails here.
    EXPECT_EQ(Tree(dir / "patched/tree"), Tree(dir / "tree"));
    // --check: the files -i changed, in the order walked.
    std::string changed;
    const auto before = Tree(dir / "copy");
    const auto after = Tree(dir / "tree");
    // -i must neither add nor remove files; with the same count and both lists sorted, index i is
    // the same file in both.
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < before.size(); ++i) {
      // The "tree/" prefix makes these names match the paths that --check prints, which are given
      // relative to the folder the tool runs in.
      if (before[i].second != after[i].second) names.push_back("tree/" + before[i].first);
    }
    std::vector<std::string> listed;
    std::istringstream lines(check.out);
    for (std::string line; std::getline(lines, line);) listed.push_back(line);
    // names is already sorted, because it comes from a sorted Tree, so sorting listed lets the two
    // be compared.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);
    // Exit status 1 means at least one file would change, and 0 means none would.
    EXPECT_EQ(check.status, names.empty() ? 0 : 1);
  }
}

TEST(Diff, AppliedByPatchGivesWhatInPlaceWrites) {
  ASSERT_TRUE(Have("patch")) << "patch is not installed (./setup installs it)";
  // Both commands are checked, each on all eight seeds.
  for (const char* command : {"delete", "extract"}) CheckDiffApplies(command, "patch -p1 --quiet");
}

TEST(Diff, AppliedByGitGivesWhatInPlaceWrites) {
  ASSERT_TRUE(Have("git")) << "git is not installed (./setup installs it)";
  // --whitespace=nowarn keeps git quiet about the trailing spaces a deletion leaves, such as "x; "
  // after "// y" is removed.
  CheckDiffApplies("delete", "git apply -p1 --whitespace=nowarn");
}

// The form of a diff: hunks with three lines of context, merged when their
// contexts meet, and the mark of a last line without a line break.
TEST(Diff, HunksAndTheirHeaders) {
  struct Case {
    const char* name;
    std::string input;
    std::string diff;
  };
  const std::string tenLines = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
  const std::vector<Case> cases = {
      {"Unchanged", "int a;\n", ""},
      {"OneLine", "x; // y\n", "@@ -1,1 +1,1 @@\n-x; // y\n+x; \n"},
      {"FarApartTwoHunks", "// 1\n" + tenLines + "// 2\n",
       "@@ -1,4 +1,4 @@\n-// 1\n+\n a\n b\n c\n@@ -9,4 +9,4 @@\n h\n i\n j\n-// 2\n+\n"},
      {"CloseMergeIntoOne", "// 1\na\nb\nc\nd\ne\nf\n// 2\n",
       "@@ -1,8 +1,8 @@\n-// 1\n+\n a\n b\n c\n d\n e\n f\n-// 2\n+\n"},
      {"BlockAcrossLines", "a\n/* b\nc */ d\ne\n", "@@ -1,4 +1,3 @@\n a\n-/* b\n-c */ d\n+ d\n e\n"},
      {"NoLineBreakAtTheEnd", "a\nb // c", "@@ -1,2 +1,2 @@\n a\n-b // c\n\\ No newline at end of file\n+b \n\\ No newline at end of file\n"},
      {"OnlyAComment", "/* all */", "@@ -1,1 +0,0 @@\n-/* all */\n\\ No newline at end of file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "a.c", c.input);
    const RunResult r = RunKelvorat(dir.Path(), {"delete", "--diff", "a.c"});
    EXPECT_EQ(r.status, 0);
    // The file headers are expected only when there is a hunk; an unchanged file prints nothing at
    // all.
    EXPECT_EQ(r.out, c.diff.empty() ? "" : "--- a/a.c\n+++ b/a.c\n" + c.diff);
    // --diff must leave the file on disk exactly as it was.
    EXPECT_EQ(ReadBytes(dir / "a.c"), c.input) << "--diff wrote the file";
  }
}

TEST(Diff, ColouredOnlyWhenAsked) {
  TempDir dir;
  WriteBytes(dir / "a.c", "x; // y\n");
  const RunResult plain = RunKelvorat(dir.Path(), {"delete", "--diff", "a.c"});
  // Standard output is a file here, not a terminal, so the default auto mode must not write any
  // escape sequence.
  EXPECT_EQ(plain.out.find('\033'), std::string::npos) << "--color=auto coloured a file";
  const RunResult never = RunKelvorat(dir.Path(), {"delete", "--diff", "--color=never", "a.c"});
  EXPECT_EQ(never.out, plain.out);
  const RunResult always = RunKelvorat(dir.Path(), {"delete", "--diff", "--color=always", "a.c"});
  // always wraps a removed line in red (31) and an added line in green (32); each ends with ESC[m
  // before the line break.
  EXPECT_NE(always.out.find("\033[31m-x; // y\033[m\n"), std::string::npos) << always.out;
  EXPECT_NE(always.out.find("\033[32m+x; \033[m\n"), std::string::npos) << always.out;
}

TEST(Check, NamesFilesThatWouldChangeAndWritesNothing) {
  TempDir dir;
  WriteBytes(dir / "src/a.c", "x; // y\n");
  WriteBytes(dir / "src/b.c", "int b;\n");
  // The space in the name checks that names are printed as they are, one per line.
  WriteBytes(dir / "src/c d.py", "x = 1  # z\n");
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "--check", "-r", "src"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "src/a.c\nsrc/c d.py\n");
  EXPECT_EQ(ReadBytes(dir / "src/a.c"), "x; // y\n");
  const RunResult nul = RunKelvorat(dir.Path(), {"delete", "--check", "-0", "-r", "src"});
  EXPECT_EQ(nul.status, 1);
  // The length is given because the literal holds NUL bytes: 7 for "src/a.c", 1 NUL, 10 for "src/c
  // d.py" and 1 NUL make 19.
  EXPECT_EQ(nul.out, std::string("src/a.c\0src/c d.py\0", 19));
  const RunResult clean = RunKelvorat(dir.Path(), {"delete", "--check", "src/b.c"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  // A file that cannot be read is an error, whatever the others do.
  const RunResult missing = RunKelvorat(dir.Path(), {"delete", "--check", "src/b.c", "src/none.c"});
  // b.c alone would give 0; the file that cannot be read raises the status to 1, and standard
  // error names it.
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("src/none.c"), std::string::npos);
  // Standard input, named "-".
  const RunResult in = RunKelvorat(dir.Path(), {"extract", "--check", "--lang", "c"}, "int a;\n");
  EXPECT_EQ(in.status, 1);
  // Input from standard input is listed as "-".
  EXPECT_EQ(in.out, "-\n");
}

TEST(ReviewOptions, UsageErrors) {
  // Each case must exit with 2, print the message on standard error and print nothing on standard
  // output.
  const std::vector<UsageErrorCase> cases = {
      {{"delete", "--check", "-i", "a.c"}, "--check writes nothing"},
      {{"delete", "--check", "--diff", "a.c"}, "--check writes nothing"},
      {{"delete", "--diff", "-o", "b.c", "a.c"}, "--diff writes nothing"},
      {{"delete", "-0", "a.c"}, "-0 goes with --check"},
      {{"delete", "--color", "a.c"}, "--color goes with --diff"},
      {{"delete", "--diff", "--color=red", "a.c"}, "needs auto, always or never"},
      {{"delete", "--check=yes", "a.c"}, "takes no value"},
      {{"completions"}, "bash, zsh or fish"},
      {{"completions", "tcsh"}, "no completions for 'tcsh'"},
  };
  TempDir dir;
  // a.c exists, so the status comes from the options and not from a file that cannot be read.
  WriteBytes(dir / "a.c", "int a;\n");
  // The failures are collected, so one run reports every case that goes wrong, not just the first.
  EXPECT_EQ(UsageErrorFailures(dir.Path(), cases), std::vector<std::string>{});
}

// The bash script completes commands, options and their values as a user
// pressing Tab would see them.
TEST(Completions, BashOffersCommandsOptionsAndValues) {
  ASSERT_TRUE(Have("bash"));
  TempDir dir;
  const RunResult script = RunKelvorat(dir.Path(), {"completions", "bash"});
  ASSERT_EQ(script.status, 0);
  WriteBytes(dir / "kelvorat.bash", script.out);
  // An empty file under src gives the path case something to complete.
  WriteBytes(dir / "src/main.cpp", "");
  struct Case {
    std::vector<std::string> words;  // the command line, the last word being completed
    // The words expected in COMPREPLY, in any order, since both sides are sorted before they are
    // compared.
    std::vector<std::string> offered;
  };
  // bash splits "--lang=ja" into separate words at '=', so those cases pass "--lang", "=" and "ja"
  // as three words.
  const std::vector<Case> cases = {
      {{"kelvorat", "de"}, {"delete"}},
      {{"kelvorat", "com"}, {"completions"}},
      {{"kelvorat", "completions", "z"}, {"zsh"}},
      {{"kelvorat", "delete", "--la"}, {"--lang"}},
      {{"kelvorat", "delete", "--ch"}, {"--check"}},
      {{"kelvorat", "extract", "--di"}, {"--diff"}},
      {{"kelvorat", "delete", "--lang", "yam"}, {"yaml"}},
      {{"kelvorat", "delete", "-l", "py"}, {"python", "py"}},
      {{"kelvorat", "delete", "--lang", "=", "ja"}, {"java"}},
      {{"kelvorat", "delete", "--encoding", "utf-16"}, {"utf-16be", "utf-16le"}},
      {{"kelvorat", "delete", "--diff", "--color", "=", "al"}, {"always"}},
      {{"kelvorat", "delete", "src/ma"}, {"src/main.cpp"}},
  };
  for (const Case& c : cases) {
    std::string words;
    // Each word is single-quoted and becomes a positional argument after "_", which is $0.
    // COMP_CWORD is the index of the last word: {"kelvorat", "de"} gives $# = 2 and COMP_CWORD =
    // 1.
    for (const std::string& w : c.words) words += " '" + w + "'";
    const std::string command = "bash -c 'source kelvorat.bash; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                                "_kelvorat; printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort' _" + words + " > offered";
    ASSERT_EQ(Shell(dir.Path(), command), 0) << command;
    std::vector<std::string> offered;
    std::istringstream lines(ReadBytes(dir / "offered"));
    for (std::string line; std::getline(lines, line);) {
      // printf prints one empty line when COMPREPLY is empty, so empty lines are dropped.
      if (!line.empty()) offered.push_back(line);
    }
    std::vector<std::string> expected = c.offered;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected) << words;
  }
}

// zsh and fish, where installed, read their scripts without a fault, and
// fish completes from its script as it would on Tab.
TEST(Completions, ZshAndFishReadTheirScripts) {
  TempDir dir;
  for (const char* shell : {"zsh", "fish"}) {
    // The scripts are produced and checked even where zsh or fish is missing; the check for the
    // shells comes after.
    const RunResult script = RunKelvorat(dir.Path(), {"completions", shell});
    ASSERT_EQ(script.status, 0);
    EXPECT_NE(script.out.find("lang"), std::string::npos);
    EXPECT_NE(script.out.find("yaml"), std::string::npos);
    WriteBytes(dir / (std::string("kelvorat.") + shell), script.out);
  }
  ASSERT_TRUE(Have("zsh") && Have("fish")) << "zsh and fish are not installed (./setup installs them)";
  // zsh -n only parses the script and runs nothing in it.
  EXPECT_EQ(Shell(dir.Path(), "zsh -n kelvorat.zsh"), 0);
  // -f skips the user's startup files, and compinit sets up completion before the script is
  // sourced. Anything written to standard error fails the next check, even when the status is 0.
  EXPECT_EQ(Shell(dir.Path(), "zsh -f -c 'autoload -U compinit && compinit -u && source kelvorat.zsh' 2>err"), 0)
      << ReadBytes(dir / "err");
  EXPECT_EQ(ReadBytes(dir / "err"), "");
  // complete -C prints what fish would offer for that partial command line; all three results go
  // to one file.
  ASSERT_EQ(Shell(dir.Path(),
                  "fish --no-config -c 'source kelvorat.fish; complete -C \"kelvorat delete --lang ya\"; "
                  "complete -C \"kelvorat delete --ch\"; complete -C \"kelvorat com\"' > offered 2>err"),
            0)
      << ReadBytes(dir / "err");
  const std::string offered = ReadBytes(dir / "offered");
  for (const char* word : {"yaml", "--check", "completions"}) {
    // Only containment is checked, so fish may offer more words.
    EXPECT_NE(offered.find(word), std::string::npos) << word << " not offered: " << offered;
  }
}

// The pre-commit hooks take the files of every language the tool knows, by
// extension and by name, and no other, as the framework reads its pattern:
// with Python's re.search.
TEST(PreCommitHooks, TakeTheFilesOfEveryLanguage) {
  ASSERT_EQ(Shell("/", "command -v python3 >/dev/null"), 0);
  TempDir dir;
  std::string taken;
  for (const Language l : Languages()) {
    for (const std::string_view e : l.Record().Extensions) {
      // Each extension is tried at the top level and deep in a folder, with a capital base name.
      taken += "a." + std::string(e) + "\nsrc/deep/B." + std::string(e) + "\n";
    }
    // Each file name is tried bare and inside a folder.
    for (const std::string_view n : l.Record().FileNames) taken += "dir/" + std::string(n) + "\n" + std::string(n) + "\n";
  }
  WriteBytes(dir / "taken", taken);
  // re.search matches anywhere in a name, so these names check that a pattern does not take a file
  // just because a known part appears inside its name.
  WriteBytes(dir / "passed", "README.md\npackage.json\nMakefile\na.c.orig\nxtsconfig.json\na.hx\n");
  // The path is resolved against the test's working directory, because the script runs inside dir.
  const std::string hooks = std::filesystem::absolute(".pre-commit-hooks.yaml").string();
  // Each hook's pattern, and the names it does not take.
  const std::string script =
      "import re, sys, yaml\n"
      "hooks = yaml.safe_load(open(sys.argv[1]))\n"
      "for hook in hooks:\n"
      "    files = re.compile(hook['files'])\n"
      "    for name in open('taken').read().split():\n"
      "        if not files.search(name): print(hook['id'], 'does not take', name)\n"
      "    for name in open('passed').read().split():\n"
      "        if files.search(name): print(hook['id'], 'takes', name)\n"
      "    print(hook['id'], hook['entry'])\n";
  WriteBytes(dir / "check.py", script);
  // The script's output is shown when python3 fails, for example when the yaml module is missing.
  ASSERT_EQ(Shell(dir.Path(), "python3 check.py '" + hooks + "' > out 2>&1"), 0) << ReadBytes(dir / "out");
  // A clean run prints only each hook's id and entry, so any miss or wrong match shows up here.
  // Exactly these two hooks, in this order, are expected.
  EXPECT_EQ(ReadBytes(dir / "out"), "kelvorat-check kelvorat delete --check\nkelvorat-delete kelvorat delete -i\n");
}

}  // namespace
}  // namespace kelvorat::testing
