/*
 * Joins a main source and nested included files into one stream of bytes. sources_ keeps every
 * source opened, because positions name a source by its index there, while frames_ is the stack of
 * those still being read, with top_ at the innermost. Opening a main source and then Start come
 * first; after that, Peek and Advance read, Refill loads further blocks, and PeekSlow pops an
 * included file that has run out. Positions are turned into line numbers or text later by reading
 * the source again.
 */
#include "io/source_manager.h"

#include <cerrno>
#include <cstring>

#include "io/alloc.h"

// A Frame does not free its buffer itself, so each one has to go through PopFrame.
ToFileCaching::~ToFileCaching() {
  while (!frames_.empty()) PopFrame();
}

bool ToFileCaching::OpenFile(const char* path) {
  if (!sources_.empty()) return false;
  auto file = std::make_unique<ToReadOnlyFile>();
  if (!file->Open(path) || file->GetSourceSize() == 0) return false;
  sources_.push_back(std::move(file));
  return true;
}

bool ToFileCaching::OpenBuffer(const char* data, size_t size) {
  if (!sources_.empty() || !data || size == 0) return false;
  sources_.push_back(std::make_unique<ToReadOnlyBuffer>(data, size));
  return true;
}

bool ToFileCaching::Start() {
  if (sources_.empty() || !frames_.empty()) return false;
  // Room for the main source and 64 includes, the most that PushInclude lets in, so the vector
  // does not reallocate and frame pointers stay valid across a push.
  frames_.reserve(kMaxIncludeDepth + 1);
  Frame f;
  f.src = sources_[0].get();
  f.source = 0;
  f.size = f.src->GetSourceSize();
  frames_.push_back(f);
  top_ = &frames_.back();
  if (const char* data = f.src->Data()) {
    // The whole text counts as loaded: with no buffer and readOffset at the size, Refill has
    // nothing to do for this frame.
    top_->base = top_->cur = data;
    top_->end = data + f.size;
    top_->readOffset = f.size;
  } else {
    top_->buffer = static_cast<char*>(varnel_malloc(kBlockSize));
    if (!top_->buffer) return false;
    top_->base = top_->cur = top_->end = top_->buffer;
    if (!Refill(top_)) return false;
  }
  // A UTF-8 byte-order mark is not text; offsets still count it.
  if (Ensure(3) >= 3 && std::memcmp(top_->cur, "\xEF\xBB\xBF", 3) == 0) top_->cur += 3;
  return top_->end > top_->base;
}

bool ToFileCaching::PushInclude(const char* path, const char** reason) {
  if (frames_.size() > kMaxIncludeDepth) {
    *reason = "includes nested too deeply";
    return false;
  }
  auto file = std::make_unique<ToReadOnlyFile>();
  if (!file->Open(path)) {
    int error = file->OpenError();
    *reason = error == EMFILE || error == ENFILE ? kNoDescriptorReason
              : error == 0                       ? "included file is not a regular file"
                                                 : "cannot open included file";
    return false;
  }
  if (file->GetSourceSize() == 0) {
    *reason = "included file is empty";
    return false;
  }
  // Stays in the list after its frame is popped, so that SourceName, DescribePosition and
  // CopyRange still work for positions in this file.
  sources_.push_back(std::move(file));
  Frame f;
  f.src = sources_.back().get();
  f.source = static_cast<int32_t>(sources_.size() - 1);
  f.size = f.src->GetSourceSize();
  f.buffer = static_cast<char*>(varnel_malloc(kBlockSize));
  if (!f.buffer) {
    *reason = "out of memory";
    return false;
  }
  f.base = f.cur = f.end = f.buffer;
  frames_.push_back(f);
  top_ = &frames_.back();
  if (!Refill(top_)) {
    PopFrame();
    *reason = "cannot read included file";
    return false;
  }
  if (Ensure(3) >= 3 && std::memcmp(top_->cur, "\xEF\xBB\xBF", 3) == 0) top_->cur += 3;
  return true;
}

void ToFileCaching::PopFrame() {
  // An included file that has been read needs no descriptor any more, so a
  // long run of includes never runs out of them; error messages reopen it.
  if (frames_.size() > 1) frames_.back().src->Suspend();
  varnel_free(frames_.back().buffer);
  frames_.pop_back();
  top_ = frames_.empty() ? nullptr : &frames_.back();
}

// Moves the unread bytes to the front of the buffer and reads more behind them. With 3 unread
// bytes at the end of a full 524288-byte block, baseOffset grows by 524285 and as many bytes can
// be read. Pointers into the buffer taken earlier no longer match their text.
bool ToFileCaching::Refill(Frame* f) {
  if (!f->buffer || f->readOffset >= f->size) return false;
  size_t keep = static_cast<size_t>(f->end - f->cur);
  if (keep && f->cur != f->buffer) std::memmove(f->buffer, f->cur, keep);
  // Has to happen before base and cur are reset, as their distance is what was consumed.
  f->baseOffset += f->cur - f->base;
  f->base = f->cur = f->buffer;
  f->end = f->buffer + keep;
  size_t room = kBlockSize - keep;
  if (room == 0) return false;
  int64_t got = f->src->ReadAt(f->readOffset, f->buffer + keep, room);
  if (got <= 0) {
    readFailed_ = true;       // shrank since it was opened, or a read error
    f->readOffset = f->size;  // the stream ends here
    return false;
  }
  f->readOffset += got;
  f->end += got;
  return true;
}

