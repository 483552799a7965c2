// An output file that appears whole or not at all. The text is written into
// a temporary file beside the target, which replaces the target only once
// everything was written and synced to disk; until then, and after any
// failure, the target keeps what it held (also when it is the input).
#pragma once

#include <string>

class ToReplacingFile {
 public:
  // Creates the temporary file. A target that exists and is not a regular
  // file (a device, a FIFO) is written directly: it cannot be replaced.
  explicit ToReplacingFile(const char* target);
  // Removes the temporary file unless it was committed.
  ~ToReplacingFile();
  ToReplacingFile(const ToReplacingFile&) = delete;
  ToReplacingFile& operator=(const ToReplacingFile&) = delete;

  // False when no output can be made at the target's place.
  bool Ready() const { return !writePath_.empty(); }
  // The path to write the text to.
  const char* WritePath() const { return writePath_.c_str(); }
  // Syncs the written file and moves it over the target. False: the target
  // is unchanged.
  bool Commit();

 private:
  std::string target_;
  std::string writePath_;
  bool temporary_ = false;
};
