#include "cli/Destination.h"

#include "cli/UnifiedDiff.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace kelvorat::cli {
namespace {

using platform::FileStatus;
using platform::FileType;
using platform::Files;

// The result written as it is made: the kept stretches are copied through
// a small buffer straight to the stream or file, so the result never sits in
// memory whole.
class StreamSink final : public ByteSink {
 public:
  StreamSink() : buffer_(new char[kSize]) {}
  void Use(int fd) { fd_ = fd; }

  void Put(const char* data, std::size_t size) override {
    if (failure_) return;
    if (used_ + size > kSize) {
      Flush();
      if (size >= kSize) {
        Write({data, size});
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
  }
  Failure Finish() {
    Flush();
    return failure_;
  }

 private:
  static constexpr std::size_t kSize = 1u << 20;
  void Flush() {
    if (used_ > 0) Write({buffer_.get(), used_});
    used_ = 0;
  }
  void Write(std::string_view data) {
    if (!failure_) failure_ = WriteAll(fd_, data);
  }

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  Failure failure_;
};

class StandardOutput final : public Destination {
 public:
  StandardOutput(int stream, Result& r) : stream_(stream), collect_(r.output) {
    if (stream >= 0) sink_.Use(stream);
  }
  Failure Admit(const FileStatus&) override { return {}; }
  ByteSink& Sink(std::string_view) override {
    if (stream_ >= 0) return sink_;
    return collect_;
  }
  Failure Finish(Input&) override {
    if (stream_ < 0) return {};
    Failure f = sink_.Finish();
    return f ? Failure("<stdout>: " + f.Doing(), f.Error()) : f;
  }

 private:
  int stream_;
  StreamSink sink_;
  StringSink collect_;
};

// The open folder of a path's file.
Failure OpenFolderOf(const std::string& path, Folder& folder) {
  const std::string at = FolderOf(path);
  int fd = -1;
  if (const int e = Files().Open(at, platform::OpenMode::Folder, 0, fd)) return Failure("cannot open the folder " + at, e);
  folder = std::make_shared<const FolderHandle>(fd, at);
  return {};
}

// -o: written as the shell's > writes, but a regular file in one step: a
// target the user may not write is refused, links are followed (a dangling
// one makes its target), a file with other hard links is written through its
// own inode so that they all see it, and a FIFO or device is written as it is.
class OutputFile final : public Destination {
 public:
  explicit OutputFile(const std::string& path) : path_(path) {}

  // Failures name the output file.
  Failure Admit(const FileStatus&) override { return Named(Open()); }
  ByteSink& Sink(std::string_view) override {
    if (overwrite_) return collect_;
    return sink_;
  }
  Failure Finish(Input&) override { return Named(Write()); }
  ~OutputFile() override {
    if (device_ >= 0) Files().Close(device_);
  }

 private:
  Failure Named(Failure f) const {
    if (!f) return f;
    return Failure("output " + path_ + (f.Doing().empty() ? "" : ": " + f.Doing()), f.Error());
  }

  Failure Open() {
    // A FIFO, device or the like is opened by its name, as the shell does:
    // /dev/stdout and /dev/fd/N reach the process's own streams that way.
    FileStatus followed;
    if (Files().PathStatus(path_, true, followed) == 0 && followed.type != FileType::Regular) {
      if (followed.type == FileType::Directory) return Failure("is a folder");
      if (const int e = Files().Open(path_, platform::OpenMode::Replace, 0666, device_)) {
        device_ = -1;
        return Failure("cannot open", e);
      }
      sink_.Use(device_);
      return {};
    }
    std::string target;
    if (Failure f = ResolveLinks(path_, target)) return f;
    if (Failure f = OpenFolderOf(target, folder_)) return f;
    name_ = NameOf(target);
    FileStatus st;
    const int e = Files().StatusAt(folder_->Fd(), name_, false, st);
    if (e == ENOENT) {
      if (const int w = Files().CheckAccessAt(folder_->Fd(), ".", platform::Access::Write)) {
        return Failure("cannot create the file", w);
      }
      if (Failure f = replacement_.Begin(folder_->Fd(), folder_->Path(), name_, std::nullopt)) return f;
      sink_.Use(replacement_.Fd());
      replacing_ = true;
      return {};
    }
    if (e != 0) return Failure("", e);
    if (st.type != FileType::Regular) return Failure("changed while it was being processed: left as it is");
    if (const int w = Files().CheckAccessAt(folder_->Fd(), name_, platform::Access::Write)) {
      return Failure("cannot write", w);
    }
    // A file the user may write but not read keeps its attributes only if
    // written through its inode.
    Original original;
    if (st.links == 1 && Files().OpenAt(folder_->Fd(), name_, platform::OpenMode::ReadNoWait, 0, original.fd) == 0) {
      if (Files().Status(original.fd, original.status) != 0 || !platform::SameFile(st, original.status)) {
        Files().Close(original.fd);
        return Failure("changed while it was being processed: left as it is");
      }
      if (Failure f = replacement_.Begin(folder_->Fd(), folder_->Path(), name_, original)) return f;
      sink_.Use(replacement_.Fd());
      replacing_ = true;
      return {};
    }
    expected_ = st;
    overwrite_ = true;
    return {};
  }

  Failure Write() {
    if (overwrite_) return Overwrite(folder_->Fd(), name_, &expected_, out_);
    Failure f = sink_.Finish();
    if (device_ >= 0) {
      const int closed = Files().Close(device_);
      device_ = -1;
      if (!f && closed != 0) f = Failure("cannot write", closed);
      return f;
    }
    if (f) return f;
    return replacing_ ? replacement_.Commit() : Failure();
  }

  std::string path_;
  Folder folder_;
  std::string name_;
  FileStatus expected_;  // of a file written through its inode
  Replacement replacement_;
  StreamSink sink_;
  std::string out_;
  StringSink collect_{out_};
  int device_ = -1;
  bool replacing_ = false;
  bool overwrite_ = false;
};

// -i: the file itself, rewritten in one step keeping its identity, or, with
// --hard-links, through its own inode when other names share it. A file is
// refused when it is not a regular file, has other hard links (unless
// --hard-links), or when it or its folder may not be written (its mode bits
// count even for a user whom the system would let write anyway).
class InPlace final : public Destination {
 public:
  InPlace(const Options& o, const FileTask& task, Result& r, FolderChecks& folders)
      : o_(o), task_(task), r_(r), folders_(folders) {}

  Failure Admit(const FileStatus& status) override {
    if (status.type != FileType::Regular) {
      return Failure(std::string("is ") + platform::FileTypeText(status.type) + ": -i rewrites regular files only");
    }
    links_ = status.links;
    if (links_ > 1 && !o_.hardLinks) {
      return Failure("has " + std::to_string(links_) +
                     " hard links, which -i would separate (--hard-links rewrites it through its own inode, "
                     "not in one step)");
    }
    if (task_.folder) {
      folder_ = task_.folder;
      name_ = task_.name;
    } else {
      // A symbolic link named on the command line is written through.
      std::string target;
      if (Failure f = ResolveLinks(task_.name, target)) return f;
      if (Failure f = OpenFolderOf(target, folder_)) return f;
      name_ = NameOf(target);
    }
    if ((status.permissions & 0222) == 0 ||
        Files().CheckAccessAt(folder_->Fd(), name_, platform::Access::Write) != 0) {
      return Failure("read-only file");
    }
    if (links_ == 1) return folders_.Writable(folder_->Fd(), folder_->Path());
    return {};
  }
  ByteSink& Sink(std::string_view) override { return collect_; }
  Failure Finish(Input& input) override {
    r_.changed = std::string_view(out_) != input.bytes.View();
    if (!r_.changed || o_.dryRun) return {};
    if (links_ > 1) return Overwrite(folder_->Fd(), name_, &input.status, out_);
    // The replacement takes the input's descriptor, and the bytes are done with.
    const Original original{input.fd, input.status};
    input.fd = -1;
    input.bytes = Bytes{};
    Replacement replacement;
    Failure f = replacement.Begin(folder_->Fd(), folder_->Path(), name_, original);
    if (!f) f = WriteAll(replacement.Fd(), out_);
    if (!f) f = replacement.Commit();
    return f;
  }

 private:
  const Options& o_;
  const FileTask& task_;
  Result& r_;
  FolderChecks& folders_;
  Folder folder_;
  std::string name_;
  std::uint64_t links_ = 1;
  std::string out_;
  StringSink collect_{out_};
};

// --check: nothing written; the result is compared with the input as it is
// made, without keeping it.
class CheckOnly final : public Destination, ByteSink {
 public:
  explicit CheckOnly(Result& r) : r_(r) {}
  Failure Admit(const FileStatus&) override { return {}; }
  ByteSink& Sink(std::string_view input) override {
    input_ = input;
    return *this;
  }
  // The result is the input while it is made of the input's bytes in order.
  void Put(const char* data, std::size_t size) override {
    if (!changed_ && data == input_.data() + at_ && size <= input_.size() - at_) {
      at_ += size;
    } else {
      changed_ = true;
    }
  }
  Failure Finish(Input&) override {
    r_.changed = changed_ || at_ != input_.size();
    return {};
  }

 private:
  Result& r_;
  std::string_view input_;
  std::size_t at_ = 0;
  bool changed_ = false;
};

// --diff: nothing written; the diff of each file that would change goes to
// standard output, in order.
class DiffOnly final : public Destination {
 public:
  DiffOnly(const FileTask& task, Result& r, bool colors) : task_(task), r_(r), colors_(colors) {}
  Failure Admit(const FileStatus&) override { return {}; }
  ByteSink& Sink(std::string_view input) override {
    sink_.emplace(input);
    return *sink_;
  }
  Failure Finish(Input&) override {
    r_.changed = sink_->Changed();
    r_.output = UnifiedDiff(*sink_, task_.path, DiffColors{colors_});
    return {};
  }

 private:
  const FileTask& task_;
  Result& r_;
  bool colors_;
  std::optional<DiffSink> sink_;
};

}  // namespace

Failure FolderChecks::Writable(int folder, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = writable_.find(path);
    if (it != writable_.end()) return it->second ? Failure() : Failure("read-only folder " + path);
  }
  FileStatus st;
  const bool writable = !(Files().Status(folder, st) == 0 &&
                          ((st.permissions & 0222) == 0 ||
                           Files().CheckAccessAt(folder, ".", platform::Access::Write) != 0));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    writable_.emplace(path, writable);
  }
  return writable ? Failure() : Failure("read-only folder " + path);
}

std::unique_ptr<Destination> MakeDestination(const Options& o, const FileTask& task, int stream, Result& r,
                                             FolderChecks& folders, bool colors) {
  if (o.check) return std::make_unique<CheckOnly>(r);
  if (o.diff) return std::make_unique<DiffOnly>(task, r, colors);
  if (o.inPlace) return std::make_unique<InPlace>(o, task, r, folders);
  if (!o.output.empty() && o.output != "-") return std::make_unique<OutputFile>(o.output);
  return std::make_unique<StandardOutput>(stream, r);
}

Failure ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    FileStatus st;
    const int e = Files().PathStatus(target, false, st);
    if (e == ENOENT) return {};
    if (e != 0) return Failure("", e);
    if (st.type != FileType::SymbolicLink) return {};
    std::string link;
    if (const int r = Files().ReadLinkAt(platform::kWorkingFolder, target, link)) {
      return Failure("cannot read the symbolic link " + target, r);
    }
    target = !link.empty() && link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
  return Failure("cannot follow the symbolic links", ELOOP);
}

}  // namespace kelvorat::cli