// Stays within the innermost source and pops nothing. A result below n means that the source has
// no more bytes, a read failed, or n is larger than a block.
size_t ToFileCaching::Ensure(size_t n) {
  Frame* f = top_;
  if (!f) return 0;
  while (static_cast<size_t>(f->end - f->cur) < n && Refill(f)) {
  }
  return static_cast<size_t>(f->end - f->cur);
}

int ToFileCaching::PeekSlow() {
  while (top_) {
    if (top_->cur < top_->end) return static_cast<unsigned char>(*top_->cur);
    if (Refill(top_)) continue;
    // The main frame stays on the stack at its end, so RewindTop can still go back in it.
    if (frames_.size() == 1) return -1;
    PopFrame();  // an included file is exhausted: back to where it was included
  }
  return -1;
}

// Looks through the frames from the innermost outwards without popping, so the read position stays
// put. If the include has 2 bytes left and k is 3, k drops to 1 and the second unread byte of the
// including source is returned.
int ToFileCaching::PeekAt(size_t k) {
  if (Peek() < 0) return -1;
  for (size_t i = frames_.size(); i-- > 0;) {
    Frame* f = &frames_[i];
    if (f == top_) Ensure(k + 1);
    size_t held = static_cast<size_t>(f->end - f->cur);
    if (k < held) return static_cast<unsigned char>(f->cur[k]);
    if (f != top_ && f->readOffset < f->size) {
      // A lower frame's buffer may not hold its next bytes yet.
      if (Refill(f)) {
        // Cancels the loop's decrement, so the same frame is checked again with its new bytes.
        ++i;
        continue;
      }
    }
    k -= held;
  }
  return -1;
}

bool ToFileCaching::RewindTop(int64_t offset) {
  Frame* f = top_;
  if (!f || offset < 0 || offset > f->size) return false;
  // Within the bytes held, only cur moves. With baseOffset 1000 and 500 bytes held, 1000 to 1500
  // is served here, while 900 needs a new read.
  if (offset >= f->baseOffset && offset <= f->baseOffset + (f->end - f->base)) {
    f->cur = f->base + (offset - f->baseOffset);
    return true;
  }
  if (!f->buffer) return false;
  f->base = f->cur = f->end = f->buffer;
  // The buffer was emptied first, so Refill keeps nothing and leaves baseOffset at the requested
  // offset.
  f->baseOffset = f->readOffset = offset;
  Refill(f);
  return true;
}

SourcePosition ToFileCaching::EndPosition() const {
  SourcePosition p;
  if (sources_.empty()) return p;
  p.source = 0;
  int64_t size = sources_[0]->GetSourceSize();
  p.offset = size > 0 ? size - 1 : 0;
  // A final CR LF is one line end: name the line it ends.
  char last[2];
  // Line counting takes a CR before the offset as a line end, so a position on the LF would name
  // the next line. In a 100-byte file ending in CR LF the result is offset 98, not 99.
  if (size >= 2 && sources_[0]->ReadAt(size - 2, last, 2) == 2 && last[0] == '\r' && last[1] == '\n') --p.offset;
  return p;
}

const char* ToFileCaching::SourceName(int32_t source) const {
  if (source < 0 || static_cast<size_t>(source) >= sources_.size()) return nullptr;
  return sources_[static_cast<size_t>(source)]->GetSourceName();
}

bool ToFileCaching::DescribePosition(const SourcePosition& pos, std::string* fileName, int64_t* line) const {
  const char* name = SourceName(pos.source);
  if (!name) {
    if (fileName) fileName->clear();
    if (line) *line = 0;
    return false;
  }
  if (fileName) *fileName = name;
  if (!line) return true;
  // Count line ends before the offset: LF, a CR not followed by LF, CR LF once.
  ToDataSource* src = sources_[static_cast<size_t>(pos.source)].get();
  int64_t n = 1;
  // Lives outside the block loop, so a CR LF split between two blocks still counts once.
  char prev = 0;
  char block[64 * 1024];
  for (int64_t at = 0; at < pos.offset;) {
    size_t want = static_cast<size_t>(pos.offset - at < int64_t(sizeof block) ? pos.offset - at : int64_t(sizeof block));
    int64_t got = src->ReadAt(at, block, want);
    if (got <= 0) break;
    for (int64_t i = 0; i < got; ++i) {
      char c = block[i];
      if (c == '\r' || (c == '\n' && prev != '\r')) ++n;
      prev = c;
    }
    at += got;
  }
  *line = n;
  return true;
}

bool ToFileCaching::CopyRange(const SourcePosition& start, const SourcePosition& end, std::string* out) const {
  if (start.source != end.source || !SourceName(start.source) || start.offset >= end.offset) return false;
  ToDataSource* src = sources_[static_cast<size_t>(start.source)].get();
  size_t len = static_cast<size_t>(end.offset - start.offset);
  out->resize(len);
  // After a short read, out has its full length but not all its bytes, so its content counts only
  // when the result is true.
  return src->ReadAt(start.offset, out->data(), len) == static_cast<int64_t>(len);
}
