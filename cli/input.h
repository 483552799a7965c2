// The FILE argument of a command, opened the way the library can read it.
//
// The library opens regular files only. A regular file is therefore handed
// over by its path; standard input ("-"), a pipe, process substitution
// (/dev/fd/N) or a terminal is read whole into memory first and handed over
// as a buffer, its /include files then resolving against the working folder.
// Every failure is described with the reason the system gives.
#ifndef VARNEL_CLI_INPUT_H
#define VARNEL_CLI_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>

#include <varnel/varnel.h>

namespace varnel_cli {

class Input {
 public:
  // Opens name ("-": standard input); false with reason() set when it
  // cannot be read, is a directory or a device, or is empty.
  bool Open(const std::string& name);

  const std::string& name() const { return name_; }  // as given, for messages
  const std::string& reason() const { return reason_; }
  bool inMemory() const { return inMemory_; }
  std::string_view text() const { return text_; }  // the text of a stream
  uint64_t size() const { return size_; }

  // Names the input to the database and, for a stream, hands over its text
  // (which lives as long as this object).
  void Configure(IfcA2L_DBCfg* config) const;

 private:
  bool ReadAll(int fd);

  std::string name_;
  std::string reason_;
  std::string text_;
  bool inMemory_ = false;
  uint64_t size_ = 0;
};

// Opens a file for reading the way the library opens an /include: without
// waiting on a FIFO, regular files only. The descriptor, or -1 with the
// reason in *reason ("No such file or directory", "not a regular file").
int OpenRegularFile(const std::string& path, std::string* reason);

}  // namespace varnel_cli

#endif
