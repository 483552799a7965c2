/*
 * Sends what is written to std::cout through C stdio and remembers the first error in error_. The
 * constructor makes the object the buffer of std::cout, and the destructor puts the previous one
 * back. Once an error is stored, further writes and flushes fail at once, except that a closed
 * pipe ends the process. Finish belongs after the last output: it flushes, and replaces the exit
 * code with kExitLoad if output failed.
 */
#include "checked_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "session.h"

namespace varnel_cli {

namespace {

// The reader of the pipe went away: end the way a pipe ends every other tool.
void EndQuietly() {
  // The default action is restored first, since an ignored or handled SIGPIPE would not end the
  // process when raised.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(kExitLoad);  // SIGPIPE is blocked: still quiet
}

}  // namespace

CheckedStdout::CheckedStdout() : previous_(std::cout.rdbuf(this)) {}

CheckedStdout::~CheckedStdout() { std::cout.rdbuf(previous_); }

bool CheckedStdout::Write(const char* data, size_t size) {
  if (error_ != 0) return false;
  // Cleared so that an old errno is not taken for this write's error; if fwrite sets none, EIO
  // stands in.
  errno = 0;
  if (std::fwrite(data, 1, size, stdout) == size) return true;
  error_ = errno != 0 ? errno : EIO;
  if (error_ == EPIPE) EndQuietly();
  return false;
}

CheckedStdout::int_type CheckedStdout::overflow(int_type c) {
  // Called with eof there is no character to write, so this only flushes; not_eof turns success
  // into a value that differs from eof.
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
  const char byte = traits_type::to_char_type(c);
  return Write(&byte, 1) ? c : traits_type::eof();
}

std::streamsize CheckedStdout::xsputn(const char* data, std::streamsize size) {
  return Write(data, static_cast<size_t>(size)) ? size : 0;
}

int CheckedStdout::sync() {
  if (error_ != 0) return -1;
  errno = 0;
  if (std::fflush(stdout) == 0) return 0;
  error_ = errno != 0 ? errno : EIO;
  if (error_ == EPIPE) EndQuietly();
  return -1;
}

int CheckedStdout::Finish(int exitCode) {
  std::cout.flush();
  // A failed stream counts even when error_ is 0, and is then reported as EIO.
  if (error_ == 0 && sync() == 0 && !std::cout.fail()) return exitCode;
  std::cerr << "varnel: standard output: " << std::strerror(error_ != 0 ? error_ : EIO) << '\n';
  return kExitLoad;
}

}  // namespace varnel_cli
