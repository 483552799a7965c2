#include "io/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A name beside the target that no other writer uses: the process, a
// counter and the clock.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%u", static_cast<long>(::getpid()), counter++, attempt);
  return target + suffix;
}

bool SyncPath(const char* path, int flags) {
  int fd = ::open(path, flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ToReplacingFile::ToReplacingFile(const char* target) {
  if (!target || !*target) return;
  target_ = target;
  // A symbolic link stays one: the file it points to is replaced.
  struct stat st;
  if (::lstat(target, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(target, nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  bool exists = ::stat(target, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (!S_ISDIR(st.st_mode)) writePath_ = target_;  // a device or FIFO takes the text as it comes
    return;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target_, attempt);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // the umask applies
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    if (exists) ::fchmod(fd, st.st_mode & 07777);  // a replaced file keeps its permissions
    ::close(fd);
    writePath_ = name;
    temporary_ = true;
    return;
  }
}

ToReplacingFile::~ToReplacingFile() {
  if (temporary_) ::unlink(writePath_.c_str());
}

bool ToReplacingFile::Commit() {
  if (!Ready()) return false;
  if (!temporary_) return true;
  if (!SyncPath(writePath_.c_str(), O_RDONLY) || ::rename(writePath_.c_str(), target_.c_str()) != 0) return false;
  temporary_ = false;
  SyncPath(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);  // the new name itself reaches the disk
  return true;
}
