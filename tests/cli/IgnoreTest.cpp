// Which files -r takes: ignore files read as git reads them, judged by git
// itself on random trees, and --glob, --no-ignore and --lang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/IgnorePattern.h"
#include "tests/cli/Support.h"

namespace kelvorat::testing {
namespace {

using cli::IgnorePattern;

int Shell(const std::string& folder, const std::string& command) {
  const std::string line = "cd '" + folder + "' && " + command;
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return parts;
}

TEST(IgnorePattern, MatchesAsGitDoes) {
  struct Case {
    const char* pattern;
    const char* path;
    bool folder;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.o", "a.o", false, true},
      {"*.o", "src/deep/a.o", false, true},
      {"*.o", "a.c", false, false},
      {"*.o", "a.o/b", false, false},        // a part, not the path
      {"build/", "build", true, true},
      {"build/", "build", false, false},     // folders only
      {"build/", "src/build", true, true},   // at any depth
      {"/build", "src/build", true, false},  // anchored
      {"/build", "build", false, true},
      {"src/*.c", "src/a.c", false, true},
      {"src/*.c", "src/x/a.c", false, false},  // '*' never crosses '/'
      {"src/*.c", "x/src/a.c", false, false},  // anchored by its slash
      {"**/gen", "gen", true, true},
      {"**/gen", "a/b/gen", true, true},
      {"a/**/b", "a/b", true, true},
      {"a/**/b", "a/x/y/b", true, true},
      {"a/**/b", "a/x/y/c", true, false},
      {"a/**", "a/x", false, true},
      {"a/**", "a/x/y", false, true},
      {"a/**", "a", true, false},           // what is inside, not a itself
      {"?.c", "a.c", false, true},
      {"?.c", "ab.c", false, false},
      {"?.c", "\xC3\xA9.c", false, true},   // one character, two bytes
      {"[ab].c", "b.c", false, true},
      {"[ab].c", "c.c", false, false},
      {"[!ab].c", "c.c", false, true},
      {"[^ab].c", "a.c", false, false},
      {"[a-c]x", "bx", false, true},
      {"[]]", "]", false, true},
      {"[", "[", false, true},              // no set: a plain '['
      {"\\*.c", "*.c", false, true},
      {"\\*.c", "a.c", false, false},
      {"\\!x", "!x", false, true},
      {"\\#x", "#x", false, true},
      {"a*b*c", "aXbYbZc", false, true},
      {"a*b*c", "aXbYbZ", false, false},
      {"*", ".hidden", false, true},
      {"trailing   ", "trailing", false, true},
      {"space\\ ", "space ", false, true},
      {"crlf\r", "crlf", false, true},
  };
  for (const Case& c : cases) {
    const std::optional<IgnorePattern> p = IgnorePattern::Parse(c.pattern);
    ASSERT_TRUE(p.has_value()) << c.pattern;
    const std::vector<std::string_view> parts = Parts(c.path);
    EXPECT_EQ(p->Matches(parts, c.folder), c.matches) << "'" << c.pattern << "' on " << c.path;
  }
  for (const char* none : {"", "# comment", "   ", "!", "/"}) EXPECT_FALSE(IgnorePattern::Parse(none)) << none;
  EXPECT_TRUE(IgnorePattern::Parse("!keep.c")->Negated());
}

// Many stars on a long name that cannot match: linear in the name for each
// star, no backtracking blow-up.
TEST(IgnorePattern, ManyStarsStayFast) {
  const std::string name(100000, 'a');
  EXPECT_FALSE(cli::MatchPart("*a*a*a*a*a*a*a*a*a*a*b", name));
  std::vector<std::string> long_path(2000, "a");
  std::vector<std::string_view> parts(long_path.begin(), long_path.end());
  EXPECT_FALSE(IgnorePattern::Parse("**/a/**/a/**/a/**/b")->Matches(parts, false));
}

// The names that a walk takes: every file holds a comment, so --check names
// them all.
std::set<std::string> Walked(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"delete", "--check", "-0", "-r"};
  all.insert(all.end(), args.begin(), args.end());
  const RunResult r = RunKelvorat(folder, all);
  EXPECT_LE(r.status, 1) << r.err;
  std::set<std::string> names;
  std::size_t at = 0;
  for (std::size_t end; (end = r.out.find('\0', at)) != std::string::npos; at = end + 1) {
    std::string name = r.out.substr(at, end - at);
    if (name.rfind("./", 0) == 0) name.erase(0, 2);
    names.insert(name);
  }
  return names;
}

// The untracked files git does not ignore, under `under`.
std::set<std::string> GitTakes(const std::string& folder, const std::string& under) {
  const int status = Shell(folder, "git ls-files --others --exclude-standard -z -- '" + under + "' > ../git.out");
  EXPECT_EQ(status, 0);
  const std::string out = ReadBytes(folder + "/../git.out");
  std::set<std::string> names;
  std::size_t at = 0;
  for (std::size_t end; (end = out.find('\0', at)) != std::string::npos; at = end + 1) {
    const std::string name = out.substr(at, end - at);
    // The ignore files themselves are no source files.
    if (name != ".gitignore" && !name.ends_with("/.gitignore")) names.insert(name);
  }
  return names;
}

// Git's own home and configuration for the test, so that the machine's do not
// count.
class GitHome {
 public:
  explicit GitHome(const std::string& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "GIT_CONFIG_NOSYSTEM"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  }
  ~GitHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string RandomPattern(std::mt19937& rng) {
  static const char* const kNames[] = {"a", "b", "ab", "x.c", "y.c", "a.c", "sub"};
  static const char* const kGlobs[] = {"*.c", "?.c", "[ax].c", "[!a]*.c", "*", "a*", "*b", "\\x.c", "x.[c]"};
  std::string p;
  const auto shape = rng() % 9;
  const auto name = [&] { return std::string(rng() % 2 ? kNames[rng() % 7] : kGlobs[rng() % 9]); };
  switch (shape) {
    case 0: p = name(); break;
    case 1: p = "/" + name(); break;
    case 2: p = name() + "/" + name(); break;
    case 3: p = "**/" + name(); break;
    case 4: p = name() + "/**"; break;
    case 5: p = name() + "/**/" + name(); break;
    case 6: p = name() + "/"; break;
    case 7: p = "# " + name(); break;
    default: p = name() + "/" + name() + "/"; break;
  }
  if (rng() % 4 == 0) p = "!" + p;
  if (rng() % 8 == 0) p += "  ";
  return p;
}

// Random trees with random .gitignore files at every level, .git/info/exclude
// and a global excludes file: the walk takes exactly the files that git
// lists as untracked and not ignored, from the top and from a subfolder.
TEST(IgnoreFiles, TakeWhatGitTakes) {
  ASSERT_EQ(Shell("/", "command -v git >/dev/null"), 0) << "git is not installed (./setup installs it)";
  static const char* const kFolders[] = {"", "a/", "b/", "sub/", "a/b/", "a/sub/", "sub/a/", "a/b/sub/"};
  static const char* const kFiles[] = {"x.c", "y.c", "a.c", "ab.c", "x.h", "b.c"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    const GitHome home(dir / "home");
    const std::string repo = dir / "repo";
    for (const char* folder : kFolders) {
      for (const char* file : kFiles) {
        if (rng() % 3 != 0) WriteBytes(repo + "/" + folder + file, "int a; // c\n");
      }
      if (rng() % 2 == 0) {
        std::string ignore;
        for (auto k = rng() % 5; k > 0; --k) ignore += RandomPattern(rng) + "\n";
        WriteBytes(repo + "/" + folder + ".gitignore", ignore);
      }
    }
    ASSERT_EQ(Shell(repo, "git init -q ."), 0);
    if (rng() % 2 == 0) WriteBytes(repo + "/.git/info/exclude", RandomPattern(rng) + "\n");
    if (rng() % 2 == 0) {
      WriteBytes(dir / "home/.gitconfig", "[core]\n\texcludesFile = ~/global-ignore\n");
      WriteBytes(dir / "home/global-ignore", RandomPattern(rng) + "\n");
    }
    std::string patterns;
    Shell(repo, "cat $(find . -name .gitignore) .git/info/exclude ../home/global-ignore 2>/dev/null > ../patterns");
    patterns = ReadBytes(dir / "patterns");
    EXPECT_EQ(Walked(repo, {"."}), GitTakes(repo, ".")) << "patterns:\n" << patterns;
    // A folder named is walked even when ignored (git lists nothing in it).
    if (std::filesystem::exists(repo + "/a") && Shell(repo, "git check-ignore -q a") == 1) {
      EXPECT_EQ(Walked(repo, {"a"}), GitTakes(repo, "a")) << "patterns:\n" << patterns;
    }
  }
}

TEST(IgnoreFiles, OptionsAndOtherFiles) {
  TempDir dir;
  const GitHome home(dir / "home");
  for (const std::string f : {"src/a.c", "src/b.c", "src/gen/g.c", "src/keep.py", "third_party/t.c", "notes/n.c", "x.py"}) {
    WriteBytes(dir / f, f.ends_with(".py") ? "x = 1  # c\n" : "int a; // c\n");
  }
  WriteBytes(dir / ".gitignore", "gen/\n*.py\n!keep.py\n");
  WriteBytes(dir / "notes/.ignore", "n.c\n");
  using Set = std::set<std::string>;
  // Outside a work tree only .ignore counts.
  EXPECT_EQ(Walked(dir.Path(), {"."}), (Set{"src/a.c", "src/b.c", "src/gen/g.c", "src/keep.py", "third_party/t.c", "x.py"}));
  ASSERT_EQ(Shell(dir.Path(), "git init -q ."), 0);
  EXPECT_EQ(Walked(dir.Path(), {"."}), (Set{"src/a.c", "src/b.c", "src/keep.py", "third_party/t.c"}));
  // From a subfolder, the .gitignore above it still counts.
  EXPECT_EQ(Walked(dir.Path(), {"src"}), (Set{"src/a.c", "src/b.c", "src/keep.py"}));
  EXPECT_EQ(Walked(dir.Path(), {"--no-ignore", "."}),
            (Set{"src/a.c", "src/b.c", "src/gen/g.c", "src/keep.py", "third_party/t.c", "notes/n.c", "x.py"}));
  // Globs: relative to the walked folder; '!' passes folders by; the last decides.
  EXPECT_EQ(Walked(dir.Path(), {"-g", "*.c", "-g", "!third_party", "."}), (Set{"src/a.c", "src/b.c"}));
  EXPECT_EQ(Walked(dir.Path(), {"--glob=src/*.c", "."}), (Set{"src/a.c", "src/b.c"}));
  // A glob that takes means only what a glob takes; the later one decides.
  EXPECT_EQ(Walked(dir.Path(), {"--no-ignore", "-g", "!*.py", "-g", "keep.py", "."}), (Set{"src/keep.py"}));
  EXPECT_EQ(Walked(dir.Path(), {"--no-ignore", "-g", "*.py", "-g", "!keep.py", "."}), (Set{"x.py"}));
  EXPECT_EQ(Walked(dir.Path(), {"-g", "a.c", "src"}), (Set{"src/a.c"}));
  // --lang walks that language's files alone.
  EXPECT_EQ(Walked(dir.Path(), {"--lang", "python", "."}), (Set{"src/keep.py"}));
  // A file named is taken, ignored or not.
  const RunResult named = RunKelvorat(dir.Path(), {"delete", "--check", "x.py"});
  EXPECT_EQ(named.out, "x.py\n");
}

// An ignore file that cannot be read is an error; the walk goes on.
TEST(IgnoreFiles, UnreadableIgnoreFileIsReported) {
  TempDir dir;
  const GitHome home(dir / "home");
  WriteBytes(dir / "a.c", "int a; // c\n");
  WriteBytes(dir / "sub/b.c", "int b; // c\n");
  std::filesystem::create_directory(dir / "sub/.ignore");  // a folder: no file to read
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "--check", "-r", "."});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("./sub/.ignore: cannot read the ignore file"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "./a.c\n./sub/b.c\n");
}

TEST(IgnoreFiles, UsageErrors) {
  TempDir dir;
  WriteBytes(dir / "a.c", "int a;\n");
  const std::vector<UsageErrorCase> cases = {
      {{"delete", "--no-ignore", "a.c"}, "--no-ignore goes with -r"},
      {{"delete", "-g", "*.c", "a.c"}, "--glob goes with -r"},
      {{"delete", "-r", "--glob"}, "needs a glob"},
  };
  EXPECT_EQ(UsageErrorFailures(dir.Path(), cases), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvorat::testing
