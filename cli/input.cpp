#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace varnel_cli {

namespace {

// The library takes a buffer of at most this many bytes.
constexpr uint64_t kMaxBuffer = std::numeric_limits<uint32_t>::max();

// What fstat says a descriptor is, as the messages name it; "" for what can
// be read (a regular file, a pipe, a socket, a terminal).
const char* Unreadable(int fd, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(fd)) return "";
  return "not a regular file, pipe or terminal";
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string* reason) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *reason = std::strerror(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool Input::Open(const std::string& name) {
  name_ = name;
  reason_.clear();
  text_.clear();
  inMemory_ = false;
  size_ = 0;
  if (name == "-") return ReadAll(STDIN_FILENO);
  // /dev/stdin, /dev/fd/N, /proc/self/fd/N: a descriptor, whose folder is no
  // place to look for /include files even when it is a regular file.
  const bool descriptor = name.rfind("/dev/", 0) == 0 || name.rfind("/proc/", 0) == 0;

  // A FIFO named on the command line is waited on, as any tool waits; every
  // other file is opened without blocking and looked at first.
  struct stat info;
  const bool fifo = stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
  if (fd < 0 || fstat(fd, &info) != 0) {
    reason_ = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  bool ok = true;
  if (const char* reason = Unreadable(fd, info); *reason) {
    reason_ = reason;
    ok = false;
  } else if (S_ISREG(info.st_mode) && !descriptor) {
    size_ = static_cast<uint64_t>(info.st_size);  // read by the library itself
    if (size_ == 0) {
      reason_ = "the file is empty";
      ok = false;
    }
  } else {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ok = ReadAll(fd);
  }
  close(fd);
  return ok;
}

bool Input::ReadAll(int fd) {
  inMemory_ = true;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason_ = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    if (text_.size() + static_cast<uint64_t>(got) > kMaxBuffer) {
      reason_ = "more than 4 GiB of text from a stream (name a regular file instead)";
      return false;
    }
    text_.append(block, static_cast<size_t>(got));
  }
  size_ = text_.size();
  if (text_.empty()) {
    reason_ = "the input is empty";
    return false;
  }
  return true;
}

void Input::Configure(IfcA2L_DBCfg* config) const {
  config->SetFileName(name_.c_str());
  if (inMemory_) config->SetMemoryBuffer(text_.data(), static_cast<uint32_t>(text_.size()));
}

}  // namespace varnel_cli
