// The source manager: one logical character stream made of a main source (a
// file or a caller's buffer) and the files that /include splices into it,
// with the position (source, byte offset, line) of every character.
//
// Sources are read in large blocks through one buffer per open source; a
// caller's buffer is read in place. An include pushes a new source and the
// stream resumes in the including source, right where the directive's file
// name ended, when the included file is exhausted. Lines are counted only
// when a position is described (at LF, at a CR not followed by LF, once for
// CR LF), so the hot path never looks at line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_source.h"

struct SourcePosition {
  int64_t line = 1;
  int64_t offset = 0;
  int32_t source = -1;  // -1: no position (end of the stream)
};

// Why PushInclude failed when the process had no file descriptor left.
inline constexpr const char kNoDescriptorReason[] = "no file descriptor left to open the included file";

class ToFileCaching {
 public:
  static constexpr size_t kBlockSize = 512 * 1024;
  static constexpr size_t kMaxIncludeDepth = 64;

  ToFileCaching() = default;
  ~ToFileCaching();
  ToFileCaching(const ToFileCaching&) = delete;
  ToFileCaching& operator=(const ToFileCaching&) = delete;

  // The main source; only one, and it must not be empty.
  bool OpenFile(const char* path);
  bool OpenBuffer(const char* data, size_t size);
  // Loads the first block; true when the main source holds a byte.
  bool Start();

  // Continues the stream with the file at path; reading returns to the
  // current place after its last byte. False (with a reason) when the file
  // cannot be opened, is empty, or includes are nested too deep.
  bool PushInclude(const char* path, const char** reason);

  // Moves the read position of the innermost source to offset (a place it
  // has already passed). False when offset is out of its range.
  bool RewindTop(int64_t offset);
  // True once a source yielded fewer bytes than its size at open (it shrank
  // or could not be read): the stream is incomplete.
  bool ReadFailed() const { return readFailed_; }
  // Position of the last byte of the main source (where a stream that ends
  // too early stopped); source -1 before Start.
  SourcePosition EndPosition() const;

  // Index of the innermost source, -1 when the stream has ended.
  int32_t TopSource() const { return top_ ? top_->source : -1; }

  // File name and line of a position; false for a position in no source.
  bool DescribePosition(const SourcePosition& pos, std::string* fileName, int64_t* line) const;
  // The raw bytes [start, end) of one source.
  bool CopyRange(const SourcePosition& start, const SourcePosition& end, std::string* out) const;
  const char* SourceName(int32_t source) const;

  // --- character access (the tokenizer's hot path) ---
  struct Frame {
    ToDataSource* src = nullptr;
    int32_t source = -1;
    char* buffer = nullptr;      // owned block buffer (null for in-memory sources)
    const char* base = nullptr;  // first byte held; its source offset is baseOffset
    const char* cur = nullptr;
    const char* end = nullptr;
    int64_t baseOffset = 0;
    int64_t readOffset = 0;  // next source offset to read into the buffer
    int64_t size = 0;
  };

  // Next byte of the stream (0..255), or -1 at its end.
  int Peek() {
    Frame* f = top_;
    if (f && f->cur < f->end) return static_cast<unsigned char>(*f->cur);
    return PeekSlow();
  }
  // Byte k places ahead (k small), or -1.
  int PeekAt(size_t k);
  // Consumes the byte last returned by Peek.
  void Advance() { ++top_->cur; }
  // Position of the next byte; source -1 at the end of the stream.
  SourcePosition Position() {
    SourcePosition p;
    if (Peek() < 0) return p;
    p.offset = top_->baseOffset + (top_->cur - top_->base);
    p.source = top_->source;
    return p;
  }
  Frame* Top() { return top_; }
  // Makes sure the top frame holds at least n bytes from cur if its source
  // has them; returns the count held.
  size_t Ensure(size_t n);

 private:
  int PeekSlow();
  bool Refill(Frame* f);
  bool PushSource(std::unique_ptr<ToDataSource> src);
  void PopFrame();

  std::vector<std::unique_ptr<ToDataSource>> sources_;
  std::vector<Frame> frames_;
  Frame* top_ = nullptr;
  bool readFailed_ = false;
};
