/*
 * Decides which walked paths are skipped, from --glob patterns and, when ignore files are used,
 * from git-style ignore files. The constructor climbs from the walked folder to the nearest one
 * holding .git and notes the path down from there. It then reads the global excludes, info/exclude
 * and the ignore files above the walked folder. During the walk Enter and Leave must pair: Enter
 * stacks a folder's name and its ignore files, and Leave drops them. Ignored checks the stacked
 * lists newest first, then the globs.
 */
#include "cli/IgnoreRules.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <span>

#include "cli/FileIo.h"

namespace kelvorat::cli {
namespace {

using platform::FileStatus;
using platform::FileType;
using platform::Files;
using platform::OpenMode;

// The folders a work tree may be above the walked one, at most.
constexpr int kMaxLevels = 256;

// A small file, whole; ENOENT when there is none.
int ReadFile(int folder, const std::string& name, std::string& text) {
  // A non-regular file, such as a folder of that name, answers EINVAL, and a read failure without
  // an errno becomes EIO; text is set only on success.
  int fd = -1;
  if (const int e = Files().OpenAt(folder, name, OpenMode::ReadNoWait, 0, fd)) return e;
  FileStatus st;
  int e = Files().Status(fd, st);
  if (e == 0 && st.type != FileType::Regular) e = EINVAL;
  Bytes bytes;
  if (e == 0) {
    const Failure f = ReadOpenFile(fd, st, bytes);
    e = f ? (f.Error() != 0 ? f.Error() : EIO) : 0;
  }
  Files().Close(fd);
  if (e == 0) text.assign(bytes.View());
  return e;
}

std::vector<IgnorePattern> Patterns(std::string_view text) {
  std::vector<IgnorePattern> patterns;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (auto p = IgnorePattern::Parse(text.substr(0, end))) patterns.push_back(std::move(*p));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return patterns;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The user's git configuration folder: $XDG_CONFIG_HOME/git, else
// ~/.config/git.
std::string ConfigFolder() {
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/git";
  const std::string home = Environment("HOME");
  return home.empty() ? "" : home + "/.config/git";
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trimmed(std::string_view s) {
  const std::size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = s.find_last_not_of(" \t\r");
  return std::string(s.substr(begin, end - begin + 1));
}

// core.excludesFile in a git configuration file's text, if it sets it.
void ExcludesFileIn(std::string_view text, std::string& value) {
  // Only a [core] section counts, in any case and not with a subsection such as [core "x"], and a
  // key may follow the header on its line. The key matches in any case, one pair of enclosing
  // quotes is removed, and each match overwrites value, so the last one wins.
  bool inCore = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      inCore = close != std::string::npos && Lower(Trimmed(std::string_view(line).substr(1, close - 1))) == "core";
      line.erase(0, close == std::string::npos ? line.size() : close + 1);
      line = Trimmed(line);
      if (line.empty()) continue;
    }
    const std::size_t eq = line.find('=');
    if (!inCore || eq == std::string::npos || Lower(Trimmed(line.substr(0, eq))) != "excludesfile") continue;
    std::string v = Trimmed(line.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    value = v;
  }
}

}  // namespace

IgnoreRules::IgnoreRules(const WalkFilter& filter, int root, const std::string& path,
                         std::vector<std::pair<std::string, Failure>>& failures)
    : ignoreFiles_(filter.ignoreFiles) {
  // anyTaken_ records whether some glob takes files, which Ignored uses to drop files that no glob
  // names.
  for (const std::string& glob : filter.globs) {
    if (auto p = IgnorePattern::Parse(glob)) {
      anyTaken_ = anyTaken_ || !p->Negated();
      globs_.push_back(std::move(*p));
    }
  }
  if (!ignoreFiles_) return;
  // Up from the walked folder to the top of its work tree, on one file
  // system, noting each folder's name in the one above it.
  std::vector<std::string> names;  // names[k]: the name of the folder k levels above the walked one, itself first
  int here = -1;
  if (Files().OpenAt(root, ".", OpenMode::Folder, 0, here) != 0) return;
  FileStatus hereStatus;
  bool found = false;
  // The climb stops after 256 levels, at the file-system root (".." is the same folder), on
  // another device, or when the folder's name is not found above; without .git seen, the walk is
  // outside a work tree. .git may be of any type and is not followed.
  for (int level = 0; level < kMaxLevels && Files().Status(here, hereStatus) == 0; ++level) {
    FileStatus git;
    if (Files().StatusAt(here, ".git", false, git) == 0) {
      found = true;
      break;
    }
    int up = -1;
    FileStatus upStatus;
    if (Files().OpenAt(here, "..", OpenMode::Folder, 0, up) != 0) break;
    if (Files().Status(up, upStatus) != 0 || platform::SameFile(upStatus, hereStatus) ||
        upStatus.device != hereStatus.device) {
      Files().Close(up);
      break;
    }
    // The name of this folder in the one above.
    std::vector<platform::FolderEntry> entries;
    std::string name;
    // The name is found by matching each folder or Other entry of the parent by identity, links
    // not followed.
    if (Files().ListFolder(up, entries) == 0) {
      for (const platform::FolderEntry& e : entries) {
        if (e.type != FileType::Directory && e.type != FileType::Other) continue;
        FileStatus st;
        if (Files().StatusAt(up, e.name, false, st) == 0 && platform::SameFile(st, hereStatus)) {
          name = e.name;
          break;
        }
      }
    }
    Files().Close(here);
    here = up;
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  // parts_ becomes the path from the top down to the walked folder, so names {"src", "lib"} give
  // lib/src, and rootDepth_ marks where walked paths begin. Global excludes get depth 0 and match
  // from the top.
  if (found) {
    inWorkTree_ = true;
    parts_.assign(names.rbegin(), names.rend());
    rootDepth_ = parts_.size();
    const std::string excludes = GlobalExcludes(here);
    if (!excludes.empty()) ReadPath(excludes, 0);
    // .git is a folder, or a file naming one (a linked work tree, a submodule).
    std::string gitFile;
    std::string info = ".git/info/exclude";
    // A .git file starting "gitdir:" points info/exclude at the named folder, which is opened
    // relative to the top.
    if (ReadFile(here, ".git", gitFile) == 0 && gitFile.rfind("gitdir:", 0) == 0) {
      info = Trimmed(std::string_view(gitFile).substr(7)) + "/info/exclude";
    }
    Read(here, info, path + "/.git/info/exclude", 0, failures);
    // The ignore files of the folders from the top down to the walked one.
    std::string shown = path;
    // shown gains "/.." per level and loses one per step down: walking "x" two levels below the
    // top starts at "x/../..". Files are read from the top down to the folder just above the
    // walked one, each with its depth.
    for (std::size_t k = 0; k < names.size(); ++k) shown += "/..";
    int folder = here;
    for (std::size_t depth = 0; depth < names.size(); ++depth) {
      Read(folder, ".gitignore", shown + "/.gitignore", depth, failures);
      Read(folder, ".ignore", shown + "/.ignore", depth, failures);
      int down = -1;
      if (Files().OpenAt(folder, names[names.size() - 1 - depth], OpenMode::FolderNoLink, 0, down) != 0) break;
      if (folder != here) Files().Close(folder);
      folder = down;
      shown.resize(shown.size() - 3);
    }
    if (folder != here) Files().Close(folder);
  }
  Files().Close(here);
}

void IgnoreRules::Read(int folder, const std::string& name, const std::string& shownPath, std::size_t depth,
                       std::vector<std::pair<std::string, Failure>>& failures) {
  std::string text;
  const int e = ReadFile(folder, name, text);
  // A missing file, or a path through a non-folder, is no failure; any other error is reported
  // under the shown path.
  if (e == ENOENT || e == ENOTDIR) return;
  if (e != 0) {
    failures.emplace_back(shownPath, Failure("cannot read the ignore file", e));
    return;
  }
  std::vector<IgnorePattern> patterns = Patterns(text);
  if (!patterns.empty()) lists_.push_back({std::move(patterns), depth});
}

void IgnoreRules::ReadPath(const std::string& path, std::size_t depth) {
  // Git itself passes over a global excludes file it cannot read.
  std::string text;
  if (ReadFile(platform::kWorkingFolder, path, text) != 0) return;
  std::vector<IgnorePattern> patterns = Patterns(text);
  if (!patterns.empty()) lists_.push_back({std::move(patterns), depth});
}

// A config file that cannot be read, or sets no core.excludesFile, leaves the value as it was.
// When unset, the value defaults to ignore in the configuration folder, and "~/" expands with
// $HOME or gives nothing without it.
std::string IgnoreRules::GlobalExcludes(int top) const {
  std::string value;
  const std::string folder = ConfigFolder();
  const std::string home = Environment("HOME");
  std::string text;
  // Later files win: the user's two, then the work tree's own.
  if (!folder.empty() && ReadFile(platform::kWorkingFolder, folder + "/config", text) == 0) ExcludesFileIn(text, value);
  if (!home.empty() && ReadFile(platform::kWorkingFolder, home + "/.gitconfig", text) == 0) ExcludesFileIn(text, value);
  if (ReadFile(top, ".git/config", text) == 0) ExcludesFileIn(text, value);
  if (value.empty()) return folder.empty() ? "" : folder + "/ignore";
  if (value.rfind("~/", 0) == 0) return home.empty() ? "" : home + value.substr(1);
  return value;
}

void IgnoreRules::Enter(int folder, const std::string& path, std::string_view name,
                        const std::vector<platform::FolderEntry>& entries,
                        std::vector<std::pair<std::string, Failure>>& failures) {
  // marks_ records the list count before this folder so that Leave drops exactly what it adds; its
  // files get depth parts_.size(), after its own name, so their patterns see paths relative to it.
  marks_.push_back(lists_.size());
  if (!name.empty()) parts_.emplace_back(name);
  if (!ignoreFiles_) return;
  const auto has = [&](std::string_view file) {
    return std::any_of(entries.begin(), entries.end(), [&](const platform::FolderEntry& e) { return e.name == file; });
  };
  const std::string at = path.empty() || path.back() == '/' ? path : path + "/";
  // .gitignore counts only inside a work tree, while .ignore is read anywhere, each only when the
  // listing shows it.
  if (inWorkTree_ && has(".gitignore")) Read(folder, ".gitignore", at + ".gitignore", parts_.size(), failures);
  if (has(".ignore")) Read(folder, ".ignore", at + ".ignore", parts_.size(), failures);
}

void IgnoreRules::Leave() {
  lists_.resize(marks_.back());
  marks_.pop_back();
  // The parts from the top to the walked folder are never popped.
  if (parts_.size() > rootDepth_) parts_.pop_back();
}

// Lists are checked deepest first and each from its last line, on the path relative to its folder.
// A match without '!' ignores at once, while a '!' match ends only the ignore-file search. Globs
// then see the path relative to the walked folder, and the last match decides: a '!' glob ignores,
// a plain one keeps. When no glob matches, files are dropped if some glob takes files, and folders
// are kept. With --glob '*.c', a.c is kept, b.h dropped and folder src kept.
bool IgnoreRules::Ignored(std::string_view name, bool folder) const {
  path_.assign(parts_.begin(), parts_.end());
  path_.push_back(name);
  const std::span<const std::string_view> path(path_);
  // The first match decides: a '!' line takes the path back whatever the
  // files read before it say.
  bool decided = false;
  for (auto list = lists_.rbegin(); list != lists_.rend() && !decided; ++list) {
    const auto parts = path.subspan(list->depth);
    for (auto p = list->patterns.rbegin(); p != list->patterns.rend(); ++p) {
      if (p->Matches(parts, folder)) {
        if (!p->Negated()) return true;
        decided = true;
        break;
      }
    }
  }
  const auto parts = path.subspan(rootDepth_);
  for (auto g = globs_.rbegin(); g != globs_.rend(); ++g) {
    if (g->Matches(parts, folder)) return g->Negated();
  }
  return !folder && anyTaken_;
}

}  // namespace kelvorat::cli
