// Standard output as corvane-cli writes it: straight to its descriptor
// through a buffer, keeping the reason of a write that failed (a full disk, a
// file-size limit, a pipe whose reader left while SIGPIPE is ignored).
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvane::cli {

class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { setp(data_.data(), data_.data() + data_.size()); }
  ~DescriptorOutput() override { drain(); }
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The errno of the first write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain();
  bool writeAll(const char* data, std::size_t size);

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> data_{};
};

// Why writing to `out` failed, for "cannot write to standard output: …":
// the cause its DescriptorOutput met, or a general one.
std::string OutputFailureReason(const std::ostream& out);

}  // namespace corvane::cli
