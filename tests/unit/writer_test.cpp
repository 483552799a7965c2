// The tree writer, the listings and the log file they write through.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../host/corpus_list.h"
#include "io/log_file.h"
#include "syntax/writer.h"
#include "syntax_helpers.h"

namespace {
// Binary mode keeps the line ends as they are on disk, which the expected texts spell out as CR
// LF. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WriteTree(ToA2LTTRoot* root, const TempDir& dir, size_t bufferSize = 65536) {
  std::string path = dir.path() + "/out.a2l";
  {
    // The log and the writer live in an inner scope, so the log is destroyed before the file is
    // read. Read earlier, the file could lack the text still in the buffer.
    ToLogFile out(ToLogFile::kFile, path.c_str(), bufferSize);
    ToA2L_XFormat_BaseClass writer(&out);
    writer.WriteBlockContent(root);
  }
  return ReadFile(path);
}

// Drops blocks named DROP and identifiers named gone; renames x to y.
class Filter : public ToA2L_XFormat_BaseClass {
 public:
  using ToA2L_XFormat_BaseClass::ToA2L_XFormat_BaseClass;
  // Refusing a block drops everything inside it as well.
  bool AcceptBlock(ToA2LNode* b) override { return !b->TextIs("DROP"); }
  bool AcceptIdentifier(ToA2LNodeBase* n) override { return !n->TextIs("gone"); }
  void MapIdentifier(ToA2LNodeBase* n) override {
    // The replacement goes through the scratch text, given with its length. Other identifiers must
    // go to the base class, or they would not get the writer's usual mapping.
    if (n->TextIs("x"))
      SetScratch("y", 1);
    else
      ToA2L_XFormat_BaseClass::MapIdentifier(n);
  }
};
}  // namespace

// The input has bare LF line ends and EMPTY at the left margin. The output has CR LF and two
// spaces for each level, so line breaks come from the input but the indent comes from the depth.
TEST(TreeWriter, KeepsTheLineStructureAndIndents) {
  TempDir dir;
  Parsed p = ParseText(
      "ASAP2_VERSION 1 71\n/begin PROJECT P \"\"\n  /begin MEASUREMENT M \"a \\\"q\\\"\" UBYTE NO 0 0 0 255\n"
      "  /end MEASUREMENT\n/begin EMPTY\n/end EMPTY\n/end PROJECT\n");
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(WriteTree(p.root.get(), dir),
            "ASAP2_VERSION 1 71\r\n"
            "/begin PROJECT P \"\"\r\n"
            "  /begin MEASUREMENT M \"a \\\"q\\\"\" UBYTE NO 0 0 0 255\r\n"
            "  /end MEASUREMENT\r\n"
            "  /begin EMPTY\r\n"
            "  /end EMPTY\r\n"
            "/end PROJECT\r\n");
}

TEST(TreeWriter, BlobFollowsTheItemsOnTheirLine) {
  // No line end before the A2ML section: it follows after the indent.
  TempDir dir;
  // The input is one single line. Ordinary blocks still start on a new line, while the section
  // stays on the module's line behind four spaces, the indent of depth two.
  Parsed p = ParseText("/begin PROJECT P \"\" /begin MODULE M \"\" /begin A2ML int; /end A2ML /end MODULE /end PROJECT");
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(WriteTree(p.root.get(), dir),
            "/begin PROJECT P \"\"\r\n"
            "  /begin MODULE M \"\"    /begin A2ML int; /end A2ML\r\n"
            "  /end MODULE\r\n"
            "/end PROJECT\r\n");
}

TEST(TreeWriter, HooksDropAndRename) {
  TempDir dir;
  Parsed p = ParseText("/begin A x gone 1\n/begin DROP x /end DROP\nz\n/end A\n");
  std::string path = dir.path() + "/f.a2l";
  {
    ToLogFile out(ToLogFile::kFile, path.c_str());
    Filter writer(&out);
    writer.WriteBlockContent(p.root.get());
  }
  // The dropped identifier leaves no second space and the dropped block no empty line.
  EXPECT_EQ(ReadFile(path), "/begin A y 1\r\n  z\r\n/end A\r\n");
}

TEST(TreeWriter, ReadingTheOutputBackGivesTheSameTree) {
  TempDir dir;
  const char* texts[] = {
      "\"back\\\\slash\" \"line\\nbreak\" \"cr\\r\" \"q\\\"\" \"tab\\t\"",
      "A\\<sp>B C\\\\D E\\\"F a/\\*b c/\\/d \"0x\" 0x zz",
      "/begin \"A B\" x /end \"A B\"",
      "/begin P /begin MODULE M /begin A2ML\n  struct a;\n/end A2ML x /end MODULE /end P",
      "0x 0x1",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Parsed p = ParseText(text);
    std::string written = WriteTree(p.root.get(), dir);
    Parsed q = ParseText(written);
    EXPECT_EQ(q.result.status, 0) << written;
    // Compares kinds and texts, not layout, so the written text may differ from the input. A
    // string "0x" that came back as the bare token 0x would fail.
    EXPECT_EQ(Describe(q.root.get()), Describe(p.root.get())) << written;
  }
}

