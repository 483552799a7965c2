#include "encoding.h"

#include <iconv.h>
#include <uchardet.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace varnel_cli {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
// Gives every byte value a character, so converting from it does not fail on any input.
constexpr const char* kFallback = "ISO-8859-1";

// Sequence length a UTF-8 lead byte announces, or 0 for a byte that cannot
// start one.
size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const size_t length = AnnouncedLength(byte(i));
  if (length <= 1 || i + length > text.size()) return length == 1 ? 1 : 0;
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // The mask keeps the payload bits of the lead byte: for E2 82 AC the length is 3 and the mask
  // 0x0F, so code goes from 0x2 through 0x82 to 0x20AC.
  uint32_t code = byte(i) & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // E0 80 80 decodes to 0, below the minimum 0x800 for three bytes, and is refused as overlong; ED
  // A0 80 gives the surrogate 0xD800.
  if (code < kMin[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Index of the first byte above 0x7F at or after from, or text.size().
size_t NextHighByte(std::string_view text, size_t from) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = from;
  for (; i + 32 <= text.size(); i += 32) {
    uint64_t words[4];
    std::memcpy(words, text.data() + i, 32);
    if ((words[0] | words[1] | words[2] | words[3]) & kHigh) break;
  }
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & kHigh) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

enum class Utf8Scan { kValid, kIncomplete, kInvalid };

// Checks the text; kIncomplete when it is well-formed up to a sequence that
// the end of the text cuts off (its start is stored in *cut).
Utf8Scan ScanUtf8(std::string_view text, size_t* cut) {
  size_t i = NextHighByte(text, 0);
  while (i < text.size()) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      const size_t announced = AnnouncedLength(static_cast<unsigned char>(text[i]));
      // Only the lead byte counts here: E2 28 at the end is called incomplete as well, and turns
      // out invalid once the next block is joined to it.
      if (announced > 1 && i + announced > text.size()) {
        *cut = i;
        return Utf8Scan::kIncomplete;
      }
      return Utf8Scan::kInvalid;
    }
    i = NextHighByte(text, i + length);
  }
  return Utf8Scan::kValid;
}

// One iconv conversion; bytes it cannot convert are replaced.
class Converter {
 public:
  Converter() = default;
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { Close(); }

  bool Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    Close();
    cd_ = cd;
    return true;
  }

  // The converted text; with strict, "" when a byte cannot be converted.
  std::string Convert(std::string_view text, bool strict) {
    std::string out;
    std::vector<char> buffer(std::max<size_t>(64, text.size() * 4));
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    // Clears the shift state an earlier conversion may have left.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* dest = buffer.data();
      size_t destLeft = buffer.size();
      const size_t result = iconv(cd_, &in, &inLeft, &dest, &destLeft);
      out.append(buffer.data(), dest);
      if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
      if (strict) return {};
      // kReplacement is UTF-8 whatever the target, so conversions to other encodings have to be
      // strict, as in InTextEncoding. One byte is skipped, and the next is tried as a new start.
      out += kReplacement;  // EILSEQ, or EINVAL for a sequence the text cuts off
      ++in;
      --inLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  void Close() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    cd_ = reinterpret_cast<iconv_t>(-1);
  }

  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// The encoding the file's texts are converted from, with its converters.
struct TextEncodingState {
  std::string name = "UTF-8";
  bool utf8 = true;
  Converter fromUtf8;
};

TextEncodingState& State() {
  static TextEncodingState state;
  return state;
}

bool IsUtf8Name(const std::string& name) {
  std::string upper;
  for (char c : name)
    if (c != '-' && c != '_') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "UTF8";
}

}  // namespace

EncodingDetector::EncodingDetector() : detector_(uchardet_new()) {}

EncodingDetector::~EncodingDetector() { uchardet_delete(detector_); }

void EncodingDetector::Feed(std::string_view block) {
  // Most blocks of most files are ASCII: nothing to check, nothing to sample.
  if (pending_.empty() && NextHighByte(block, 0) == block.size()) return;
  if (utf8_) {
    std::string joined;
    std::string_view text = block;
    if (!pending_.empty()) {
      joined = pending_ + std::string(block);
      text = joined;
    }
    size_t cut = 0;
    switch (ScanUtf8(text, &cut)) {
      case Utf8Scan::kValid:
        pending_.clear();
        break;
      case Utf8Scan::kIncomplete:
        pending_ = std::string(text.substr(cut));
        break;
      case Utf8Scan::kInvalid:
        utf8_ = false;
        pending_.clear();
        break;
    }
  }
  if (sampled_ < kSampleBytes) Sample(block);
}

