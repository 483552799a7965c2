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
};

// A regular file, opened read-only. Directories and other non-regular files
// do not open.
class ToReadOnlyFile final : public ToDataSource {
 public:
  ToReadOnlyFile() = default;
  ~ToReadOnlyFile() override { Close(); }
  bool Open(const char* path);
  void Close();
  bool IsOpen() const override { return fd_ >= 0; }
  int64_t ReadAt(int64_t offset, char* dst, size_t len) override;
  int64_t GetSourceSize() const override { return size_; }
  const char* GetSourceName() const override { return path_.c_str(); }

 private:
  int fd_ = -1;
  int64_t size_ = 0;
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
