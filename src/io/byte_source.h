// Byte sources the reader takes its text from: a file, or a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ToDataSource {
 public:
  virtual ~ToDataSource() = default;
  virtual bool IsOpen() const = 0;
  // Reads up to len bytes at offset; returns the count read (0 at the end,
  // -1 on a read error).
  virtual int64_t ReadAt(int64_t offset, char* dst, size_t len) = 0;
  virtual int64_t GetSourceSize() const = 0;
  virtual const char* GetSourceName() const = 0;
  // The whole content when it is in memory already, else null.
  virtual const char* Data() const { return nullptr; }
  // Releases what the source holds open until it is read again.
  virtual void Suspend() {}
};

// A regular file, opened read-only. Directories, FIFOs, devices and other
// non-regular files do not open (and never block the caller).
class ToReadOnlyFile final : public ToDataSource {
 public:
  ToReadOnlyFile() = default;
  ~ToReadOnlyFile() override { Close(); }
  bool Open(const char* path);
  void Close();
  // Gives the descriptor back while keeping the name and size; a later read
  // opens the file again. Used for included files that have been read.
  void Suspend() override;
  bool IsOpen() const override { return fd_ >= 0 || !path_.empty(); }
  int64_t ReadAt(int64_t offset, char* dst, size_t len) override;
  int64_t GetSourceSize() const override { return size_; }
  const char* GetSourceName() const override { return path_.c_str(); }
  // errno of the last failed Open (0 for a file that is not regular).
  int OpenError() const { return openError_; }

 private:
  static int OpenRegular(const char* path, int64_t* size, int* error);

  int fd_ = -1;
  int64_t size_ = 0;
  int openError_ = 0;
  std::string path_;
};

// A caller's buffer; not copied, not owned.
class ToReadOnlyBuffer final : public ToDataSource {
 public:
  ToReadOnlyBuffer(const char* data, size_t size) : data_(data), size_(size) {}
  bool IsOpen() const override { return size_ != 0; }
  int64_t ReadAt(int64_t offset, char* dst, size_t len) override;
  int64_t GetSourceSize() const override { return static_cast<int64_t>(size_); }
  const char* GetSourceName() const override { return ":memory:"; }
  const char* Data() const override { return data_; }

 private:
  const char* data_;
  size_t size_;
};
