// The locator's pass over A2L text (cli/locator.h): the blocks, lines and
// faults it finds in hand-written cases, and the same answers from its fast
// pass as from the careful one that lexes every token, on those cases, on
// random texts made of the pieces that are easy to get wrong, on texts whose
// tricky part lies across a refill of the stream's block, and on the corpus.
// Every input is read from its file and, through /dev/fd, from memory.
#include "locator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "corpus_list.h"
#include "database_support.h"

namespace {

using namespace std::string_view_literals;
using varnel_cli::Input;
using varnel_cli::SourceLocation;
using varnel_cli::SourceLocator;

// The stream reads a file in blocks of this size.
constexpr size_t kStreamBlock = 256 * 1024;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file opened as the program opens its FILE argument: a regular file by
// its path, or (through /dev/fd) read whole into memory.
struct OpenedInput {
  OpenedInput(const std::string& path, bool inMemory) {
    if (!inMemory) {
      ok = input.Open(path);
      return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && input.Open("/dev/fd/" + std::to_string(fd)) && input.inMemory();
    if (fd >= 0) close(fd);
  }
  Input input;
  bool ok = false;
};

std::string Where(const SourceLocation& at) {
  if (!at.file) return "-";
  return std::to_string(at.line) + (at.fileIndex ? "#" + std::to_string(at.fileIndex) : "");
}

// A block as the hand-written cases write it: "MODULE:KEYWORD NAME@LINE",
// the module left out outside any, "#N" after the line in the N-th included
// file.
std::string BlockText(const SourceLocator::Block& block) {
  return (block.module.empty() ? "" : block.module + ":") + block.keyword + " " + block.name + "@" + Where(block.at);
}

struct Request {
  std::string module, keyword, name;
  uint64_t occurrence;
  std::string token;  // "": the block itself
};

// Everything one pass tells: whether it read the input, the blocks it met
// with where their files were included, the answer to each request and the
// fault.
std::vector<std::string> Outcome(const Input& input, const std::vector<Request>& requests, bool everyToken) {
  SourceLocator locator;
  std::vector<SourceLocator::Block> met;
  locator.blocksMet = &met;
  std::vector<SourceLocator::Request> ids;
  for (const Request& r : requests)
    ids.push_back(r.token.empty() ? locator.WantBlock(r.module, r.keyword, r.name, r.occurrence)
                                  : locator.WantToken(r.module, r.keyword, r.name, r.occurrence, r.token));
  std::vector<std::string> outcome{locator.Scan(input, everyToken) ? "read" : "not read"};
  for (const SourceLocator::Block& block : met)
    outcome.push_back("block " + BlockText(block) + " included at " + Where(locator.IncludedAt(block.at)));
  for (size_t i = 0; i < requests.size(); ++i) {
    const Request& r = requests[i];
    outcome.push_back("request " + r.module + ":" + r.keyword + " " + r.name + "#" + std::to_string(r.occurrence) +
                      " [" + r.token + "] at " + Where(locator.Located(ids[i])));
  }
  outcome.push_back("fault at " + Where(locator.faultLocation) + ": " + locator.faultMessage);
  return outcome;
}

// Requests for every block the careful pass meets, for the given token texts
// inside every third of them (a block whose tokens are looked for is lexed
// carefully), and for blocks that are not there.
std::vector<Request> RequestsFor(const Input& input, const std::vector<std::string>& tokens) {
  SourceLocator locator;
  std::vector<SourceLocator::Block> met;
  locator.blocksMet = &met;
  locator.Scan(input, true);
  std::map<std::tuple<std::string, std::string, std::string>, uint64_t> seen;
  std::vector<Request> requests;
  for (size_t i = 0; i < met.size(); ++i) {
    const SourceLocator::Block& b = met[i];
    const uint64_t occurrence = seen[{b.module, b.keyword, b.name}]++;
    requests.push_back({b.module, b.keyword, b.name, occurrence, ""});
    if (i % 3 == 1 && b.keyword != "MODULE" && b.keyword != "PROJECT")
      for (const std::string& token : tokens) requests.push_back({b.module, b.keyword, b.name, occurrence, token});
  }
  for (const auto& [key, count] : seen)
    requests.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), count, ""});  // one past the last
  requests.push_back({"", "A", "not there", 0, ""});
  return requests;
}

