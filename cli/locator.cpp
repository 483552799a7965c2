#include "locator.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel_cli {

namespace {

// The reader's limits, mirrored so that its faults are described here too.
constexpr uint32_t kMaxIncludeDepth = 64;
constexpr size_t kMaxBlockDepth = 1000;
// A token longer than this is never a name anyone asks for; only its first
// bytes are kept.
constexpr size_t kMaxText = 64 * 1024;
// Each open file has its own buffer of this size, and the including files stay open during an
// include. At the depth limit that is at most 65 buffers, about 16 MiB.
constexpr size_t kBlockSize = 256 * 1024;

enum CharClass : uint8_t { kOrdinary = 0, kSpace, kLineFeed, kSlash, kBackslash, kQuote };

// Lookup tables that let the scan loops pass over ordinary bytes with one test each. The
// constructor zeroes both arrays first, so a byte not listed is kOrdinary outside strings and
// needs no attention inside them.
struct ClassTable {
  uint8_t token[256];   // classes outside strings
  uint8_t quoted[256];  // 1 for the bytes a string must look at
  constexpr ClassTable() : token(), quoted() {
    const int spaces[] = {0, ' ', '\t', '\r', '\v', '\f'};  // NUL counts as whitespace
    for (int c : spaces) token[c] = kSpace;
    token[int('\n')] = kLineFeed;
    token[int('/')] = kSlash;
    token[int('\\')] = kBackslash;
    token[int('"')] = kQuote;
    const int special[] = {0, '"', '\\', '\r', '\n'};
    for (int c : special) quoted[c] = 1;
  }
};
constexpr ClassTable kClasses;

uint8_t ClassOf(char c) { return kClasses.token[static_cast<unsigned char>(c)]; }
bool IsSpace(char c) { return ClassOf(c) == kSpace || ClassOf(c) == kLineFeed; }

// The first byte of [p, e) that is not ordinary in a token (whitespace, '/',
// '\\', '"'); e when there is none.
const char* EndOfOrdinary(const char* p, const char* e) {
#if defined(__SSE2__)
  // Candidates: the bytes up to 0x20 and the three specials.
  const __m128i space = _mm_set1_epi8(0x20), slash = _mm_set1_epi8('/'), backslash = _mm_set1_epi8('\\'),
                quote = _mm_set1_epi8('"');
  while (e - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_cmpeq_epi8(_mm_max_epu8(v, space), space),
        _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, quote))));
    const int bits = _mm_movemask_epi8(hits);
    if (!bits) {
      p += 16;
      continue;
    }
    p += __builtin_ctz(static_cast<unsigned>(bits));
    if (ClassOf(*p) != kOrdinary) return p;
    ++p;  // a control byte other than whitespace
  }
#endif
  while (p < e && ClassOf(*p) == kOrdinary) ++p;
  return p;
}

// After whitespace from q, a token of ordinary bytes that whitespace ends
// before e, as the careful lexer reads it; empty when the next token is
// anything else. The line feeds of the whitespace are added to *lines.
std::string_view PlainWord(const char* q, const char* e, uint64_t* lines) {
  for (; q < e && IsSpace(*q); ++q) *lines += *q == '\n';
  const char* end = EndOfOrdinary(q, e);
  if (end == q || end == e || !IsSpace(*end) || static_cast<size_t>(end - q) > kMaxText) return {};
  return {q, static_cast<size_t>(end - q)};
}

#if defined(__SSE2__)
// The bits set in a 16-bit mask.
unsigned BitCount16(unsigned bits) {
  bits -= (bits >> 1) & 0x5555;
  bits = (bits & 0x3333) + ((bits >> 2) & 0x3333);
  bits = (bits + (bits >> 4)) & 0x0F0F;
  return (bits + (bits >> 8)) & 0x1F;
}
#endif

// The line feeds in [p, e); the bytes up to limit (at or after e) may be
// read.
uint64_t CountLineFeeds(const char* p, const char* e, [[maybe_unused]] const char* limit) {
  uint64_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (e - p >= 16) {
    // Per byte lane, up to 255 blocks of sixteen bytes, then the lanes summed.
    const char* stop = p + 16 * std::min<std::ptrdiff_t>((e - p) / 16, 255);
    __m128i lanes = _mm_setzero_si128();
    for (; p < stop; p += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n += static_cast<uint64_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
  }
  if (p < e && limit - p >= 16) {
    const unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf)));
    return n + BitCount16(hits & ((1u << (e - p)) - 1));
  }
#endif
  for (; p < e; ++p) n += *p == '\n';
  return n;
}

// Takes an int so that the -1 Peek returns at the end of the text is simply not a hexadecimal
// digit.
bool IsHex(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the reader joins a plain token to a "0x" before it: after blanks
// and a sign, a hex digit.
bool ContinuesHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && IsHex(static_cast<unsigned char>(text[i]));
}

// Named escapes \<name> the reader knows, and whether one yields NUL (none does).
const char* const kNamedEscapes[] = {"sp", "ae", "Ae", "oe", "Oe", "ue", "Ue", "sz", "^0"};

// The first eight bytes of a text, zeros after its end.
uint64_t Head(std::string_view text) {
  uint64_t head = 0;
  if (text.size() >= 8) std::memcpy(&head, text.data(), 8);
  else
    for (size_t i = 0; i < text.size(); ++i) head |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return head;
}

// A cheap hash of a block's keyword and name for the filter in front of the
// wanted keys: the name's length and first and last eight bytes, the
// keyword's first eight.
uint64_t BlockHash(std::string_view keyword, std::string_view name) {
  uint64_t tail = 0;
  if (name.size() > 8) std::memcpy(&tail, name.data() + name.size() - 8, 8);
  return ((Head(name) * 0x9E3779B97F4A7C15u) ^ (tail + name.size()) ^ (Head(keyword) << 1)) * 0xBF58476D1CE4E5B9u;
}