// Tokens longer than the writer's steps (with escapes, a comment marker and
// the bytes of a byte-order mark at their edges), an indent longer than a
// token's room, and logs whose buffer is smaller than a token: the text reads
// back as the same tree, and is the same through any buffer.
TEST(TreeWriter, LongTokensDeepBlocksAndSmallBuffers) {
  std::string slashes, escapes, quoted, deep;
  for (int i = 0; i < 400; ++i) slashes += "a/\\*";  // a '/' before a '*' at every third byte
  for (int i = 0; i < 300; ++i) escapes += i % 2 ? "\\<sp>b" : "\\\\";
  for (int i = 0; i < 300; ++i) quoted += "q\\\"\\n";
  // With two spaces a level, the leaf inside 800 blocks is indented by 1600. The long tokens are
  // of similar size: slashes has 1600 bytes as written here, quoted 1500 and escapes 1200.
  for (int i = 0; i < 800; ++i) deep += "/begin B x\n";
  deep += "leaf \"" + quoted + "\" " + slashes + "\n";
  for (int i = 0; i < 800; ++i) deep += "/end B\n";
  const std::string texts[] = {
      slashes + " " + escapes + " \"" + quoted + "\"",
      "x \xEF\xBB\xBF" + escapes + " x\n\xEF\xBB\xBFy",
      "/begin " + slashes + " 1 /end " + slashes,
      deep,
  };
  TempDir dir;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    Parsed p = ParseText(text);
    // Checked first, so that a test text that does not parse is not taken for an error of the
    // writer.
    ASSERT_EQ(p.result.status, 0) << p.result.message;
    std::string written = WriteTree(p.root.get(), dir);
    Parsed q = ParseText(written);
    ASSERT_EQ(q.result.status, 0) << q.result.message;
    EXPECT_EQ(Describe(q.root.get()), Describe(p.root.get()));
    // WriteTree returns a copy of the file's content, so written keeps its text while out.a2l is
    // written again. A buffer of 1 splits every token; one of 3000 holds any of the long tokens
    // but not the whole first text, which has 4304 bytes.
    for (size_t small : {size_t(1), size_t(100), size_t(3000)}) EXPECT_EQ(WriteTree(p.root.get(), dir, small), written);
  }
}

TEST(TreeWriter, EveryCorpusFileRoundTrips) {
  VARNEL_REQUIRE_CORPUS();
  TempDir dir;
  int files = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(corpus::Folder())) {
    std::string path = entry.path().string();
    // Each file read here must give status 0, so the malformed ones are left out.
    if (!entry.is_regular_file() || path.find("/malformed/") != std::string::npos) continue;
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".a2l" && ext != ".aml") continue;
    SCOPED_TRACE(path);
    ++files;
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LFile(path.c_str(), &root);
    ASSERT_EQ(r.status, 0) << r.message << " " << r.fileName << ":" << r.line;
    std::string written = WriteTree(&root, dir);
    Parsed again = ParseText(written);
    ASSERT_EQ(again.result.status, 0);
    EXPECT_EQ(Describe(again.root.get()), Describe(&root));
  }
  // Fails if the folder or the filters leave too few files for the loop to prove anything.
  EXPECT_GT(files, 40);
}

TEST(TreeListing, OneTokenPerLine) {
  Parsed p = ParseText("a \"q\"\"x\" /begin B 1 /end B");
  std::string text;
  {
    TempDir dir;
    std::string path = dir.path() + "/l.txt";
    {
      ToLogFile log(ToLogFile::kFile, path.c_str());
      WriteTreeListing(p.root.get(), &log);
    }
    text = ReadFile(path);
  }
  // The listing shows a string's text without escaping: the doubled quote is read as one quote and
  // printed as one, so a listing is not meant to be parsed again.
  EXPECT_EQ(text, "a\r\n\"q\"x\"\r\n/begin B\r\n  1\r\n/end B\r\n");
}

TEST(LogFile, BuffersFlushesAndIndents) {
  TempDir dir;
  std::string path = dir.path() + "/log.txt";
  std::string big;
  for (int i = 0; i < 3000; ++i) big += static_cast<char>('a' + i % 26);
  {
    ToLogFile log(ToLogFile::kFile, path.c_str(), 1024);
    // The text of 3000 bytes is larger than the buffer of 1024 and must still arrive whole and in
    // order.
    log.WriteText(big.c_str());
    log.WriteLine("");
    // The indent stops at zero: from 0, a change by -2 and then by 4 gives the four spaces
    // expected below, not two.
    log.ChangeIndent(-2);
    log.ChangeIndent(4);
    log.WriteIndented("x");
    log.WriteEscaped(" say \"a\" \"b\"");
    log.WriteBytes("\0zz", 3);  // a range starting with NUL is not written
    EXPECT_FALSE(log.WriteFailed());
  }
  EXPECT_EQ(ReadFile(path), big + "\r\n    x say \\\"a\\\" \\\"b\\\"");

  // A discarding log counts as active although its Flush returns false, so IsActive does not tell
  // whether text reaches a file.
  ToLogFile discard(ToLogFile::kDiscard, nullptr);
  discard.WriteLine("dropped");
  EXPECT_FALSE(discard.Flush());
  EXPECT_TRUE(discard.IsActive());

  // A path that cannot be opened leaves an inactive log, which the caller has to ask about.
  ToLogFile bad(ToLogFile::kFile, "/nonexistent/dir/log.txt");
  EXPECT_FALSE(bad.IsActive());
}

TEST(LogFile, FullDiskIsReported) {
  // On Linux this device can be opened, but every write to it fails for lack of space, so the log
  // is active at first.
  ToLogFile out(ToLogFile::kFile, "/dev/full", 1024);
  ASSERT_TRUE(out.IsActive());
  // Each line takes 29 bytes with its line end, 2900 in all, so the buffer of 1024 overflows
  // before Close. WriteFailed is asked after Close, when the rest has been tried too.
  for (int i = 0; i < 100; ++i) out.WriteLine("some text that will not fit");
  out.Close();
  EXPECT_TRUE(out.WriteFailed());
}
