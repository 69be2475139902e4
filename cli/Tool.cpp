#include "cli/Tool.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>

#include "cli/CommentRecords.h"
#include "cli/Completions.h"
#include "cli/Destination.h"
#include "cli/FileIo.h"
#include "cli/Jobs.h"
#include "cli/Options.h"
#include "cli/Source.h"
#include "cli/Transform.h"
#include "cli/Walk.h"
#include "encodings/Utf8.h"
#include "engine/Catalogue.h"
#include "platform/FileSystem.h"
#include "resources/Version.h"

namespace kelvorat::cli {
namespace {


class Runner {
 public:
  Runner(const Options& o, const ToolStreams& s) : o_(o), s_(s) {}

  // With `stream`, the result goes there rather than into r.output.
  void Process(const FileTask& task, Result& r, int stream = -1) const {
    try {
      ProcessOrThrow(task, r, stream);
    } catch (const std::bad_alloc&) {
      r.output.clear();
      r.output.shrink_to_fit();
      r.failure = Failure("out of memory");
    } catch (const std::exception& e) {
      r.output.clear();
      r.failure = Failure(e.what());
    }
  }

 private:
  // One pipeline: the source gives bytes, the transform runs once, the
  // destination takes the result.
  void ProcessOrThrow(const FileTask& task, Result& r, int stream) const {
    if (task.error || !task.note.empty()) {
      r.failure = task.error;
      r.note = task.note;
      return;
    }
    std::optional<Language> language = task.language;
    if (!language) {
      language = LanguageOfScript(task);
      // With --lang, a walk takes the scripts of that language alone.
      if (language && task.script && o_.language && !(*language == *o_.language)) return;
    }
    if (!language) {
      // A file found with no extension and no "#!" line is not source code.
      if (!task.script) r.failure = Failure("unknown extension: name the language with --lang");
      return;
    }
    const bool colors = o_.color == Color::Always || (o_.color == Color::Auto && s_.outIsTerminal);
    const std::unique_ptr<Destination> destination = MakeDestination(o_, task, stream, r, folders_, colors);
    Input input;
    const bool textOnly = o_.encoding != Encoding::Utf16LE && o_.encoding != Encoding::Utf16BE;
    r.failure = ReadInput(task, s_.in, textOnly,
                          [&](const platform::FileStatus& st) { return destination->Admit(st); }, input, r.note);
    if (r.failure || !r.note.empty()) return;
    r.bytes = input.bytes.Size();
    TextForm form;
    std::string reason;
    if (!encodings::DetectForm(input.bytes.View(), o_.encoding, form, reason)) {
      r.failure = Failure(reason);
      return;
    }
    const ScanKind kind = o_.action == Action::Delete ? ScanKind::Delete : ScanKind::Extract;
    ByteSink& sink = destination->Sink(input.bytes.View());
    // The options that keep comments or lay out the result stand between
    // the scan and the destination.
    std::optional<DeletionLayout> layout;
    if (kind == ScanKind::Delete && o_.layout.Any()) {
      layout.emplace(o_.layout, *language, form.encoding, input.bytes.View(), sink);
    }
    // Comments as data: records in place of the extraction's text.
    std::optional<CommentRecords> records;
    if (kind == ScanKind::Extract && o_.format != Format::Text) {
      const RecordFormat format = o_.format == Format::Json ? RecordFormat::Json : RecordFormat::Tsv;
      // The header of the one file of -o goes into it.
      if (format == RecordFormat::Tsv && !o_.output.empty() && o_.output != "-") {
        sink.Put(CommentRecords::TsvHeader().data(), CommentRecords::TsvHeader().size());
      }
      records.emplace(format, task.path, *language, form.encoding, input.bytes.View(), sink);
    }
    ByteSink& into = layout ? static_cast<ByteSink&>(*layout) : records ? *records : sink;
    TransformBytes(input.bytes.View(), form, *language, kind, into, input.bytes.Scratch());
    if (layout) layout->Finish();
    r.failure = destination->Finish(input);
  }

  const Options& o_;
  const ToolStreams& s_;
  mutable FolderChecks folders_;
};

// The progress line: files done of total, megabytes, rate. Drawn at most ten
// times a second, erased at the end.
class Progress {
 public:
  Progress(int fd, bool on, std::size_t total) : fd_(fd), on_(on), total_(total) {}

  // Any thread, as each file is done.
  void Finished(std::size_t bytes) {
    files_.fetch_add(1, std::memory_order_relaxed);
    bytes_.fetch_add(bytes, std::memory_order_relaxed);
  }
  // One thread at a time.
  void Draw(bool force) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double mb = static_cast<double>(bytes_.load(std::memory_order_relaxed)) / 1e6;
    char line[128];
    std::snprintf(line, sizeof line, "\r\033[K%zu of %zu files, %.1f MB, %.1f MB/s",
                  files_.load(std::memory_order_relaxed), total_, mb,
                  seconds > 0 ? mb / seconds : 0.0);
    WriteAll(fd_, line);
    shown_ = true;
  }
  // Erases the line, before a message or at the end.
  void Erase() {
    if (shown_) WriteAll(fd_, "\r\033[K");
    shown_ = false;
  }

