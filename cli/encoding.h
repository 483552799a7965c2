// The character encoding of the A2L file being read, and its texts as UTF-8.
//
// The library hands out texts as the bytes of the file, and files come in
// UTF-8, latin-1, Windows-1252 or GBK. The program writes UTF-8 only: a file
// whose bytes are all well-formed UTF-8 is taken as UTF-8; for any other file
// uchardet guesses the encoding from its lines that hold bytes above 0x7F, and
// iconv converts from it.
#ifndef VARNEL_CLI_ENCODING_H
#define VARNEL_CLI_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

struct uchardet;  // the detector of <uchardet.h>

namespace varnel_cli {

// Tells the encoding of bytes fed to it in blocks, in file order.
//
// Every byte is checked for UTF-8. The guess for a file that is not UTF-8 is
// made from the lines with bytes above 0x7F (ASCII lines tell nothing), up to
// kSampleBytes of them; a line that starts in an earlier block is sampled from
// the start of its block.
class EncodingDetector {
 public:
  static constexpr size_t kSampleBytes = size_t(1) << 20;

  EncodingDetector();
  ~EncodingDetector();
  EncodingDetector(const EncodingDetector&) = delete;
  EncodingDetector& operator=(const EncodingDetector&) = delete;

  void Feed(std::string_view block);
  // False once further bytes cannot change the answer: the bytes are not
  // UTF-8 and the sample is complete.
  bool WantsMore() const;
  // "UTF-8", the guessed encoding as iconv names it, or "ISO-8859-1" when
  // nothing iconv knows is guessed.
  std::string Finish();

 private:
  void Sample(std::string_view block);

  ::uchardet* detector_;
  bool utf8_ = true;
  std::string pending_;  // an incomplete UTF-8 sequence at the end of the last block
  size_t sampled_ = 0;
};

// The encoding of the file, read once in blocks; "" when it cannot be read.
std::string DetectFileEncoding(const std::string& path);
// The encoding of a text already in memory (a stream read whole).
std::string DetectTextEncoding(std::string_view text);

// Whether iconv converts between this encoding and UTF-8.
bool IsKnownEncoding(const std::string& name);

// Sets the encoding of the file's texts (initially UTF-8); false, and no
// change, when iconv does not know it.
bool SetTextEncoding(const std::string& name);
const std::string& TextEncoding();

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The text as valid UTF-8: a text that is well-formed UTF-8 is kept as it is,
// any other is converted from the text encoding (a byte the encoding does not
// have becomes U+FFFD).
std::string Utf8(std::string_view text);

// A UTF-8 text (a name typed on the command line) written in the text
// encoding, as the file holds it; "" when that is the same bytes or the
// encoding cannot write the text.
std::string InTextEncoding(std::string_view utf8);

}  // namespace varnel_cli

#endif
