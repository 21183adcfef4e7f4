/*
 * Bytes gather in the buffer until it fills, is synced or is destroyed, then go to the descriptor;
 * the first error is kept, stops later writes and supplies the reason reported.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::cli {

bool DescriptorOutput::writeAll(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      // A write interrupted by a signal is simply tried again.
      if (errno != EINTR) error_ = errno;
    } else if (n == 0) {
      // A return of 0 sets no errno, so a reason is supplied here, which also ends the loop.
      error_ = ENOSPC;
    } else {
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  return error_ == 0;
}

bool DescriptorOutput::drain() {
  const bool written = error_ == 0 && writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failure, so unwritten bytes are dropped.
  setp(data_.data(), data_.data() + data_.size());
  return written;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

std::streamsize DescriptorOutput::xsputn(const char* s, std::streamsize n) {
  if (n > epptr() - pptr()) {
    if (!drain()) return 0;
    // With 65,536 bytes of buffer, a 70,000-byte text is written directly, after the drain that
    // keeps the order.
    if (n >= static_cast<std::streamsize>(data_.size())) {
      return writeAll(s, static_cast<std::size_t>(n)) ? n : 0;
    }
  }
  traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
  pbump(static_cast<int>(n));
  return n;
}

std::string OutputFailureReason(const std::ostream& out) {
  if (const auto* d = dynamic_cast<const DescriptorOutput*>(out.rdbuf()); d && d->error() != 0) {
    return std::strerror(d->error());
  }
  return "the output failed";
}

}  // namespace corvane::cli
