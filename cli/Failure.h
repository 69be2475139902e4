// What went wrong with a file, in one form for the whole tool: what was
// being done, and the errno value the system answered (0 when one of the
// tool's own rules refused).
#pragma once

#include <string>
#include <utility>

#include "platform/FileSystem.h"

namespace kelvorat::cli {

class Failure {
 public:
  Failure() = default;
  explicit Failure(std::string doing, int error = 0) : doing_(std::move(doing)), error_(error) {}

  explicit operator bool() const { return !doing_.empty() || error_ != 0; }
  const std::string& Doing() const { return doing_; }
  int Error() const { return error_; }
  // "cannot read: permission denied", the refusal alone, or the system's
  // reason alone when nothing more is to be said.
  std::string Text() const {
    if (error_ == 0) return doing_;
    return doing_.empty() ? platform::ErrorText(error_) : doing_ + ": " + platform::ErrorText(error_);
  }

 private:
  std::string doing_;
  int error_ = 0;
};

}  // namespace kelvorat::cli