// NUL can separate the parts because no lexeme contains one: it is whitespace outside strings and
// a fault inside them or in an escape. Named builds its lookup key in the same layout, so the two
// must change together.
std::string Key(std::string_view module, std::string_view keyword, std::string_view name) {
  std::string key;
  key.reserve(module.size() + keyword.size() + name.size() + 2);
  key.append(module).append(1, '\0').append(keyword).append(1, '\0').append(name);
  return key;
}

// The bytes of one source: a file descriptor read in blocks, or a text in
// memory read in place.
class Stream {
 public:
  explicit Stream(std::string_view text) : p(text.data()), e(text.data() + text.size()), begin_(text.data()) {
    if (!text.empty()) last_ = text.back();
  }
  explicit Stream(int fd) : fd_(fd), block_(new char[kBlockSize]) { p = e = begin_ = block_.get(); }
  ~Stream() {
    if (fd_ >= 0) close(fd_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Reads the next block after the unread bytes; false at the end.
  bool Fill() {
    if (fd_ < 0 || done_) return false;
    const size_t keep = p < e ? static_cast<size_t>(e - p) : 0;
    if (keep >= kBlockSize) return false;  // only a byte or two are ever kept
    marked_ = 0;
    base_ += static_cast<uint64_t>(p - block_.get());
    if (keep) std::memmove(block_.get(), p, keep);
    p = block_.get();
    e = p + keep;
    for (;;) {
      const ssize_t got = read(fd_, block_.get() + keep, kBlockSize - keep);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) error = errno;
        done_ = true;
        return false;
      }
      e += got;
      last_ = e[-1];
      return true;
    }
  }
  bool More() { return p < e || Fill(); }
  int Peek() { return More() ? static_cast<unsigned char>(*p) : -1; }
  // The byte after the current one, -1 at the end.
  int PeekNext() {
    while (e - p < 2 && Fill()) {
    }
    if (e - p < 2) return -1;
    return static_cast<unsigned char>(p[1]);
  }
  bool EndsWithLineFeed() const { return last_ == '\n'; }
  // The offset of a byte of the current block in the source.
  uint64_t Offset(const char* at) const { return base_ + static_cast<uint64_t>(at - begin_); }

  // The first byte at or after from (inside the block) that matters outside
  // strings ('/', '"', '\\'), or inside one ('"', '\\', NUL); e when there
  // is none.
  const char* FindSpecial(const char* from) { return Find<false>(from); }
  const char* FindInString(const char* from) { return Find<true>(from); }

  const char* p;
  const char* e;
  int error = 0;  // errno of a failed read

 private:
  // The masks of the aligned 64 bytes around from are worked out once for
  // all the searches that start in them.
  template <bool kInString>
  const char* Find(const char* from) {
    while (from < e) {
      const uintptr_t base = reinterpret_cast<uintptr_t>(from) & ~uintptr_t{63};
      if (base != marked_) Mark(base);
      const unsigned shift = static_cast<unsigned>(reinterpret_cast<uintptr_t>(from) - base);
      if (const uint64_t bits = (kInString ? inString_ : special_) >> shift) return from + __builtin_ctzll(bits);
      from += 64 - shift;
    }
    return e;
  }
  void Mark(uintptr_t base);

  int fd_ = -1;
  std::unique_ptr<char[]> block_;
  const char* begin_;  // of the bytes in the block
  uint64_t base_ = 0;  // the offset of begin_ in the source
  bool done_ = false;
  char last_ = 0;
  uintptr_t marked_ = 0;  // the 64 bytes the masks are of
  uint64_t special_ = 0;
  uint64_t inString_ = 0;
};

