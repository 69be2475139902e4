/*
 * Turns the command line's paths into the ordered list of file tasks the tool processes. A plain
 * path and "-" become one task each, while a folder given with -r is walked depth first, its
 * entries sorted by name, with ignore rules entered and left around each folder's listing. Files
 * in a walk are picked by their extension or, when the name has no dot, kept as possible scripts.
 * Failures become tasks that carry the error, so the walk goes on past them. Each task found in a
 * walk shares its folder's open handle and keeps its name relative to that folder.
 */
#include "cli/Walk.h"

#include <algorithm>

#include "engine/LanguageRegistry.h"
#include "platform/FileSystem.h"

namespace kelvorat::cli {
namespace {

using platform::FileType;
using platform::Files;

// Adds a separator only when the folder lacks one: "src" and "src/" joined with "a.c" both give
// "src/a.c".
std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
  return folder + "/" + name;
}

FileTask Failed(std::string path, Failure failure) {
  FileTask t;
  t.path = std::move(path);
  t.error = std::move(failure);
  return t;
}

// Declared ahead because Walk and WalkEntries call each other, one folder level per call.
void WalkEntries(const Folder& folder, std::optional<Language> language, IgnoreRules& rules,
                 std::vector<platform::FolderEntry>& entries, std::vector<FileTask>& out);

void Walk(const Folder& folder, std::string_view folderName, std::optional<Language> language, IgnoreRules& rules,
          std::vector<FileTask>& out) {
  std::vector<platform::FolderEntry> entries;
  if (const int e = Files().ListFolder(folder->Fd(), entries)) {
    out.push_back(Failed(folder->Path(), Failure("cannot list the folder", e)));
    return;
  }
  // An empty folder returns before Enter, so no Leave is owed for it.
  if (entries.empty()) return;
  // A folder that may be listed but not searched: its files cannot be opened.
  if (const int e = Files().CheckAccessAt(folder->Fd(), ".", platform::Access::Search)) {
    out.push_back(Failed(folder->Path(), Failure("cannot search the folder", e)));
    return;
  }
  // Enter and Leave must pair around WalkEntries; problems Enter reports become failed tasks ahead
  // of the folder's own files.
  std::vector<std::pair<std::string, Failure>> failures;
  rules.Enter(folder->Fd(), folder->Path(), folderName, entries, failures);
  for (auto& [path, failure] : failures) out.push_back(Failed(path, std::move(failure)));
  WalkEntries(folder, language, rules, entries, out);
  rules.Leave();
}

void WalkEntries(const Folder& folder, std::optional<Language> language, IgnoreRules& rules,
                 std::vector<platform::FolderEntry>& entries, std::vector<FileTask>& out) {
  // Sorting by name in byte order gives the same task order on every run, whatever order the
  // system lists entries in.
  std::sort(entries.begin(), entries.end(),
            [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
  for (platform::FolderEntry& entry : entries) {
    const std::string path = Join(folder->Path(), entry.name);
    // When the listing gives no usable type, the entry's status is read without following a link.
    if (entry.type == FileType::Other) {
      platform::FileStatus st;
      if (const int e = Files().StatusAt(folder->Fd(), entry.name, false, st)) {
        out.push_back(Failed(path, Failure("cannot read the file's status", e)));
        continue;
      }
      entry.type = st.type;
    }
    switch (entry.type) {
      case FileType::Directory: {
        // Folders whose names start with a dot are skipped.
        if (entry.name[0] == '.') break;  // hidden
        if (rules.Ignored(entry.name, true)) break;
        int fd = -1;
        if (const int e = Files().OpenAt(folder->Fd(), entry.name, platform::OpenMode::FolderNoLink, 0, fd)) {
          if (e != ELOOP) out.push_back(Failed(path, Failure("cannot open the folder", e)));
          break;  // ELOOP: replaced by a link meanwhile, which is not followed
        }
        // Each subfolder gets its own handle, kept open while any task found in it holds the
        // shared pointer.
        Walk(std::make_shared<const FolderHandle>(fd, path), entry.name, language, rules, out);
        break;
      }
      case FileType::Regular: {
        const std::optional<Language> known = LanguageForFileName(entry.name);
        // A name without a dot may be a script: its "#!" line tells.
        const bool script = !known && entry.name.find('.') == std::string::npos;
        // With --lang, files of another known language are dropped, but scripts are kept for the
        // runner to judge by their "#!" line.
        if (language && known && *known != *language) break;
        if ((known || script) && !rules.Ignored(entry.name, false)) {
          FileTask t;
          t.path = path;
          t.folder = folder;
          t.name = std::move(entry.name);
          t.language = known;
          t.found = true;
          t.script = script;
          out.push_back(std::move(t));
        }
        break;
      }
      // Links met in a walk are skipped, not followed.
      case FileType::SymbolicLink:
        break;
      // Any other type of file yields a note rather than an error, and only when its name has a
      // known language and is not ignored.
      default:
        if (LanguageForFileName(entry.name) && !rules.Ignored(entry.name, false)) {
          FileTask t;
          t.path = path;
          t.note = std::string("skipped: ") + platform::FileTypeText(entry.type) + ", not a regular file";
          out.push_back(std::move(t));
        }
        break;
    }
  }
}

}  // namespace

std::vector<FileTask> ListTasks(const std::vector<std::string>& paths, bool recursive,
                                std::optional<Language> language, const WalkFilter& filter) {
  static const std::vector<std::string> kStandardInput{"-"};
  std::vector<FileTask> tasks;
  // No paths at all means standard input, written "-".
  for (const std::string& path : paths.empty() ? kStandardInput : paths) {
    FileTask t;
    t.path = path;
    t.name = path;
    t.language = language;
    if (path == "-") {
      tasks.push_back(std::move(t));
      continue;
    }
    platform::FileStatus status;
    // Paths given on the command line have links followed, unlike entries found in a walk.
    if (const int e = Files().PathStatus(path, true, status)) {
      // The failure carries only the system error, with no text of its own.
      t.error = Failure("", e);
      tasks.push_back(std::move(t));
      continue;
    }
    if (status.type == FileType::Directory) {
      if (!recursive) {
        t.error = Failure("is a folder (use -r to process the files in it)");
        tasks.push_back(std::move(t));
        continue;
      }
      int fd = -1;
      if (const int e = Files().Open(path, platform::OpenMode::Folder, 0, fd)) {
        t.error = Failure("cannot open the folder", e);
        tasks.push_back(std::move(t));
        continue;
      }
      const Folder folder = std::make_shared<const FolderHandle>(fd, path);
      std::vector<std::pair<std::string, Failure>> failures;
      IgnoreRules rules(filter, folder->Fd(), path, failures);
      for (auto& [at, failure] : failures) tasks.push_back(Failed(at, std::move(failure)));
      Walk(folder, "", language, rules, tasks);
      continue;
    }
    // A forced language wins; otherwise the extension decides, and a file with none found is left
    // for the runner to handle.
    if (!language) t.language = LanguageForFileName(path);
    tasks.push_back(std::move(t));
  }
  return tasks;
}

}  // namespace kelvorat::cli
