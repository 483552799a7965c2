// Buffered text output to a file, to standard output, or nowhere, with an
// indentation level. The database's log, the tools' output files and the
// listings are written through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class ToLogFile {
 public:
  enum Mode : int32_t { kFile = 0, kStdout = 1, kStdout2 = 2, kDiscard = 3 };

  // The buffer holds bufferSize bytes before it is flushed.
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

  // True once any output was lost (a short write to the file, or a flush
  // without an open file while in file mode): the file is incomplete.
  bool WriteFailed() const { return writeFailed_; }
  // For writers that could not produce part of their text (memory ran out):
  // the output counts as incomplete.
  void MarkWriteFailed() { writeFailed_ = true; }

  // Formatting space for callers, 2048 bytes.
  char lineBuffer[2048];

 private:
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
  bool writeFailed_ = false;
};