// Hands the lines of the block that hold bytes above 0x7F to uchardet.
void EncodingDetector::Sample(std::string_view block) {
  size_t high = NextHighByte(block, 0);
  while (high < block.size() && sampled_ < kSampleBytes) {
    // Widens the hit to its line: with a high byte at 4 and newlines at 2 and 6, start is 3, end
    // is 7 and four bytes are sampled. The search resumes at end, so no line is taken twice.
    const size_t newline = block.rfind('\n', high);
    const size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    size_t end = block.find('\n', high);
    end = end == std::string_view::npos ? block.size() : end + 1;
    const size_t length = std::min(end - start, kSampleBytes - sampled_);
    uchardet_handle_data(detector_, block.data() + start, length);
    sampled_ += length;
    high = NextHighByte(block, end);
  }
}

bool EncodingDetector::WantsMore() const { return utf8_ || sampled_ < kSampleBytes; }

std::string EncodingDetector::Finish() {
  // A file that ends inside a sequence is not UTF-8 either.
  if (utf8_ && pending_.empty()) return "UTF-8";
  uchardet_data_end(detector_);
  const char* guess = uchardet_get_charset(detector_);
  const std::string name = guess ? guess : "";
  // Getting here means the UTF-8 check failed, so a guess of UTF-8 or ASCII contradicts bytes
  // already seen and is dropped like a missing one.
  if (name.empty() || name == "ASCII" || IsUtf8Name(name) || !IsKnownEncoding(name)) return kFallback;
  return name;
}

std::string DetectFileEncoding(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  EncodingDetector detector;
  std::vector<char> block(size_t(1) << 20);
  while (detector.WantsMore() && in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    detector.Feed(std::string_view(block.data(), static_cast<size_t>(in.gcount())));
  }
  return detector.Finish();
}

std::string DetectTextEncoding(std::string_view text) {
  EncodingDetector detector;
  const size_t block = size_t(1) << 20;
  for (size_t at = 0; at < text.size() && detector.WantsMore(); at += block) detector.Feed(text.substr(at, block));
  return detector.Finish();
}

bool IsKnownEncoding(const std::string& name) {
  Converter probe;
  return probe.Open("UTF-8", name.c_str());
}

bool SetTextEncoding(const std::string& name) {
  TextEncodingState& state = State();
  if (IsUtf8Name(name)) {
    state.name = "UTF-8";
    state.utf8 = true;
    return true;
  }
  Converter probe;
  if (!probe.Open("UTF-8", name.c_str()) || !probe.Open(name.c_str(), "UTF-8")) return false;
  state.fromUtf8.Open(name.c_str(), "UTF-8");
  state.name = name;
  state.utf8 = false;
  return true;
}

const std::string& TextEncoding() { return State().name; }

bool IsUtf8(std::string_view text) {
  size_t cut = 0;
  return ScanUtf8(text, &cut) == Utf8Scan::kValid;
}

std::string Utf8(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  TextEncodingState& state = State();
  if (!state.utf8) {
    // A converter of each thread's own: iconv keeps state while it converts,
    // and check and diff convert on several threads at once.
    thread_local Converter converter;
    thread_local std::string opened;
    if (opened != state.name && converter.Open("UTF-8", state.name.c_str())) opened = state.name;
    return converter.Convert(text, false);
  }
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length > 0) {
      result.append(text.data() + i, length);
      i += length;
    } else {
      result += kReplacement;
      ++i;
    }
  }
  return result;
}

std::string InTextEncoding(std::string_view utf8) {
  TextEncodingState& state = State();
  if (state.utf8 || NextHighByte(utf8, 0) == utf8.size() || !IsUtf8(utf8)) return {};
  // Strict, so a character the encoding lacks yields an empty text rather than an altered name.
  // With ISO-8859-1, C3 A9 becomes the single byte E9.
  return state.fromUtf8.Convert(utf8, true);
}

}  // namespace varnel_cli