// The fast pass tells what the careful one tells.
void ExpectSamePasses(const Input& input, const std::vector<std::string>& tokens) {
  const std::vector<Request> requests = RequestsFor(input, tokens);
  const std::vector<std::string> careful = Outcome(input, requests, true);
  const std::vector<std::string> fast = Outcome(input, requests, false);
  const auto [c, f] = std::mismatch(careful.begin(), careful.end(), fast.begin(), fast.end());
  if (c != careful.end() || f != fast.end())
    ADD_FAILURE() << "the passes differ at entry " << (c - careful.begin()) << " of " << careful.size() << "/"
                  << fast.size() << "\n  careful: " << (c != careful.end() ? *c : "(none)")
                  << "\n  fast:    " << (f != fast.end() ? *f : "(none)");
}

const std::vector<std::string> kTokens = {"x", "n", "s", "a/b", "a\"b", "/begin", "A", "0", "1"};

// Both passes over the text, read from a file of that name and from memory.
void ExpectSamePassesOver(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "from memory" : "from the file");
    OpenedInput opened(path, inMemory);
    ASSERT_TRUE(opened.ok) << opened.input.reason();
    ExpectSamePasses(opened.input, kTokens);
  }
}

struct Case {
  const char* name;
  std::string text;
  const char* blocks;  // BlockText of each block met, ", " between them; null: not looked at
  const char* fault;   // "LINE: message", "" for none
};

