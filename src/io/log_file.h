// Buffered text output to a file, to standard output, or nowhere, with an
// indentation level. The database's log, the tools' output files and the
// listings are written through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "io/background_sync.h"

class ToLogFile {
 public:
  enum Mode : int32_t { kFile = 0, kStdout = 1, kStdout2 = 2, kDiscard = 3 };

  // The buffer holds bufferSize bytes before it is flushed.
  // For files written in bulk, the tools' outputs (1 MiB in place of 1 KiB:
  // the same text in fewer, larger writes).
  static constexpr size_t kBulkBufferSize = size_t(1) << 20;
  ToLogFile(int32_t mode, const char* path, size_t bufferSize = 65536);
  ~ToLogFile();
  ToLogFile(const ToLogFile&) = delete;
  ToLogFile& operator=(const ToLogFile&) = delete;

  bool SetMode(int32_t mode, const char* path);
  bool OpenFile(const char* path);  // creates or truncates; mode becomes kFile
  bool Close();                     // flushes; true when a file was open
  bool IsActive() const;
  bool Flush();

  void WriteBytes(const char* data, size_t len);
  void WriteText(const char* text);
  void WriteLineEnd();  // CR LF into a file, LF otherwise
  void WriteLine(const char* text);
  void FillChars(char c, size_t n);
  void WriteIndented(const char* text);
  void WriteIndentedLine(const char* text);
  void WriteEscaped(const char* text);  // every '"' as backslash-quote
  void ChangeIndent(int32_t delta);
  int32_t Indent() const { return indent_; }

  // Direct writing for producers of long texts (the tree writer): Room(n)
  // gives n bytes at the end of the buffer, flushing it first when it lacks
  // them, and Commit(end) takes what was written there up to end. Null when
  // the buffer is smaller than n or cannot be flushed; WriteRaw then takes
  // the bytes (and drops them where the buffer cannot take them).
  char* Room(size_t n) { return n <= bufferSize_ - buffered_ && buffer_ ? buffer_ + buffered_ : RoomSlow(n); }
  void Commit(const char* end) { buffered_ = static_cast<size_t>(end - buffer_); }
  // Bytes as they are (a range may start with NUL).
  void WriteRaw(const char* data, size_t len) {
    if (buffer_ && len) Append(data, len);
  }
  // For a file written in bulk (the tools' outputs): what is flushed goes on
  // to the disk at once, step by step, and is synced behind the writer
  // (io/background_sync.h), so that a sync at the end has little left to
  // wait for.
  void WriteBehind() { writeBehind_ = true; }

  // The line end WriteLineEnd writes.
  const char* LineEnd() const { return file_ ? "\r\n" : "\n"; }

  // True once any output was lost (a short write to the file, or a flush
  // without an open file while in file mode): the file is incomplete.
  bool WriteFailed() const { return writeFailed_; }
  // For writers that could not produce part of their text (memory ran out):
  // the output counts as incomplete.
  void MarkWriteFailed() { writeFailed_ = true; }

  // Formatting space for callers, 2048 bytes.
  char lineBuffer[2048];

 private:
  char* RoomSlow(size_t n);
  void Append(const char* data, size_t len);
  void AppendFill(char c, size_t n);

  int32_t indent_ = 0;
  std::FILE* file_ = nullptr;
  std::string path_;
  char* buffer_ = nullptr;
  size_t buffered_ = 0;
  size_t bufferSize_;
  int32_t mode_ = kDiscard;
  bool holdOutput_ = true;
  bool writeBehind_ = false;
  uint64_t flushed_ = 0;  // bytes of the file flushed, and of them sent on to the disk
  uint64_t sentOn_ = 0;
  ToBackgroundSync sync_;
  bool writeFailed_ = false;
};
