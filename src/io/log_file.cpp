#include "io/log_file.h"

#include <fcntl.h>

#include <cstring>

#include "io/alloc.h"

namespace {
// Bytes a file written behind sends on to the disk, and syncs behind the
// writer, at a time.
constexpr uint64_t kWriteBehindStep = uint64_t(8) << 20;
}  // namespace

// The buffer is 64 KiB by default instead of 1 KiB: output is identical, the
// whole text is simply written in fewer, larger pieces.
ToLogFile::ToLogFile(int32_t mode, const char* path, size_t bufferSize) : bufferSize_(bufferSize ? bufferSize : 1) {
  lineBuffer[0] = 0;
  // bufferSize_ is at least 1 because Append could make no progress with a buffer that has no
  // room. If this allocation fails, the object still exists, but OpenFile fails and the writers do
  // nothing.
  buffer_ = static_cast<char*>(varnel_malloc(bufferSize_ + 1));
  SetMode(mode, path);
}

ToLogFile::~ToLogFile() {
  Close();
  varnel_free(buffer_);
}

bool ToLogFile::SetMode(int32_t mode, const char* path) {
  Close();
  if (mode == kFile) return OpenFile(path);
  if (mode < kFile || mode > kDiscard) return false;
  mode_ = mode;
  return true;
}

bool ToLogFile::OpenFile(const char* path) {
  mode_ = kFile;
  Close();
  // Cleared after Close, so that a failure while finishing the previous file is not charged to the
  // new one.
  writeFailed_ = false;
  if (!buffer_ || !path) return false;
  file_ = std::fopen(path, "w+b");
  if (!file_) return false;
  try {
    path_ = path;
  } catch (...) {  // out of memory: nothing may leave here (the constructor calls this)
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool ToLogFile::Close() {
  Flush();
  bool wasOpen = file_ != nullptr;
  if (file_) {
    if (!sync_.Finish()) writeFailed_ = true;  // the final sync may not see an error a sync behind saw
    if (std::fclose(file_) != 0) writeFailed_ = true;
    file_ = nullptr;
  }
  path_.clear();
  buffered_ = 0;
  flushed_ = sentOn_ = 0;
  indent_ = 0;
  return wasOpen;
}

bool ToLogFile::IsActive() const { return mode_ == kFile ? file_ != nullptr : true; }

bool ToLogFile::Flush() {
  switch (mode_) {
    case kFile: {
      if (!file_) return false;
      if (buffered_ == 0) return true;
      size_t written = std::fwrite(buffer_, 1, buffered_, file_);
      if (written < buffered_) {
        std::memmove(buffer_, buffer_ + written, buffered_ - written);
        buffered_ -= written;
        writeFailed_ = true;
        return false;
      }
      buffered_ = 0;
      if (std::fflush(file_) != 0) {
        writeFailed_ = true;
        return false;
      }
      flushed_ += written;
      if (writeBehind_ && flushed_ - sentOn_ >= kWriteBehindStep) {
        // A hint: the result does not matter (a FIFO, say, has nothing to send on).
        (void)::sync_file_range(fileno(file_), static_cast<off_t>(sentOn_), static_cast<off_t>(flushed_ - sentOn_),
                                SYNC_FILE_RANGE_WRITE);
        sentOn_ = flushed_;
        sync_.Start(fileno(file_));  // unless the last step's sync still runs
      }
      return true;
    }
    case kStdout:
    case kStdout2:
      if (buffered_) {
        std::fwrite(buffer_, 1, buffered_, stdout);
        buffered_ = 0;
      }
      return true;
    default:
      return false;
  }
}

// Fills the buffer to the brim before flushing. With a 10-byte buffer holding 8, five new bytes
// are split: two complete the buffer, it is flushed, and three stay behind in it.
void ToLogFile::Append(const char* data, size_t len) {
  while (len) {
    size_t room = bufferSize_ - buffered_;
    if (len <= room) {
      std::memcpy(buffer_ + buffered_, data, len);
      buffered_ += len;
      break;
    }
    std::memcpy(buffer_ + buffered_, data, room);
    buffered_ += room;
    data += room;
    len -= room;
    if (!Flush()) {
      // Flush does not set the flag when no file is open, so the loss is recorded here.
      if (mode_ == kFile) writeFailed_ = true;
      return;  // the rest is dropped
    }
  }
  if (!holdOutput_) Flush();
}

char* ToLogFile::RoomSlow(size_t n) {
  if (!buffer_ || n > bufferSize_ || !Flush()) return nullptr;
  return buffer_;
}

void ToLogFile::AppendFill(char c, size_t n) {
  char chunk[256];
  std::memset(chunk, c, sizeof chunk);
  while (n) {
    size_t k = n < sizeof chunk ? n : sizeof chunk;
    Append(chunk, k);
    n -= k;
  }
}

void ToLogFile::WriteBytes(const char* data, size_t len) {
  if (!data || len == 0 || data[0] == 0 || !buffer_) return;
  Append(data, len);
}

void ToLogFile::WriteText(const char* text) {
  if (text) WriteBytes(text, std::strlen(text));
}

void ToLogFile::WriteLineEnd() {
  if (!buffer_) return;
  if (file_)
    Append("\r\n", 2);
  else
    Append("\n", 1);
}

void ToLogFile::WriteLine(const char* text) {
  WriteText(text);
  WriteLineEnd();
}

void ToLogFile::FillChars(char c, size_t n) {
  if (buffer_ && n) AppendFill(c, n);
}

void ToLogFile::WriteIndented(const char* text) {
  FillChars(' ', static_cast<size_t>(indent_));
  WriteText(text);
}

void ToLogFile::WriteIndentedLine(const char* text) {
  FillChars(' ', static_cast<size_t>(indent_));
  WriteLine(text);
}

// Copies the runs between quotes in one piece each. For a"b it writes a, then the escaped quote,
// then b; an empty run, as between two adjacent quotes, writes nothing.
void ToLogFile::WriteEscaped(const char* text) {
  if (!text) return;
  const char* run = text;
  for (const char* p = text; *p; ++p) {
    if (*p == '"') {
      WriteBytes(run, static_cast<size_t>(p - run));
      WriteBytes("\\\"", 2);
      run = p + 1;
    }
  }
  WriteText(run);
}

void ToLogFile::ChangeIndent(int32_t delta) {
  // A step that would go below zero is ignored as a whole: from 2, a delta of -4 leaves 2. The
  // indent is cast to size_t when written, so it must not become negative.
  if (delta >= 0 || indent_ + delta >= 0) indent_ += delta;
}
