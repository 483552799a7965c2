#include "io/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ToReadOnlyFile::Open(const char* path) {
  if (fd_ >= 0 || !path) return false;
  int fd;
  do fd = ::open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = st.st_size;
  path_ = path;
  return true;
}

void ToReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  path_.clear();
}

int64_t ToReadOnlyFile::ReadAt(int64_t offset, char* dst, size_t len) {
  if (fd_ < 0) return -1;
  size_t got = 0;
  while (got < len) {
    ssize_t n = ::pread(fd_, dst + got, len - got, offset + static_cast<int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return got ? static_cast<int64_t>(got) : -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

int64_t ToReadOnlyBuffer::ReadAt(int64_t offset, char* dst, size_t len) {
  if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return 0;
  size_t n = size_ - static_cast<size_t>(offset);
  if (n > len) n = len;
  std::memcpy(dst, data_ + offset, n);
  return static_cast<int64_t>(n);
}