 private:
  int fd_;
  bool on_;
  std::size_t total_;
  std::atomic<std::size_t> files_{0};
  std::atomic<std::size_t> bytes_{0};
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_ = start_;
};

void Say(const ToolStreams& s, const std::string& text) { WriteAll(s.err, text); }

int Transform(const Options& o, const ToolStreams& s) {
  std::vector<FileTask> tasks = ListTasks(o.paths, o.recursive, o.language, o.filter);
  std::vector<Result> results(tasks.size());
  const Runner runner(o, s);
  Progress progress(s.err, s.errIsTerminal && tasks.size() > 4, tasks.size());
  int status = 0;
  const unsigned threads = o.jobs != 0 ? o.jobs : (s.cores != 0 ? s.cores : 1);
  // One result for standard output goes there as it is made; a diff is
  // made whole first.
  const bool toStdout = !o.inPlace && !o.check && (o.output.empty() || o.output == "-");
  const int stream = tasks.size() == 1 && toStdout && !o.diff ? s.out : -1;
  bool anyChanged = false;
  if (o.format == Format::Tsv && toStdout && (o.output.empty() || o.output == "-")) {
    if (const Failure failure = WriteAll(s.out, CommentRecords::TsvHeader())) {
      Say(s, "kelvorat: <stdout>: " + failure.Text() + "\n");
      return 1;
    }
  }
  RunOrdered(
      tasks.size(), threads, 8 * static_cast<std::size_t>(threads),
      [&](std::size_t i) {
        runner.Process(tasks[i], results[i], stream);
        progress.Finished(results[i].bytes);
      },
      [&](std::size_t i) {
        Result& r = results[i];
        const std::string name = tasks[i].path == "-" ? "<stdin>" : tasks[i].path;
        if (r.failure) {
          progress.Erase();
          Say(s, "kelvorat: " + name + ": " + r.failure.Text() + "\n");
          status = 1;
        } else if (!r.note.empty()) {
          progress.Erase();
          Say(s, "kelvorat: " + name + ": " + r.note + "\n");
        } else if ((o.dryRun || o.check) && r.changed) {
          anyChanged = true;
          if (const Failure failure = WriteAll(s.out, tasks[i].path + (o.nullEnds ? '\0' : '\n'))) {
            progress.Erase();
            Say(s, "kelvorat: <stdout>: " + failure.Text() + "\n");
            status = 1;
          }
        } else if (!r.output.empty()) {
          if (const Failure failure = WriteAll(s.out, r.output)) {
            progress.Erase();
            Say(s, "kelvorat: <stdout>: " + failure.Text() + "\n");
            status = 1;
          }
        }
        progress.Draw(false);
        r = Result{};
        // Its folder is closed once no other file needs it.
        tasks[i].folder.reset();
      },
      // Results that wait for their turn are messages only, unless they go
      // to standard output.
      !toStdout);
  progress.Erase();
  // --check answers whether any file would change.
  if (o.check && anyChanged) status = 1;
  return status;
}

int ListCommands(const ToolStreams& s) {
  std::string out = "id  action   language     menu label\n";
  for (const CatalogueCommand& c : Catalogue()) {
    char line[64];
    std::snprintf(line, sizeof line, "%2d  %-7s  %-11s  ", c.Id,
                  c.Scan == ScanKind::Delete ? "delete" : "extract",
                  std::string(c.Title).c_str());
    out += line;
    out += encodings::EncodeUtf8(c.MenuLabel);
    out += '\n';
  }
  return WriteAll(s.out, out) ? 1 : 0;
}

int RunOrThrow(const std::vector<std::string>& args, const ToolStreams& s) {
  const ParseResult parsed = ParseArguments(args);
  if (!parsed.error.empty()) {
    Say(s, "kelvorat: " + parsed.error + "\n" + UsageText());
    return 2;
  }
  const Options& o = parsed.options;
  switch (o.action) {
    case Action::Help:
      return WriteAll(s.out, HelpText()) ? 1 : 0;
    case Action::Version:
      return WriteAll(s.out, "kelvorat " KELVORAT_VERSION_TEXT "\n") ? 1 : 0;
    case Action::List:
      return ListCommands(s);
    case Action::Completions:
      return WriteAll(s.out, CompletionScript(o.shell)) ? 1 : 0;
    case Action::Delete:
    case Action::Extract:
      return Transform(o, s);
  }
  return 2;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, const ToolStreams& streams) {
  try {
    return RunOrThrow(args, streams);
  } catch (const std::bad_alloc&) {
    Say(streams, "kelvorat: out of memory\n");
  } catch (const std::exception& e) {
    Say(streams, std::string("kelvorat: ") + e.what() + "\n");
  } catch (...) {
    Say(streams, "kelvorat: unexpected failure\n");
  }
  return 1;
}

}  // namespace kelvorat::cli
