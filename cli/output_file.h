// A file written whole or not at all: the text goes into a temporary file
// beside the path, which replaces the path only when every byte is written
// and synced. A replaced file keeps its permission bits; a device or FIFO is
// written directly.
#ifndef VARNEL_CLI_OUTPUT_FILE_H
#define VARNEL_CLI_OUTPUT_FILE_H

#include <cstdio>
#include <string>

namespace varnel_cli {

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A temporary file not moved over the path is removed.
  ~OutputFile();

  std::FILE* get() const { return file_; }
  // errno of the first step that failed (opening, Close, Replace), 0 while none did.
  int error() const { return error_; }

  // Flushes, syncs and closes the text; the path is still as it was.
  bool Close();
  // Moves the closed text over the path.
  bool Replace();
  bool Commit() { return Close() && Replace(); }

 private:
  bool Failed() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    return false;
  }

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool closed_ = false;
  int error_ = 0;
};

}  // namespace varnel_cli

#endif
