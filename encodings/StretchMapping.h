// Stretches that a scan keeps, counted in the code units it read, copied out
// as the input's own bytes: text is never re-encoded, so every character and
// line break comes out in the byte form it went in.
#pragma once

#include <cstddef>
#include <string_view>

#include "encodings/ByteSink.h"
#include "encodings/Encoding.h"
#include "engine/CommentScan.h"

namespace kelvorat::encodings {

// When every code unit is `width` bytes of the input (after the BOM).
class ByteStretches final : public StretchSink {
 public:
  ByteStretches(const char* base, Encoding encoding, ByteSink& out, std::size_t width = 1)
      : base_(base), width_(width), space_(SpaceIn(encoding)), out_(out) {}
  void Keep(std::size_t begin, std::size_t end) override { out_.Put(base_ + width_ * begin, width_ * (end - begin)); }
  void Separate() override { out_.Put(space_.data(), space_.size()); }
  bool WantsComments() const override { return out_.WantsComments(); }
  void Comment(std::size_t begin, std::size_t end, CommentShape shape) override {
    out_.Comment(base_ + width_ * begin, width_ * (end - begin), shape);
  }

 private:
  const char* base_;
  std::size_t width_;
  std::string_view space_;
  ByteSink& out_;
};

// Maps code-unit stretches of UTF-8 or code page 932 text, decoded, back to
// the input's bytes with one forward pass: stretches arrive in order, so the
// position reached by one is where the search for the next starts.
// Precondition: the bytes are valid in the encoding.
class MappedStretches final : public StretchSink {
 public:
  MappedStretches(std::string_view bytes, Encoding encoding, ByteSink& out);

  void Keep(std::size_t begin, std::size_t end) override;
  // UTF-8 and code page 932 write a space as ASCII does.
  void Separate() override { out_.Put(" ", 1); }
  bool WantsComments() const override { return out_.WantsComments(); }
  void Comment(std::size_t begin, std::size_t end, CommentShape shape) override;

 private:
  // Precondition: unit is at or after the last one asked for and starts a
  // character (every delimiter is a whole character).
  std::size_t ByteAt(std::size_t unit);

  const unsigned char* s_;
  std::size_t n_;
  bool cp932_;
  ByteSink& out_;
  std::size_t unit_ = 0;
  std::size_t byte_ = 0;
};

}  // namespace kelvorat::encodings
