// Where the output bytes of a transformed text go, in order.
#pragma once

#include <cstddef>
#include <string>

namespace kelvorat::encodings {

class ByteSink {
 public:
  virtual void Put(const char* data, std::size_t size) = 0;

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
