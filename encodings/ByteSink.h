// Where the output bytes of a transformed text go, in order.
#pragma once

#include <cstddef>
#include <string>

#include "engine/CommentScan.h"

namespace kelvorat::encodings {

// Put receives each kept stretch as a range of the input's bytes, and each
// space between stretches as bytes of its own. A sink that WantsComments is
// also given each comment as a range of the input's bytes, in order with
// the stretches (engine/CommentScan.h).
class ByteSink {
 public:
  virtual void Put(const char* data, std::size_t size) = 0;
  virtual bool WantsComments() const { return false; }
  virtual void Comment(const char* /*data*/, std::size_t /*size*/, CommentShape /*shape*/) {}

 protected:
  ~ByteSink() = default;
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Put(const char* data, std::size_t size) override { out_.append(data, size); }

 private:
  std::string& out_;
};

}  // namespace kelvorat::encodings