void Stream::Mark(uintptr_t base) {
  // The bytes outside the block read as ordinary ones.
  alignas(16) char edge[64];
  const char* bytes = reinterpret_cast<const char*>(base);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(begin_), end = reinterpret_cast<uintptr_t>(e);
  if (base < begin || end - base < 64) {
    std::memset(edge, 'x', sizeof edge);
    const uintptr_t from = std::max(base, begin), to = std::min(base + 64, end);
    std::memcpy(edge + (from - base), reinterpret_cast<const char*>(from), to - from);
    bytes = edge;
  }
  uint64_t special = 0, inString = 0;
#if defined(__SSE2__)
  const auto mark = [&](int i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
    const __m128i both = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    const int outside = _mm_movemask_epi8(_mm_or_si128(both, _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
    const int inside = _mm_movemask_epi8(_mm_or_si128(both, _mm_cmpeq_epi8(v, _mm_setzero_si128())));
    special |= uint64_t{static_cast<uint16_t>(outside)} << (16 * i);
    inString |= uint64_t{static_cast<uint16_t>(inside)} << (16 * i);
  };
  mark(0);
  mark(1);
  mark(2);
  mark(3);
#else
  for (int i = 0; i < 64; ++i) {
    const char c = bytes[i];
    special |= uint64_t{c == '/' || c == '"' || c == '\\'} << i;
    inString |= uint64_t{c == '\0' || c == '"' || c == '\\'} << i;
  }
#endif
  marked_ = base;
  special_ = special;
  inString_ = inString;
}

struct Lexeme {
  std::string text;  // quotes removed, escapes decoded, at most kMaxText bytes
  uint64_t line = 0;
  bool quoted = false;
  template <size_t N>
  bool Is(const char (&directive)[N]) const {
    return !quoted && text.size() == N - 1 && std::memcmp(text.data(), directive, N - 1) == 0;
  }
};

}  // namespace

// The state of one Scan: the open blocks, the enclosing modules, the tokens
// looked for inside the open blocks.
class LocatorPass {
 public:
  LocatorPass(SourceLocator& locator, bool everyToken);

  // Scans one file from its line firstLine on; the number of its last line.
  uint64_t ScanSource(Stream& stream, uint32_t file, const std::string& base, uint32_t depth,
                      uint64_t firstLine = 1);
  // Notes the blocks directly inside every module.
  bool noting = false;
  // Ends the pass where the first block of the text ends, and looks for the
  // first wanted token in that block whatever its name.
  bool firstBlockOnly = false;
  // With firstBlockOnly: the items of that block, at offsets from itemBase.
  std::vector<SourceLocator::Item>* items = nullptr;
  uint64_t itemBase = 0;
  bool Stopped() const {
    return firstBlockEnded_ || (loc_.stop_ && loc_.stop_->load(std::memory_order_relaxed));
  }
  bool Faulted() const { return !loc_.faultMessage.empty(); }
  // The end of the named file: blocks still open are a fault.
  void End(uint64_t lastLine);

 private:
  struct Open {
    std::string keyword;
    std::string name;
    uint64_t line;  // of the /begin
    uint32_t file;
    size_t activated;  // size of activated_ when the block opened
    uint64_t offset;   // of the /begin in its file
  };
  // The open blocks, the innermost last. The entries of closed blocks are
  // kept for the blocks opened after them, with the room of their texts.
  class OpenBlocks {
   public:
    Open& push_back(std::string_view keyword, uint64_t line, uint32_t file, size_t activated, uint64_t offset = 0) {
      if (size_ == blocks_.size()) blocks_.emplace_back();
      Open& block = blocks_[size_++];
      block.keyword.assign(keyword);
      block.name.clear();
      block.line = line;
      block.file = file;
      block.activated = activated;
      block.offset = offset;
      return block;
    }
    void pop_back() { --size_; }
    Open& back() { return blocks_[size_ - 1]; }
    Open& operator[](size_t i) { return blocks_[i]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

   private:
    std::vector<Open> blocks_;
    size_t size_ = 0;
  };

  bool Next(Lexeme& lexeme, bool raw = false);
  bool Skip();
  bool RestOfToken();
  bool SkipSpaceAndComments();
  bool Plain(Lexeme& lexeme, bool raw);
  bool Quoted(Lexeme& lexeme, bool raw);
  bool Escape(Lexeme& lexeme);
  void Append(Lexeme& lexeme, const char* from, size_t n) {
    const size_t room = kMaxText - std::min(kMaxText, lexeme.text.size());
    lexeme.text.append(from, std::min(n, room));
  }
  bool Fault(uint64_t line, std::string message) { return FaultIn(file_, line, std::move(message)); }
  bool FaultIn(uint32_t file, uint64_t line, std::string message) {
    if (!Faulted()) {
      loc_.faultLocation = SourceLocation{loc_.files_[file].get(), line, file};
      loc_.faultMessage = std::move(message);
    }
    return false;
  }
  std::string BlockText(const Open& block) const {
    std::string text = "/begin " + (block.keyword.empty() ? std::string() : block.keyword + " ") +
                       (block.name.empty() ? "" : block.name + " ") + "of line " + std::to_string(block.line);
    if (block.file != file_) text += " of " + *loc_.files_[block.file];
    return text;
  }

  void Begin(uint64_t line);
  void Named(std::string_view name, uint64_t line);
  void EndBlock(const Lexeme& name);
  void Close();
  void Include(uint64_t line, const std::string& base, uint32_t depth);
  void SkipA2ml(uint64_t line);
  void Token(const Lexeme& lexeme);
  void Item(const Lexeme& lexeme);

  SourceLocator& loc_;
  const bool everyToken_;
  Stream* stream_ = nullptr;
  uint32_t file_ = 0;
  uint64_t line_ = 1;
  OpenBlocks open_;
  std::vector<size_t> moduleDepths_;  // open_ sizes at which a MODULE is open
  std::vector<size_t> noteLists_;     // per open MODULE being noted: its place in loc_.modules_
  uint64_t tokenOffset_ = 0;          // of the token Next read last
  bool firstBlockEnded_ = false;
  bool nameExpected_ = false;         // the next plain token names the top block
  bool hexPrefix_ = false;            // the last item is a plain "0x"
  std::unordered_map<std::string, std::vector<size_t>> activeTokens_;  // text -> wanted
  std::vector<std::pair<std::string, size_t>> activated_;              // in order of activation
  std::string key_;
  // A bit for each hash of a wanted block (BlockHash, its top bits): most
  // blocks are told from the wanted ones without building their key.
  std::vector<uint64_t> blockFilter_;
  int filterShift_ = 64;
  Lexeme lexeme_;
  Lexeme keyword_;
};

LocatorPass::LocatorPass(SourceLocator& locator, bool everyToken) : loc_(locator), everyToken_(everyToken) {
  int bits = 12;
  while (bits < 26 && (size_t{1} << bits) < 32 * loc_.keys_.size()) ++bits;
  filterShift_ = 64 - bits;
  blockFilter_.assign((size_t{1} << bits) / 64, 0);
  for (const auto& [key, wanted] : loc_.keys_) {
    const size_t keyword = key.find('\0') + 1, name = key.find('\0', keyword) + 1;
    const std::string_view text(key);
    const uint64_t bit = BlockHash(text.substr(keyword, name - 1 - keyword), text.substr(name)) >> filterShift_;
    blockFilter_[bit / 64] |= uint64_t{1} << (bit % 64);
  }
}

// Returns true with the stream at the first byte of a token and false at the end of the text.
// Since that byte is neither whitespace nor the start of a comment, Plain or Quoted consumes at
// least one byte and the main loop makes progress.
bool LocatorPass::SkipSpaceAndComments() {
  Stream& s = *stream_;
  for (;;) {
    for (;;) {
      const char* p = s.p;
      const char* e = s.e;
      while (p < e) {
        const uint8_t cls = ClassOf(*p);
        if (cls == kLineFeed) ++line_;
        else if (cls != kSpace) break;
        ++p;
      }
      s.p = p;
      if (p < e || !s.Fill()) break;
    }
    if (!s.More()) return false;
    if (*s.p != '/') return true;
    const int next = s.PeekNext();
    if (next == '*') {
      // The '*' that opens the comment may also close it: "/*/" is complete.
      ++s.p;
      for (;;) {
        const char* p = s.p;
        while (p < s.e && *p != '*') line_ += *p++ == '\n';
        s.p = p;
        if (p == s.e) {
          if (!s.Fill()) return false;  // an open comment swallows the rest
          continue;
        }
        ++s.p;
        if (s.Peek() == '/') {
          ++s.p;
          break;
        }
      }
    } else if (next == '/') {
      // Up to the line end, which belongs to the comment.
      for (;;) {
        const char* p = s.p;
        while (p < s.e && *p != '\n' && *p != '\r') ++p;
        s.p = p;
        if (p < s.e) {
          // Only a line feed raises the line number. For CR LF the comment stops at the CR, and
          // the LF left behind is counted once by the whitespace loop.
          line_ += *p == '\n';
          ++s.p;
          break;
        }
        if (!s.Fill()) return false;
      }
    } else {
      return true;
    }
  }
}

// While no name is expected and no token looked for, only directives matter
// and the faults of the rest: passes over plain tokens that cannot be
// directives, strings and comments, found by the bytes that can matter ('/',
// '"', '\\'). Whitespace is looked at only before one of them, to tell
// whether a token starts there: a directive is a token that starts with '/'
// (or with '\\', an escape that may decode to one). The directives that open
// and close blocks are read here in their common form, a plain keyword and
// name after /begin and a plain keyword after /end; everything else goes to
// the careful lexer. Lines are counted in bulk where they are needed or the
// careful lexer takes over, which counts as it goes. False at the end of the
// text or at a fault; true with the stream where the careful lexer goes on.
bool LocatorPass::Skip() {
  Stream& s = *stream_;
  const char* counted = s.p;  // line_ is the line there
  const auto lineAt = [&](const char* to) {
    line_ += CountLineFeeds(counted, to, s.e);
    counted = to;
    return line_;
  };
  const auto handOver = [&](const char* to) {
    lineAt(to);
    s.p = to;
  };
  bool inToken = false;  // s.p lies inside a plain token that is no directive
  for (;;) {
    const char* p = s.FindSpecial(s.p);
    if (p == s.e) {
      if (p > s.p) inToken = !IsSpace(p[-1]);
      handOver(p);
      if (!s.Fill()) return false;
      counted = s.p;
      continue;
    }
    const bool atStart = s.p == p && !inToken;
    inToken = false;
    if (*p == '"') {
      // A string, also one right after a plain token.
      const char* q = p + 1;
      while ((q = s.FindInString(q)) < s.e - 1 && *q == '"' && q[1] == '"') q += 2;
      if (q < s.e - 1 && *q == '"') {
        s.p = q + 1;
        continue;
      }
      // An escape, a NUL or the end of the block: the rest carefully.
      lexeme_.text.clear();
      lexeme_.line = lineAt(p);
      handOver(q);
      if (!Quoted(lexeme_, false)) return false;
      counted = s.p;
      continue;
    }
    const bool tokenStart = atStart || (p > s.p && IsSpace(p[-1]));
    const int next = s.e - p > 1 ? static_cast<unsigned char>(p[1]) : -1;
    if (*p == '/' && next == '*') {
      // The '*' that opens the comment may also close it: "/*/" is complete.
      const char* q = p + 1;
      while ((q = static_cast<const char*>(std::memchr(q, '*', static_cast<size_t>(s.e - q)))) && q < s.e - 1 &&
             q[1] != '/')
        ++q;
      if (q && q < s.e - 1) {
        s.p = q + 2;
        continue;
      }
    } else if (*p == '/' && next == '/') {
      const char* q = p + 2;
      while (q < s.e && *q != '\n' && *q != '\r') ++q;
      if (q < s.e) {
        s.p = q + 1;
        continue;
      }
    } else if (*p == '/' && next >= 0 && !tokenStart) {
      // A slash inside a token.
      s.p = p + 1;
      inToken = true;
      continue;
    } else if (*p == '/' && tokenStart && s.e - p > 6 && std::memcmp(p, "/begin", 6) == 0 && IsSpace(p[6])) {
      uint64_t lines = 0;
      const std::string_view keyword = PlainWord(p + 6, s.e, &lines);
      if (!keyword.empty() && keyword != "A2ML" && open_.size() < kMaxBlockDepth) {
        if (Stopped()) return false;
        open_.push_back(keyword, lineAt(p), file_, activated_.size(), s.Offset(p));
        const char* end = keyword.data() + keyword.size();
        const std::string_view name = PlainWord(end, s.e, &lines);
        if (name.empty()) {  // the careful lexer reads the name
          nameExpected_ = true;
          handOver(end);
          return true;
        }
        line_ += lines;  // none in the keyword
        counted = name.data();
        Named(name, line_);
        s.p = name.data() + name.size();
        if (activeTokens_.empty()) continue;
        handOver(s.p);
        return true;
      }
    } else if (*p == '/' && tokenStart && s.e - p > 4 && std::memcmp(p, "/end", 4) == 0 && IsSpace(p[4])) {
      uint64_t lines = 0;
      const std::string_view keyword = PlainWord(p + 4, s.e, &lines);
      if (!keyword.empty() && !open_.empty() && open_.back().keyword == keyword) {
        Close();
        s.p = keyword.data() + keyword.size();
        if (Stopped()) {
          handOver(s.p);
          return false;
        }
        continue;
      }
    }
    // A token that may be a directive, a comment that goes on past the block,
    // or a token to finish carefully.
    handOver(p);
    if (tokenStart || (*p == '/' && next >= 0)) return true;
    if (!RestOfToken()) return false;
    counted = s.p;
  }
}

// The rest of a plain token that is no directive, from an escape or a slash
// at the end of the block on.
bool LocatorPass::RestOfToken() {
  lexeme_.text.clear();
  lexeme_.line = line_;
  return Plain(lexeme_, false);
}

bool LocatorPass::Next(Lexeme& lexeme, bool raw) {
  lexeme.text.clear();
  lexeme.quoted = false;
  if (!SkipSpaceAndComments()) return false;
  lexeme.line = line_;
  tokenOffset_ = stream_->Offset(stream_->p);
  if (*stream_->p == '"') {
    ++stream_->p;
    lexeme.quoted = true;
    return Quoted(lexeme, raw);
  }
  return Plain(lexeme, raw);
}

bool LocatorPass::Plain(Lexeme& lexeme, bool raw) {
  Stream& s = *stream_;
  for (;;) {
    const char* p = EndOfOrdinary(s.p, s.e);
    Append(lexeme, s.p, static_cast<size_t>(p - s.p));
    s.p = p;
    if (p == s.e) {
      if (!s.Fill()) return true;
      continue;
    }
    switch (ClassOf(*p)) {
      case kSlash: {
        const int next = s.PeekNext();
        if (next == '*' || next == '/') return true;  // a comment ends the token
        Append(lexeme, "/", 1);
        ++s.p;
        break;
      }
      case kBackslash:
        ++s.p;
        if (raw) Append(lexeme, "\\", 1);
        else if (!Escape(lexeme)) return false;
        break;
      default:
        return true;  // whitespace or a quote
    }
  }
}

bool LocatorPass::Quoted(Lexeme& lexeme, bool raw) {
  Stream& s = *stream_;
  for (;;) {
    const char* p = s.p;
    while (p < s.e && !kClasses.quoted[static_cast<unsigned char>(*p)]) ++p;
    Append(lexeme, s.p, static_cast<size_t>(p - s.p));
    s.p = p;
    if (p == s.e) {
      if (!s.Fill()) return Fault(lexeme.line, "unterminated string (the text ends inside it)");
      continue;
    }
    const char c = *s.p++;
    if (c == '\n') {
      ++line_;  // strings carry no line breaks
    } else if (c == '"') {
      // A doubled quote stands for one quote character: "a""b" gives a"b. A quote followed by
      // anything else, or by the end of the text, closes the string.
      if (s.Peek() != '"') return true;
      ++s.p;
      Append(lexeme, "\"", 1);
    } else if (c == '\\') {
      if (raw) Append(lexeme, "\\", 1);
      else if (!Escape(lexeme)) return false;
    } else if (c == '\0') {
      return Fault(lexeme.line, "NUL byte in a string");
    }
  }
}

// Called with the backslash consumed.
bool LocatorPass::Escape(Lexeme& lexeme) {
  Stream& s = *stream_;
  const int c = s.Peek();
  if (c < 0) {
    Append(lexeme, "\\", 1);
    return true;
  }
  ++s.p;
  if (c == '\n') ++line_;
  if (c == '\0') return Fault(lexeme.line, "escape \\ with a NUL byte");
  if (c == '0') {
    const int x = s.Peek();
    if (x != 'x' && x != 'X') return true;
    ++s.p;
    char digits[2];
    for (char& digit : digits) {
      const int d = s.Peek();
      if (!IsHex(d)) return Fault(lexeme.line, "malformed escape \\0x (two hexadecimal digits must follow)");
      digit = static_cast<char>(d);
      ++s.p;
    }
    if (digits[0] == '0' && digits[1] == '0') return Fault(lexeme.line, "escape \\0x00 makes a NUL character");
    return true;
  }
  if (c == '<') {
    std::string name;
    for (;;) {
      const int ch = s.Peek();
      if (ch < 0) return Fault(lexeme.line, "unterminated escape \\<" + name + " (the text ends inside it)");
      ++s.p;
      if (ch == '\n') ++line_;
      if (ch == '>') break;
      // The cap bounds the name shown in the message while the rest is still consumed up to '>'.
      // It cannot cause a false match, as the known names have two bytes each.
      if (name.size() < 16) name += static_cast<char>(ch);
    }
    for (const char* known : kNamedEscapes)
      if (name == known) return true;
    return Fault(lexeme.line, "unknown escape \\<" + name + ">");
  }
  const char decoded = static_cast<char>(c);
  Append(lexeme, &decoded, 1);
  return true;
}

uint64_t LocatorPass::ScanSource(Stream& stream, uint32_t file, const std::string& base, uint32_t depth,
                                 uint64_t firstLine) {
  Stream* outerStream = stream_;
  const uint32_t outerFile = file_;
  const uint64_t outerLine = line_;
  stream_ = &stream;
  file_ = file;
  line_ = firstLine;
  // A UTF-8 byte-order mark is not text.
  if (stream.PeekNext() >= 0 && stream.e - stream.p >= 3 && std::memcmp(stream.p, "\xEF\xBB\xBF", 3) == 0)
    stream.p += 3;

  Lexeme& lexeme = lexeme_;
  const auto skipping = [&] { return !everyToken_ && !nameExpected_ && activeTokens_.empty(); };
  while (!Faulted() && !Stopped() && (!skipping() || Skip()) && Next(lexeme)) {
    if (lexeme.Is("/begin")) {
      Begin(lexeme.line);
    } else if (lexeme.Is("/end")) {
      if (!Next(lexeme)) break;  // the end of the text: End() tells
      EndBlock(lexeme);
    } else if (lexeme.Is("/include")) {
      Include(lexeme.line, base, depth);
    } else {
      if (items && open_.size() == 1) Item(lexeme);
      Token(lexeme);  // a name of an inner block counts as a token of the outer ones
      if (nameExpected_) {
        nameExpected_ = false;
        Named(lexeme.text, lexeme.line);
      }
    }
  }
  if (!Faulted() && stream.error != 0)
    Fault(line_, "cannot read " + *loc_.files_[file] + ": " + std::strerror(stream.error));
  const uint64_t lastLine = line_ - (line_ > 1 && stream.EndsWithLineFeed() ? 1 : 0);
  stream_ = outerStream;
  file_ = outerFile;
  line_ = outerLine;
  return lastLine;
}

void LocatorPass::Begin(uint64_t line) {
  const uint64_t offset = tokenOffset_;  // of the /begin
  if (nameExpected_) Named({}, open_.back().line);
  if (items && open_.size() == 1) {
    items->push_back(SourceLocator::Item{itemBase + offset, 0, line, file_, true});
    hexPrefix_ = false;
  }
  Lexeme& keyword = keyword_;
  if (!Next(keyword)) {
    open_.push_back({}, line, file_, activated_.size());
    return;  // the end of the text: End() tells
  }
  // The A2ML section of a module is raw text for the reader.
  if (keyword.Is("A2ML") && open_.size() == 2 && open_.back().keyword == "MODULE") return SkipA2ml(line);
  if (open_.size() >= kMaxBlockDepth) {
    Fault(keyword.line, "blocks nested more than " + std::to_string(kMaxBlockDepth) + " deep");
    return;
  }
  open_.push_back(keyword.text, line, file_, activated_.size(), offset);
  nameExpected_ = true;
}

// The top block's name is known: its position is that of the name.
void LocatorPass::Named(std::string_view name, uint64_t line) {
  Open& block = open_.back();
  const uint64_t bit = BlockHash(block.keyword, name) >> filterShift_;
  __builtin_prefetch(&blockFilter_[bit / 64]);
  block.name.assign(name.substr(0, 256));
  const std::string_view module =
      moduleDepths_.empty() ? std::string_view() : std::string_view(open_[moduleDepths_.back() - 1].name);
  if (noting) {
    if (block.keyword == "MODULE") {
      noteLists_.push_back(loc_.modules_.size());
      loc_.modules_.emplace_back(block.name, std::vector<SourceLocator::ModuleBlock>());
    } else if (!moduleDepths_.empty() && open_.size() == moduleDepths_.back() + 1) {
      loc_.modules_[noteLists_.back()].second.push_back(SourceLocator::ModuleBlock{
          block.offset, block.line, line, block.file, SourceLocator::KeywordHash(block.keyword)});
    }
  }
  if (block.keyword == "MODULE") moduleDepths_.push_back(open_.size());
  if (firstBlockOnly && open_.size() == 1 && !loc_.wanted_.empty()) {
    SourceLocator::Wanted& wanted = loc_.wanted_.front();
    wanted.block = SourceLocation{loc_.files_[file_].get(), line, file_};
    activeTokens_[wanted.text].push_back(0);
    activated_.emplace_back(wanted.text, 0);
  }
  if (loc_.blocksMet)
    loc_.blocksMet->push_back(SourceLocator::Block{std::string(module), block.keyword, std::string(name),
                                                   {loc_.files_[file_].get(), line, file_}});
  if (!(blockFilter_[bit / 64] >> (bit % 64) & 1)) return;
  key_.assign(module).append(1, '\0').append(block.keyword).append(1, '\0').append(name);
  auto it = loc_.keys_.find(key_);
  if (it == loc_.keys_.end()) return;
  const uint64_t occurrence = it->second.seen++;
  for (size_t request : it->second.requests) {
    SourceLocator::Wanted& wanted = loc_.wanted_[request];
    if (wanted.occurrence != occurrence) continue;
    wanted.block = SourceLocation{loc_.files_[file_].get(), line, file_};
    if (wanted.text.empty()) continue;
    activeTokens_[wanted.text].push_back(request);
    activated_.emplace_back(wanted.text, request);
  }
}

// A token of the block whose items are read; one after a plain "0x" that
// the reader joins to it extends that item.
void LocatorPass::Item(const Lexeme& lexeme) {
  const uint64_t end = itemBase + stream_->Offset(stream_->p);
  if (hexPrefix_ && !lexeme.quoted && ContinuesHex(lexeme.text)) {
    items->back().length = end - items->back().offset;
    hexPrefix_ = false;
    return;
  }
  const uint64_t offset = itemBase + tokenOffset_;
  items->push_back(SourceLocator::Item{offset, end - offset, lexeme.line, file_, false});
  hexPrefix_ = lexeme.Is("0x");
}

// One token answers every active request for its text, including those of outer blocks. Erasing
// the entry afterwards keeps later tokens from replacing the first position.
void LocatorPass::Token(const Lexeme& lexeme) {
  if (activeTokens_.empty()) return;
  auto it = activeTokens_.find(lexeme.text);
  if (it == activeTokens_.end()) return;
  for (size_t request : it->second)
    loc_.wanted_[request].token = SourceLocation{loc_.files_[file_].get(), lexeme.line, file_};
  activeTokens_.erase(it);  // the first token of the text is the one
}

void LocatorPass::EndBlock(const Lexeme& name) {
  if (nameExpected_) {
    nameExpected_ = false;
    Named({}, open_.back().line);
  }
  if (open_.empty() || open_.back().keyword != name.text) {
    Fault(name.line, "/end " + name.text +
                         (open_.empty() ? std::string(" closes no block") : " does not close " + BlockText(open_.back())));
    return;
  }
  if (items && open_.size() == 2) items->back().length = itemBase + stream_->Offset(stream_->p) - items->back().offset;
  Close();
}

// The top block ends.
void LocatorPass::Close() {
  // Tokens still looked for inside the block are not in it.
  for (size_t i = open_.back().activated; i < activated_.size(); ++i) {
    auto it = activeTokens_.find(activated_[i].first);
    if (it == activeTokens_.end()) continue;
    std::vector<size_t>& requests = it->second;
    for (size_t k = 0; k < requests.size(); ++k) {
      if (requests[k] != activated_[i].second) continue;
      requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
    if (requests.empty()) activeTokens_.erase(it);
  }
  activated_.resize(open_.back().activated);
  if (!moduleDepths_.empty() && moduleDepths_.back() == open_.size()) {
    moduleDepths_.pop_back();
    if (noting) noteLists_.pop_back();
  }
  open_.pop_back();
  if (firstBlockOnly && open_.empty()) firstBlockEnded_ = true;
}

void LocatorPass::SkipA2ml(uint64_t line) {
  uint64_t level = 1;
  Lexeme inner;
  while (level > 0) {
    if (!Next(inner)) {
      if (!Faulted()) open_.push_back("A2ML", line, file_, activated_.size());
      return;  // End() names the open section
    }
    if (inner.quoted) continue;
    if (inner.text == "/begin") ++level;
    else if (inner.text == "/end") --level;
  }
  Next(inner);  // the name after the closing /end
}

void LocatorPass::Include(uint64_t line, const std::string& base, uint32_t depth) {
  const uint64_t offset = tokenOffset_;  // of the /include
  if (items) {
    Fault(line, "an /include among the items of the block");
    return;
  }
  Lexeme name;
  if (!Next(name, true)) {
    Fault(line, "/include without a file name");
    return;
  }
  std::string target = name.text;
  if (target.empty() || (target[0] != '/' && target[0] != '\\')) {
    const size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) target = base.substr(0, slash + 1) + target;
  }
  const std::string what = "/include \"" + name.text + "\"";
  if (depth >= kMaxIncludeDepth) {
    Fault(line, what + ": includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    return;
  }
  std::string reason;
  const int fd = OpenRegularFile(target, &reason);
  if (fd < 0) {
    Fault(line, what + ": " + (target == name.text ? "" : target + ": ") + reason);
    return;
  }
  Stream stream(fd);
  if (!stream.More()) {
    Fault(line, what + ": " + (target == name.text ? "" : target + ": ") +
                    (stream.error ? std::strerror(stream.error) : "the file is empty"));
    return;
  }
  loc_.files_.push_back(std::make_unique<std::string>(target));
  loc_.includedAt_.push_back(SourceLocation{loc_.files_[file_].get(), line, file_});
  loc_.inclusions_.push_back(SourceLocator::Inclusion{file_, offset, stream_->Offset(stream_->p) - offset,
                                                      static_cast<uint32_t>(loc_.files_.size() - 1)});
  ScanSource(stream, static_cast<uint32_t>(loc_.files_.size() - 1), target, depth + 1);
}

void LocatorPass::End(uint64_t lastLine) {
  if (Faulted()) return;
  if (nameExpected_) {
    nameExpected_ = false;
    Named({}, open_.back().line);
  }
  if (!open_.empty()) FaultIn(0, lastLine, "the text ends inside " + BlockText(open_.back()));
}

// The request is an index into wanted_, so it stays usable as more are added. Several requests may
// share a key and differ in occurrence or token text.
SourceLocator::Request SourceLocator::Want(std::string_view module, std::string_view keyword, std::string_view name,
                                           uint64_t occurrence, std::string_view text) {
  wanted_.push_back(Wanted{std::string(text), occurrence, {}, {}});
  keys_[Key(module, keyword, name)].requests.push_back(wanted_.size() - 1);
  return wanted_.size() - 1;
}

SourceLocator::Request SourceLocator::WantBlock(std::string_view module, std::string_view keyword,
                                                std::string_view name, uint64_t occurrence) {
  return Want(module, keyword, name, occurrence, {});
}

SourceLocator::Request SourceLocator::WantToken(std::string_view module, std::string_view keyword,
                                                std::string_view name, uint64_t occurrence, std::string_view text) {
  return Want(module, keyword, name, occurrence, text);
}

namespace {
// The input's text as a stream, or null when it cannot be read.
std::unique_ptr<Stream> StreamOf(const Input& input) {
  if (input.inMemory()) return std::make_unique<Stream>(input.text());
  std::string reason;
  const int fd = OpenRegularFile(input.name(), &reason);
  return fd < 0 ? nullptr : std::make_unique<Stream>(fd);
}
}  // namespace

bool SourceLocator::Scan(const Input& input, bool everyToken) {
  files_.push_back(std::make_unique<std::string>(input.name()));
  includedAt_.emplace_back();
  LocatorPass pass(*this, everyToken);
  std::unique_ptr<Stream> stream = StreamOf(input);
  if (!stream || !stream->More()) return false;
  // Includes of a text in memory resolve against the working folder.
  pass.End(pass.ScanSource(*stream, 0, input.inMemory() ? std::string() : input.name(), 0));
  return true;
}

// Prefers the token and falls back to its block. If the block was not met either, for instance
// because a fault stopped the scan earlier, the file pointer is null.
SourceLocation SourceLocator::Located(Request request) const {
  if (request >= wanted_.size()) return {};
  const Wanted& wanted = wanted_[request];
  return wanted.token.file ? wanted.token : wanted.block;
}

SourceLocation SourceLocator::IncludedAt(const SourceLocation& location) const {
  return location.file && location.fileIndex < includedAt_.size() ? includedAt_[location.fileIndex]
                                                                   : SourceLocation();
}

uint32_t SourceLocator::KeywordHash(std::string_view keyword) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : keyword) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool SourceLocator::NoteModuleBlocks(const Input& input, const std::atomic<bool>& stop) {
  stop_ = &stop;
  files_.push_back(std::make_unique<std::string>(input.name()));
  includedAt_.emplace_back();
  LocatorPass pass(*this, false);
  pass.noting = true;
  std::unique_ptr<Stream> stream = StreamOf(input);
  bool noted = stream && stream->More();
  if (noted) {
    pass.End(pass.ScanSource(*stream, 0, input.inMemory() ? std::string() : input.name(), 0));
    noted = !pass.Faulted() && !pass.Stopped() && stream->error == 0;
  }
  stop_ = nullptr;
  if (!noted) modules_.clear();
  return noted;
}

const std::vector<SourceLocator::ModuleBlock>* SourceLocator::ModuleBlocks(std::string_view module) const {
  for (const auto& [name, blocks] : modules_)
    if (name == module) return &blocks;
  return nullptr;
}

SourceLocation SourceLocator::NameOf(const ModuleBlock& block) const {
  return block.file < files_.size() ? SourceLocation{files_[block.file].get(), block.nameLine, block.file}
                                    : SourceLocation();
}

// A file mapped into memory for reading (empty when it cannot be).
class SourceLocator::MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    std::string reason;
    const int fd = OpenRegularFile(path, &reason);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
      void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        data_ = static_cast<const char*>(data);
        size_ = static_cast<size_t>(info.st_size);
      }
    }
    close(fd);
  }
  ~MappedFile() {
    if (data_) munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view text() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

SourceLocator::SourceLocator() = default;
SourceLocator::~SourceLocator() = default;

std::string_view SourceLocator::TextOf(const Input& input, uint32_t file) {
  if (file == 0 && input.inMemory()) return input.text();
  if (mapped_.size() <= file) mapped_.resize(file + 1);
  if (!mapped_[file]) mapped_[file] = std::make_unique<MappedFile>(*files_[file]);
  return mapped_[file]->text();
}

bool SourceLocator::Reread(const Input& input, uint32_t file, uint64_t offset, uint64_t line, bool everyToken,
                           SourceLocator& inner, const std::function<void(LocatorPass&)>& setup, bool* ended) {
  if (file >= files_.size()) return false;
  const std::string_view source = TextOf(input, file);
  if (offset >= source.size()) return false;
  inner.files_.push_back(std::make_unique<std::string>(*files_[file]));
  inner.includedAt_.emplace_back();
  LocatorPass pass(inner, everyToken);
  pass.firstBlockOnly = true;
  setup(pass);
  Stream stream(source.substr(offset));
  // Includes of a text in memory resolve against the working folder.
  const std::string base = file == 0 && input.inMemory() ? std::string() : *files_[file];
  pass.ScanSource(stream, 0, base, 0, line);
  if (ended) *ended = pass.Stopped();
  return true;
}

SourceLocation SourceLocator::TokenIn(const Input& input, const ModuleBlock& block, std::string_view text) {
  const SourceLocation name = NameOf(block);
  if (!name.file || text.empty()) return name;
  SourceLocator inner;
  inner.wanted_.push_back(Wanted{std::string(text), 0, {}, {}});
  if (!Reread(input, block.file, block.offset, block.line, false, inner, [](LocatorPass&) {})) return name;
  const SourceLocation& token = inner.wanted_.front().token;
  if (!token.file) return name;
  if (token.fileIndex == 0) return SourceLocation{files_[block.file].get(), token.line, block.file};
  // A file the block includes.
  const SourceLocation& includedAt = inner.includedAt_[token.fileIndex];
  files_.push_back(std::make_unique<std::string>(*token.file));
  includedAt_.push_back(includedAt.fileIndex == 0
                            ? SourceLocation{files_[block.file].get(), includedAt.line, block.file}
                            : SourceLocation());
  return SourceLocation{files_.back().get(), token.line, static_cast<uint32_t>(files_.size() - 1)};
}

SourceLocator::BlockItems SourceLocator::ItemsAt(const Input& input, uint32_t file, uint64_t offset,
                                                 uint64_t line) {
  BlockItems result;
  SourceLocator inner;
  bool ended = false;
  if (!Reread(input, file, offset, line, true, inner,
              [&](LocatorPass& pass) {
                pass.items = &result.items;
                pass.itemBase = offset;
              },
              &ended)) {
    result.unreadable = file < files_.size() ? "cannot read " + *files_[file] : "no such block";
    return result;
  }
  if (!inner.faultMessage.empty()) result.unreadable = inner.faultMessage;
  else if (!ended) result.unreadable = "the text ends inside the block";
  if (!result.unreadable.empty()) result.items.clear();
  for (Item& item : result.items) item.file = file;
  return result;
}

}  // namespace varnel_cli
