/*
 * Writes through a stream on a temporary file whose name extends the target's. The constructor
 * opens it, the caller writes to get(), Close ends the stream and Replace renames the file,
 * refusing unless Close succeeded. An empty temporary_ means there is nothing to rename or unlink.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varnel_cli {

OutputFile::OutputFile(const std::string& path) : path_(path) {
  errno = 0;
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error_ = EISDIR;
    return;
  }
  int fd = -1;
  if (exists && !S_ISREG(st.st_mode)) {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      temporary_ = path + ".varnel." + std::to_string(::getpid()) + "." + std::to_string(attempt);
      fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // the umask applies
      // Only a name already taken is worth another attempt.
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0 && exists && ::fchmod(fd, st.st_mode & 07777) != 0) {  // a replaced file keeps its permissions
      // Recorded first, since close and unlink may change errno.
      Failed();
      ::close(fd);
      ::unlink(temporary_.c_str());
      fd = -1;
    }
    if (fd < 0) temporary_.clear();
  }
  if (fd < 0) {
    Failed();
    return;
  }
  if (!(file_ = ::fdopen(fd, "wb"))) {
    Failed();
    ::close(fd);
  }
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::Close() {
  if (!file_) return closed_ || Failed();
  // A failure that sets no errno is then recorded as EIO, not as some earlier error.
  errno = 0;
  bool ok = std::fflush(file_) == 0 && (temporary_.empty() || ::fsync(::fileno(file_)) == 0);
  if (!ok) Failed();
  if (std::fclose(file_) != 0 && ok) ok = Failed();
  // fclose ends the stream even when it fails, so the destructor must not see the pointer again.
  file_ = nullptr;
  closed_ = ok;
  return ok;
}

bool OutputFile::Replace() {
  if (!closed_) return Failed();
  if (temporary_.empty()) return true;
  errno = 0;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Failed();
  temporary_.clear();
  return true;
}

}  // namespace varnel_cli
