// The tree builder's fast path against the token path: for every input both
// must give the same result, error position and tree, down to each node's
// line-break flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../host/corpus_list.h"
#include "module_notes_check.h"
#include "syntax_helpers.h"

namespace {

// The tree as text: kind, text and line-break flag of every node.
void Dump(const ToA2LNode* block, std::string* out) {
  // Both branches append by length, so a NUL inside a text or blob reaches the dump instead of
  // ending the copy early.
  for (ToA2LNodeBase* c : *block) {
    out->push_back(static_cast<char>('0' + c->Kind()));
    if (c->IsBlob()) {
      auto* b = static_cast<const ToA2LNodeBlob*>(c);
      out->append(b->Data(), b->Size());
    } else {
      out->append(c->Text(), c->TextLength());
    }
    // The flag becomes the separator after the node, so two trees that differ in one line break
    // alone still give different strings.
    out->push_back(c->LineBreakAfter() ? '\n' : ' ');
    if (c->IsBlock()) {
      // The closing bracket marks where the children end. Without it, a node that is the last
      // child of a block and one that follows the block would dump alike.
      Dump(static_cast<const ToA2LNode*>(c), out);
      out->push_back(']');
    }
  }
}

// Puts the read result and the tree into one string, so that a single comparison covers both. The
// tree is dumped whatever the status, so for input that fails to read, the part built up to the
// error is compared too.
std::string Outcome(const A2LReadResult& r, const ToA2LTTRoot& root) {
  std::string s = std::to_string(r.status) + " " + r.message + " " + std::to_string(r.positionKnown) + " " +
                  r.fileName + ":" + std::to_string(r.line) + "\n";
  Dump(&root, &s);
  // Every read made through this function also has its module notes checked against its tree, on
  // either path. The check is not fatal, so the string is still returned and the paths are still
  // compared.
  EXPECT_EQ(module_notes::Mismatch(root), "");
  return s;
}

// Returns the outcome of the default path and stores that of the token path in tokenPath. Each
// read gets a root of its own, so neither tree can hold nodes left by the other.
std::string ReadBufferBothWays(const std::string& text, std::string* tokenPath) {
  ToA2LTTRoot fast, slow;
  // The root is passed by reference and the read is an argument of the same call, so the tree is
  // complete before Outcome starts to dump it.
  std::string a = Outcome(ReadA2LBuffer(text.data(), text.size(), &fast), fast);
  *tokenPath = Outcome(ReadA2LBuffer(text.data(), text.size(), &slow, nullptr, ReadPath::TokenPathOnly), slow);
  return a;
}

// Both reads take the same path string, as the file name is part of the outcome and has to come
// out equal.
std::string ReadFileBothWays(const std::string& path, std::string* tokenPath) {
  ToA2LTTRoot fast, slow;
  std::string a = Outcome(ReadA2LFile(path.c_str(), &fast), fast);
  *tokenPath = Outcome(ReadA2LFile(path.c_str(), &slow, nullptr, ReadPath::TokenPathOnly), slow);
  return a;
}

// Pieces that meet every branch of both paths when strung together at random.
const std::vector<std::string> kPieces = {
    "/begin", "/end", "/begin A", "/end A", "/begin MODULE", "/end MODULE", "/begin PROJECT", "/end PROJECT",
    "/begin A2ML", "/end A2ML", "A", "B", "MODULE", "A2ML", "_x", "x1", "12", "-3.5e2", "0x", "1F", "0x1F", "0X2",
    "\"s\"", "\"\"", "\"a\"\"b\"", "\"x\\n\"", "\"line\r\nbreak\"", "\"/end\"", "\"", "/*c*/", "/* a\n b */", "/*/",
    "//c\n", "//c\r\n", "/", "a/b", "a//c", "a/*c*/b", "/x", "\\", "\\t", "a\\\"b", " ", "  ", "\n", "\r\n", "\r",
    "\t", "\v", std::string(1, '\0'), "\xEF\xBB\xBF", "/include", "\"inc.a2l\"", "inc.a2l", "\xC4\xD6", "x\"y\"",
    "/begin MEASUREMENT", "/end MEASUREMENT", "/begin IF_DATA", "/end IF_DATA", "MOD_PAR"};

// lonelyQuotes false: no lone quote, which would turn the rest into strings.
std::string RandomText(std::mt19937* rng, size_t pieces, bool lonelyQuotes = true) {
  // The bounds of this distribution are inclusive, hence the size less one.
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> blank(0, 3);
  std::string s;
  for (size_t i = 0; i < pieces; ++i) {
    const std::string& piece = kPieces[pick(*rng)];
    // A skipped quote uses up its turn and adds no separator, so the text can hold fewer pieces
    // than asked for.
    if (!lonelyQuotes && piece == "\"") continue;
    s += piece;
    // The second draw is made only if the first is not 0. Out of 16 cases, 4 join the piece to the
    // next one, 3 put a line end between them and 9 a space. The joined ones make tokens that no
    // single piece holds.
    if (blank(*rng) != 0) s += blank(*rng) == 1 ? "\r\n" : " ";
  }
  return s;
}

// The text is a std::string, so a case can hold NUL bytes if it is built with an explicit length,
// as the two NUL cases do with 19 and 21.
struct Case {
  const char* name;
  std::string text;
};

// No expected tree is written down: a case passes when both paths agree, be it on a tree or on an
// error. A new case therefore needs only a name and a text.
TEST(ReadPaths, AgreeOnHandWrittenCases) {
  const Case cases[] = {
      {"plain", "/begin PROJECT P \"\"\r\n  /begin MODULE M \"\"\r\n    A 1 0x1F \"t\"\r\n  /end MODULE\r\n/end PROJECT\r\n"},
      {"no final line end", "/begin A x /end A"},
      {"split hex", "/begin A 0x 1F 0x \"q\" 0x /end A"},
      {"hex at the end", "/begin A /end A 0x"},
      {"quotes", "/begin A \"a\"\"b\" \"c\"d \"e\\tf\" \"\" /end A"},
      {"string runs on", "/begin A \"never closed /end A"},
      {"comments", "/begin A/*c*/x//d\r\ny /* a\r\nb */ z/end A"},
      {"slashes in tokens", "/begin A a/b /x / /end A"},
      {"directives quoted", "/begin A \"/begin\" \"/end\" /end A"},
      {"names in quotes", "/begin \"A\" x /end \"A\""},
      {"mismatched end", "/begin A /begin B /end A /end B"},
      {"end without begin", "/end A"},
      {"begin at the end", "/begin A /begin"},
      {"end at the end", "/begin A /end"},
      {"open at the end", "/begin A /begin B x"},
      {"a2ml", "/begin PROJECT P /begin MODULE M /begin A2ML block \"IF_DATA\" struct { }; /end A2ML x /end MODULE "
               "/end PROJECT"},
      {"a2ml unclosed", "/begin PROJECT P /begin MODULE M /begin A2ML x /begin y /end MODULE /end PROJECT"},
      {"a2ml elsewhere", "/begin A /begin A2ML x /end A2ML /end A"},
      {"nul between tokens", std::string("/begin A x\0y /end A", 19)},
      {"nul in a string", std::string("/begin A \"x\0y\" /end A", 21)},
      {"escapes", "/begin A a\\tb \"\\<ae>\\0x41\" \\ /end A"},
      {"bad escape", "/begin A \"\\0xZZ\" /end A"},
      {"include without a file", "/begin A /include \"missing.a2l\" /end A"},
      {"blank lines", "a\r\n\r\nb\n\nc \r\n d"},
      {"lone cr", "a\rb\r\rc"},
      {"byte-order mark", "\xEF\xBB\xBF/begin A x /end A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string slow;
    // The macro takes slow by reference and compares after the call has returned, so it sees the
    // filled string. The same pattern is used in the tests below.
    EXPECT_EQ(ReadBufferBothWays(c.text, &slow), slow);
  }
}

// Where a module's children are noted while the tree is built (and where a
// hook could miss one), the notes equal those taken from the finished tree.
TEST(ReadPaths, ModuleNotesMatchTheTree) {
  // Wraps each case so that its blocks are direct children of module M. The line end added before
  // the tail keeps the tail out of a comment that a case might leave open to the end of its line.
  const std::string head = "/begin PROJECT P \"\" /begin MODULE M \"\"\n";
  const std::string tail = "/end MODULE /end PROJECT\n";
  const Case cases[] = {
      {"names", "/begin MEASUREMENT a \"\" /end MEASUREMENT /begin GROUP \"q\" \"\" /end GROUP"},
      {"a block as name", "/begin MEASUREMENT /begin X y /end X /end MEASUREMENT"},
      {"empty and missing names", "/begin UNIT \"\" /end UNIT /begin UNIT /end UNIT /begin FUNCTION"
                                  " /end FUNCTION"},
      {"duplicates", "/begin GROUP g /end GROUP /begin GROUP g /end GROUP /begin FUNCTION g /end FUNCTION"},
      {"split hex name", "/begin AXIS_PTS 0x 1F /end AXIS_PTS /begin AXIS_PTS 0x \"q\" /end AXIS_PTS"},
      {"escaped name", "/begin COMPU_TAB a\\tb /end COMPU_TAB"},
      {"module blocks", "/begin IF_DATA XCP /end IF_DATA /begin MOD_PAR \"\" /end MOD_PAR /begin MOD_PAR"
                        " \"\" /end MOD_PAR /begin VARIANT_CODING /end VARIANT_CODING /begin IF_DATA CCP"
                        " /end IF_DATA"},
      {"not module children", "/begin X /begin MEASUREMENT n /end MEASUREMENT /end X"
                              " /begin MODULE N /begin MEASUREMENT n /end MEASUREMENT /end MODULE"},
      {"a2ml", "/begin A2ML x /end A2ML /begin RECORD_LAYOUT r /end RECORD_LAYOUT"},
      {"comments", "/begin MEASUREMENT /* c */ m // d\n /end MEASUREMENT"},
      {"cut inside", "/begin CHARACTERISTIC c /begin IF_DATA x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string slow;
    // This compares the two paths. The notes are compared with the tree inside Outcome, once for
    // each path.
    EXPECT_EQ(ReadBufferBothWays(head + c.text + "\n" + tail, &slow), slow);
  }
  // The name of a module child from an included file.
  TempDir dir;
  // The included file holds the name alone, so the block begins in one file and gets its name from
  // another.
  dir.Write("name.a2l", "included_name \"\"");
  const std::string main =
      dir.Write("main.a2l", head + "/begin MEASUREMENT /include \"name.a2l\" /end MEASUREMENT\n" + tail);
  std::string slow;
  EXPECT_EQ(ReadFileBothWays(main, &slow), slow);
}

TEST(ReadPaths, AgreeOnRandomTexts) {
  // The fixed seed makes a failing case come back on the next run with the same standard library.
  // The distributions may draw differently in another library.
  std::mt19937 rng(20261231);
  for (int i = 0; i < 4000; ++i) {
    // The lengths run from 1 to 60 pieces and start again: case 59 has 60 pieces, case 60 has 1.
    std::string text = RandomText(&rng, 1 + i % 60);
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << text);
    std::string slow;
    ASSERT_EQ(ReadBufferBothWays(text, &slow), slow);
  }
}

// Files are read in blocks: tokens cut by a block's end, and included files,
// go through both paths' hand-over.
TEST(ReadPaths, AgreeAcrossBlocksAndIncludes) {
  TempDir dir;
  // The random pieces hold /include and this file's name, quoted and bare, so some of them pair up
  // to a real include. The name must stay equal to the one in kPieces and in the well-formed text
  // below.
  dir.Write("inc.a2l", "/begin INC x \"y\" 0x1F /end INC\r\n");
  std::mt19937 rng(7);
  for (int i = 0; i < 4; ++i) {
    std::string body;
    while (body.size() < (size_t(1) << 20) + 4096) body += RandomText(&rng, 40, false) + "\r\n";
    // Half of them inside a block that is never closed.
    std::string text = i % 2 ? body : "/begin PROJECT P " + body;
    std::string path = dir.Write("main" + std::to_string(i) + ".a2l", text);
    SCOPED_TRACE(path);
    std::string slow;
    ASSERT_EQ(ReadFileBothWays(path, &slow), slow);
  }
  // A well-formed file several blocks long, cut at many places around a block end.
  std::string good;
  // The text grows to at least 1572864 bytes, past the largest cut below, so every cut really
  // shortens it. Every 64th block, starting with the first, includes inc.a2l in its middle.
  for (int i = 0; good.size() < (size_t(1) << 19) * 3; ++i)
    good += "/begin MEASUREMENT m\"\"UBYTE cm 0 0 0 255 ECU_ADDRESS 0x1000" +
            std::string(i % 64 ? " " : " /include inc.a2l") + "\r\n/* c */ \"t\"\"q\" /end MEASUREMENT\r\n";
  // The cuts are at 524288 bytes, one byte to either side of that, and at 1048583. They fall
  // wherever the repeated text happens to be, so a token, string or comment may be left open.
  for (size_t cut : {size_t(1) << 19, (size_t(1) << 19) + 1, (size_t(1) << 19) - 1, (size_t(1) << 20) + 7}) {
    std::string path = dir.Write("cut.a2l", good.substr(0, cut));
    SCOPED_TRACE(cut);
    std::string slow;
    ASSERT_EQ(ReadFileBothWays(path, &slow), slow);
  }
}

TEST(ReadPaths, AgreeOnTheCorpus) {
  VARNEL_REQUIRE_CORPUS();
  int files = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(corpus::Folder())) {
    std::string ext = entry.path().extension().string();
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // have.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Malformed files are kept here, since the paths must agree on errors as well.
    if (!entry.is_regular_file() || (ext != ".a2l" && ext != ".aml")) continue;
    std::string path = entry.path().string();
    SCOPED_TRACE(path);
    ++files;
    std::string slow;
    ASSERT_EQ(ReadFileBothWays(path, &slow), slow);
  }
  // Guards against passing without work: if the folder or the filter let nothing through, the loop
  // would compare nothing.
  EXPECT_GT(files, 40);
}

}  // namespace
