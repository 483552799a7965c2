/*
 * Reads bytes at given offsets from a regular file or from a caller's memory. The file source
 * keeps its path and size apart from the descriptor, so Suspend can drop the descriptor and the
 * next ReadAt opens the file again, while Close forgets path and size too.
 */
#include "io/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opens without blocking (a FIFO would wait for a writer) and keeps only
// regular files. Returns the descriptor or -1 with *error set (0: not a
// regular file).
int ToReadOnlyFile::OpenRegular(const char* path, int64_t* size, int* error) {
  int fd;
  do fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = 0;
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *size = st.st_size;
  return fd;
}

bool ToReadOnlyFile::Open(const char* path) {
  if (fd_ >= 0 || !path) return false;
  int64_t size = 0;
  int fd = OpenRegular(path, &size, &openError_);
  if (fd < 0) return false;
  fd_ = fd;
  size_ = size;
  path_ = path;
  return true;
}

void ToReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  path_.clear();
}

void ToReadOnlyFile::Suspend() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t ToReadOnlyFile::ReadAt(int64_t offset, char* dst, size_t len) {
  if (fd_ < 0) {
    // The size found on reopening is dropped: size_ stays what Open saw, which callers have
    // already planned with.
    int64_t size = 0;
    if (path_.empty() || (fd_ = OpenRegular(path_.c_str(), &size, &openError_)) < 0) return -1;
  }
  size_t got = 0;
  while (got < len) {
    ssize_t n = ::pread(fd_, dst + got, len - got, offset + static_cast<int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      // After a partial read the error gives way to the count of bytes that did arrive.
      return got ? static_cast<int64_t>(got) : -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

int64_t ToReadOnlyBuffer::ReadAt(int64_t offset, char* dst, size_t len) {
  // Must come before the subtraction, which would wrap for an offset past the end. With size_ 10,
  // offset 8 and len 5, two bytes are copied.
  if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return 0;
  size_t n = size_ - static_cast<size_t>(offset);
  if (n > len) n = len;
  std::memcpy(dst, data_ + offset, n);
  return static_cast<int64_t>(n);
}