// "{dir}" stands for the folder of the case's file.
std::string WithDir(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

TEST(Locator, HandWrittenCases) {
  using namespace std::string_literals;
  const std::string deep = [] {
    std::string text;
    for (int i = 0; i < 1001; ++i) text += "/begin A n" + std::to_string(i) + "\n";
    return text;
  }();
  const Case cases[] = {
      {"directive glued to a string", "\"x\"/begin A n \"y\"/end A", "A n@1", ""},
      {"directive glued to a comment", "/*c*//begin A n/*c*//end A", "A n@1", ""},
      {"comment inside a token", "a/*c*/b /begin A n /end A", "A n@1", ""},
      {"a slash inside a token is no directive", "x/begin A n /end A", "", "1: /end A closes no block"},
      {"a star that opens and closes a comment", "/*/ /begin A n /end A /**/", "A n@1", ""},
      {"line comment at the end without a line end", "/begin A n\n/end A\n// the end", "A n@1", ""},
      {"line comment ended by CR", "/begin A n // c\r/end A", "A n@1", ""},
      {"CR alone ends no line", "/begin A\rn\r\n/end B", "A n@1", "2: /end B does not close /begin A n of line 1"},
      {"line feeds in strings, comments and escapes count",
       "\"a\nb\" /* c\n */ x\\\ny // d\n/begin A n /end A", "A n@5", ""},
      {"escaped quote in a token", "a\\\"b /begin A n /end A", "A n@1", ""},
      {"escapes that decode to a directive", "\\/begin A n /\\end A /\\0x41begin B m \\<sp>/end B",
       "A n@1, B m@1", ""},
      {"NUL bytes as whitespace", "/begin\0A\0n\0/end\0A"s, "A n@1", ""},
      {"other control bytes are no whitespace", "/begin A \x01n\x7f /end A /begin B 0123456789abcdef\x01 /end B",
       "A \x01n\x7f@1, B 0123456789abcdef\x01@1", ""},
      {"NUL byte in a string", "/begin A n\n\"a\0b\" /end A"s, "A n@1", "2: NUL byte in a string"},
      {"unterminated string", "/begin A n\n\"abc\n", "A n@1", "2: unterminated string (the text ends inside it)"},
      {"unterminated comment", "/begin A n\n/* the rest\n", "A n@1", "2: the text ends inside /begin A n of line 1"},
      {"quoted and multi-line names", "/begin A \"a\"\"b\" /end A /begin B \"c\nd\"\n/end B /begin C e\n/end C",
       "A a\"b@1, B cd@1, C e@3", ""},  // strings keep no line breaks
      {"a name that is a directive", "/begin A /begin B n /end B /end A", "A @1, B n@1", ""},
      {"the text ends after /begin", "/begin A n /begin", "A n@1", "1: the text ends inside /begin of line 1"},
      {"unknown escape", "/begin A n \\<bad> /end A", "A n@1", "1: unknown escape \\<bad>"},
      {"escape to NUL", "/begin A n\n\"\\0x00\"", "A n@1", "2: escape \\0x00 makes a NUL character"},
      {"malformed hexadecimal escape", "/begin A n x\\0xg1", "A n@1",
       "1: malformed escape \\0x (two hexadecimal digits must follow)"},
      {"escape at the end of a token that ends the text", "/begin A n /end A a\\", "A n@1", ""},
      {"A2ML section skipped",
       "/begin PROJECT p /begin MODULE m\n/begin A2ML /begin x \"/end A2ML\" /end x /end A2ML\n"
       "/begin B o /end B /end MODULE /end PROJECT",
       "PROJECT p@1, MODULE m@1, m:B o@3", ""},
      {"blocks nested too deep", deep, nullptr, "1001: blocks nested more than 1000 deep"},
      {"byte-order mark", "\xEF\xBB\xBF/begin A n /end A", "A n@1", ""},
      {"include", "/begin A n\n/include \"{dir}/inc.a2l\" /end A /begin C q /end C", "A n@1, B i@2#1, C q@2", ""},
      {"include glued to its name", "/include\"{dir}/inc.a2l\"", "B i@2#1", ""},
      {"missing include", "/begin A n\n/include \"{dir}/missing.a2l\"", "A n@1",
       "2: /include \"{dir}/missing.a2l\": No such file or directory"},
  };
  host::TempDir dir;
  WriteFile(dir / "inc.a2l", "\n/begin B i \"s\" /* c */ /end B\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "case.a2l";
    WriteFile(path, WithDir(c.text, dir.path()));
    OpenedInput opened(path, false);
    ASSERT_TRUE(opened.ok);
    SourceLocator locator;
    std::vector<SourceLocator::Block> met;
    locator.blocksMet = &met;
    ASSERT_TRUE(locator.Scan(opened.input));
    std::string blocks;
    for (const SourceLocator::Block& block : met) blocks += (blocks.empty() ? "" : ", ") + BlockText(block);
    if (c.blocks) {
      EXPECT_EQ(blocks, c.blocks);
    }
    EXPECT_EQ(locator.faultLocation.file ? Where(locator.faultLocation) + ": " + locator.faultMessage : "",
              WithDir(std::string(c.fault), dir.path()));
    ExpectSamePassesOver(path, WithDir(c.text, dir.path()));
  }
}

// A block found is placed at its name, a token at its own line; a token
// looked for is found in its block only, the first of its text.
TEST(Locator, BlocksAndTokens) {
  host::TempDir dir;
  WriteFile(dir / "a.a2l",
            "/begin PROJECT p\n/begin MODULE m\n/begin A n\n x\n/end A\n/begin A n\n y\n\"x\"\n x\n/end A\n"
            "/end MODULE\n/end PROJECT\n");
  for (const bool everyToken : {false, true}) {
    SCOPED_TRACE(everyToken ? "careful" : "fast");
    OpenedInput opened(dir / "a.a2l", false);
    SourceLocator locator;
    const auto first = locator.WantBlock("m", "A", "n", 0);
    const auto second = locator.WantBlock("m", "A", "n", 1);
    const auto third = locator.WantBlock("m", "A", "n", 2);
    const auto x = locator.WantToken("m", "A", "n", 1, "x");
    const auto z = locator.WantToken("m", "A", "n", 0, "y");
    const auto outside = locator.WantBlock("", "A", "n", 0);
    ASSERT_TRUE(locator.Scan(opened.input, everyToken));
    EXPECT_EQ(Where(locator.Located(first)), "3");
    EXPECT_EQ(Where(locator.Located(second)), "6");
    EXPECT_EQ(Where(locator.Located(third)), "-");
    EXPECT_EQ(Where(locator.Located(x)), "8");  // a string is a token too
    EXPECT_EQ(Where(locator.Located(z)), "3");  // not in the block: the block
    EXPECT_EQ(Where(locator.Located(outside)), "-");
  }
}

// Random texts of tricky pieces, mostly nested as they should be.
class TextMaker {
 public:
  TextMaker(uint32_t seed, const std::string& dir)
      : random_(seed), include_("/include \"" + dir + "/inc.a2l\""), missing_("/include \"" + dir + "/none.a2l\"") {}

  std::string Make(size_t items) {
    text_.clear();
    const bool module = Chance(2);
    if (module) text_ += "/begin PROJECT p /begin MODULE m ";
    Body(module ? 2 : 0, items);
    if (module) text_ += "\n/end MODULE /end PROJECT";
    return text_;
  }

 private:
  bool Chance(uint32_t in) { return random_() % in == 0; }
  template <size_t N>
  std::string_view Pick(const std::string_view (&pieces)[N]) {
    return pieces[random_() % N];
  }
  void Put(std::string_view piece) { text_ += piece; }

  // Whitespace or a comment; now and then nothing, gluing the pieces.
  void Separator(bool glue = true) {
    static const std::string_view kSpaces[] = {" ", "  ", "\n", "\r\n", "\r", "\t", "\v", "\f", " \n  ", "\0"sv};
    static const std::string_view kComments[] = {"/*c*/", "/*/", "/**/", "/* a\nb */", "// c\n", "// c\r"};
    if (glue && Chance(25)) return;
    Put(Chance(8) ? Pick(kComments) : Pick(kSpaces));
  }

  void Block(int depth) {
    static const std::string_view kKeywords[] = {"A", "B", "A2ML", "IF_DATA", "MODULE", "\"Q\"", "K\\ W"};
    static const std::string_view kNames[] = {"n", "m", "a/b", "\"s p\"", "n\\ m", "/x", "\"\"", "x\"y\"", "\\/n"};
    const std::string_view keyword = Pick(kKeywords);
    Put(Chance(20) ? "\\/begin" : "/begin");
    Separator(Chance(10));
    Put(keyword);
    Separator(Chance(10));
    if (!Chance(15)) Put(Pick(kNames));
    Body(depth + 1, random_() % 6);
    Separator(Chance(10));
    Put(Chance(20) ? "/\\end" : "/end");
    Separator(Chance(10));
    Put(Chance(100) ? Pick(kKeywords) : keyword);
  }

  void Body(int depth, size_t items) {
    static const std::string_view kPieces[] = {
        "x",        "n",          "0x1F",      "a/b",     "a/",           "/x",         "x/",      "\"s\"",
        "\"\"",     "\"a\"\"b\"", "\"q\\\"q\"", "\"/begin\"", "\"/*\"",   "\"l1\nl2\"", "\"cr\r\"", "a\\\"b",
        "a\\ b",    "\\/x",       "/\\x",      "\\0x41",  "a\\<sp>b",     "\\\\",       "a\\\nb",  "\x01",
        "\xc3\xa4", "/*c*/",      "/*/",       "s\"s\"",  "\"s\"s",       "/",          "*/",      "\"a\\\\\"",
        "a\\<Ae>b", "\\0X4a",     "\"\\<sp>\""};
    // Pieces that upset the nesting or stop the scan.
    static const std::string_view kRare[] = {"/end", "/begin", "//", "\"", "\\", "/end X", "/begin A",
                                             "\"unterminated", "\"nul\0\""sv, "\\<bad>", "\\0x00", "\\0xg",
                                             "/* unterminated", "\\<sp", "a\\\0b"sv, "\"\\0x0\""};
    bool afterBlock = false;  // glued to its keyword, a piece would make another
    for (size_t i = 0; i < items; ++i) {
      Separator(!afterBlock);
      afterBlock = depth < 5 && Chance(3);
      if (afterBlock) Block(depth);
      else if (Chance(200)) Put(Pick(kRare));
      else if (Chance(60)) Put(Chance(10) ? missing_ : include_);
      else Put(Pick(kPieces));
    }
  }

  std::mt19937 random_;
  std::string include_, missing_;
  std::string text_;
};

TEST(Locator, RandomTexts) {
  host::TempDir dir;
  WriteFile(dir / "inc.a2l", "/begin B i x \"s\" /end B\na\\");
  TextMaker maker(20240611, dir.path());
  for (int i = 0; i < 3000; ++i) {
    const std::string text = maker.Make(1 + i % 40);
    SCOPED_TRACE("text " + std::to_string(i) + ": " + text);
    ExpectSamePassesOver(dir / "random.a2l", text);
    if (HasFailure()) break;
  }
}

// Texts read from a file whose block refill falls at every place of a
// stretch of tricky pieces, after a long comment: glued pieces whose meaning
// depends on the bytes either side, then random pieces.
TEST(Locator, PiecesAcrossTheStreamRefill) {
  host::TempDir dir;
  WriteFile(dir / "inc.a2l", "/begin B i x /end B\n");
  const auto expectSame = [&](const std::string& pieces, size_t at) {
    const std::string text = "/*" + std::string(kStreamBlock - at - 5, '\n') + "*/ " + pieces;
    WriteFile(dir / "refill.a2l", text);
    OpenedInput opened(dir / "refill.a2l", false);
    ASSERT_TRUE(opened.ok);
    ExpectSamePasses(opened.input, kTokens);
  };
  const std::string glued[] = {
      "x/begin A n x /end A /begin B m /end B",
      "\"a\"\"b\"/begin A n \"x\"\"\"/end A",
      "/*c*//begin A n//c\r/end A/*/ /begin B m /end B",
      "a\\\"b/begin A n\\/end A /\\begin B m /end B",
      "\r\n/begin A\r\nn\r\n/end A\n/begin\tB\nm\n/end\tB",
      "/begin \"q\" \"n\"/end \"q\"/begin A\"n\"/end A",
      "x/*\"*//begin A n x//\"\n/end A",
      "/begin A n \"a\nb\"\"c\\<bad>\"",
  };
  for (const std::string& pieces : glued) {
    for (size_t at = 0; at <= pieces.size(); ++at) {
      SCOPED_TRACE("refill " + std::to_string(at) + " bytes into: " + pieces);
      expectSame(pieces, at);
      if (HasFailure()) return;
    }
  }
  TextMaker maker(7, dir.path());
  for (size_t at = 0; at < 100; ++at) {
    const std::string pieces = maker.Make(60);
    SCOPED_TRACE("refill " + std::to_string(at) + " bytes into: " + pieces);
    expectSame(pieces, std::min(at, pieces.size()));
    if (HasFailure()) return;
  }
}

// A token longer than the pass keeps of it names its block by its first
// 64 KiB, in either pass.
TEST(Locator, LongTokens) {
  host::TempDir dir;
  ExpectSamePassesOver(dir / "long.a2l", "/begin A " + std::string(70000, 'n') + " /end A /begin B " +
                                             std::string(70000, 'm') + "\\/ /end B");
}

TEST(Locator, CorpusFiles) {
  VARNEL_REQUIRE_CORPUS();
  for (const corpus::TopLevelFile& file : corpus::TopLevelFiles()) {
    for (const bool inMemory : {false, true}) {
      SCOPED_TRACE(file.path + (inMemory ? " from memory" : " from the file"));
      OpenedInput opened(file.FullPath(), inMemory);
      ASSERT_TRUE(opened.ok) << opened.input.reason();
      ExpectSamePasses(opened.input, {"ECU_ADDRESS", "FORMAT", "0", "1", "BYTE_ORDER"});
    }
  }
}

}  // namespace
