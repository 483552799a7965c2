// /include: splicing files into the stream, positions and failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include "io/source_manager.h"
#include "syntax/tree_builder.h"
#include "syntax_helpers.h"
#include "varnel/base.h"

using Nodes = std::vector<std::string>;

// Each included file is read to its end before the including one resumes, so tokens come out depth
// first: m1, i1, d1, i2, m2. The tokens i2 and m2 show that the rest of the line after the
// directive is kept. Quoted and bare names both work.
TEST(Include, FilesAreSplicedWhereTheDirectiveStands) {
  TempDir dir;
  dir.Write("inner.a2l", "i1 /include \"deeper.a2l\" i2");
  dir.Write("deeper.a2l", "d1\n");
  std::string main = dir.Write("main.a2l", "/begin A m1 /include inner.a2l m2\n/end A\n");
  ToA2LTTRoot root;
  A2LReadResult r = ReadA2LFile(main.c_str(), &root);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(Describe(&root), (Nodes{"[A", "I:m1", "I:i1", "I:d1", "I:i2", "I:m2", "]"}));
}

// The directive may be the first token of all, and a comment between it and the name counts as
// blank space.
TEST(Include, AtTheVeryStartAndWithBlanksBeforeTheName) {
  TempDir dir;
  dir.Write("a.a2l", "x");
  std::string main = dir.Write("main.a2l", "/include   /* c */ \"a.a2l\" y");
  ToA2LTTRoot root;
  ASSERT_EQ(ReadA2LFile(main.c_str(), &root).status, 0);
  EXPECT_EQ(Describe(&root), (Nodes{"I:x", "I:y"}));
}

TEST(Include, NameAtTheVeryEndOfTheFile) {
  TempDir dir;
  dir.Write("a.a2l", "x");
  // A quoted name ends at its closing quote, but the bare one ends only where the file does. In
  // both forms the included file must still be opened although nothing follows the directive.
  for (const char* directive : {"y /include \"a.a2l\"", "y /include a.a2l"}) {
    SCOPED_TRACE(directive);
    std::string main = dir.Write("main.a2l", directive);
    ToA2LTTRoot root;
    ASSERT_EQ(ReadA2LFile(main.c_str(), &root).status, 0);
    EXPECT_EQ(Describe(&root), (Nodes{"I:y", "I:x"}));
  }
}

TEST(Include, ErrorsNameTheIncludingFileAndLine) {
  TempDir dir;
  dir.Write("empty.a2l", "");
  std::filesystem::create_directory(dir.path() + "/folder");
  dir.Write("bad.a2l", "ok\n\n/end X\n");
  struct Case {
    const char* directive;
    const char* file;  // file named in the error, relative to dir
    int64_t line;
  } cases[] = {
      {"/include missing.a2l", "main.a2l", 2},
      {"/include empty.a2l", "main.a2l", 2},
      {"/include folder", "main.a2l", 2},
      {"/include bad.a2l", "bad.a2l", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive);
    std::string main = dir.Write("main.a2l", std::string("a\n") + c.directive + "\nb");
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LFile(main.c_str(), &root);
    EXPECT_EQ(r.status, A2L_E_PARSE);
    EXPECT_TRUE(r.positionKnown);
    EXPECT_EQ(r.fileName, dir.path() + "/" + c.file);
    EXPECT_EQ(r.line, c.line);
  }
  // No file name at all: the text ends inside the directive.
  std::string main = dir.Write("main.a2l", "a /include");
  ToA2LTTRoot root;
  A2LReadResult r = ReadA2LFile(main.c_str(), &root);
  EXPECT_EQ(r.status, A2L_E_PARSE);
  // The status is the same as for the cases above, but there is no position, so positionKnown has
  // to be checked before fileName and line are used.
  EXPECT_FALSE(r.positionKnown);
}

// self.a2l yields an x at each level, while ping and pong include each other without giving a
// single token. The bound therefore can't depend on tokens reaching the tree builder. The result
// is an ordinary parse error with a position.
TEST(Include, CyclesAreBounded) {
  TempDir dir;
  std::string self = dir.Write("self.a2l", "x /include self.a2l\n");
  dir.Write("ping.a2l", "/include pong.a2l");
  dir.Write("pong.a2l", "/include ping.a2l");
  for (const char* name : {"self.a2l", "ping.a2l"}) {
    SCOPED_TRACE(name);
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LFile((dir.path() + "/" + name).c_str(), &root);
    EXPECT_EQ(r.status, A2L_E_PARSE);
    EXPECT_TRUE(r.positionKnown);
  }
}

TEST(Include, FromABufferResolvesAgainstTheWorkingDirectory) {
  TempDir dir;
  std::string inc = dir.Write("inc.a2l", "z");
  std::string text = "a /include \"" + inc + "\" b";
  Parsed p = ParseText(text);
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"I:a", "I:z", "I:b"}));
}

// The section opens in head.a2l and closes in main.a2l, so its text isn't contiguous in either
// source. It leaves no node, yet the parse succeeds and MODULE and PROJECT still close at the
// right depth.
TEST(Include, A2mlSectionSpanningSourcesIsDropped) {
  TempDir dir;
  dir.Write("head.a2l", "/begin A2ML struct x;");
  std::string main = dir.Write("main.a2l",
                               "/begin PROJECT P /begin MODULE M /include head.a2l\n/end A2ML /end MODULE /end PROJECT");
  ToA2LTTRoot root;
  ASSERT_EQ(ReadA2LFile(main.c_str(), &root).status, 0);
  EXPECT_EQ(Describe(&root), (Nodes{"[PROJECT", "I:P", "[MODULE", "I:M", "]", "]"}));
}

TEST(Include, LargeFilesReadAcrossBlocks) {
  // Tokens, strings and comments that straddle the reader's block boundaries.
  TempDir dir;
  std::string text;
  Nodes expected;
  // The comment grows by one star per round up to 96, which shifts the records against the block
  // boundaries. Round 100 has 100 % 97 = 3 stars and gives I:name_100, L:a long "string" number
  // 100 and D:0x0F: doubled quotes become one, and "0x 0F" joins into one number.
  for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) {
    std::string name = "name_" + std::to_string(i);
    text += name + " \"a long \"\"string\"\" number " + std::to_string(i) + "\" /* c" + std::string(i % 97, '*') +
            " */ 0x " + std::to_string(i % 10) + "F\r\n";
    expected.push_back("I:" + name);
    expected.push_back("L:a long \"string\" number " + std::to_string(i));
    expected.push_back("D:0x" + std::to_string(i % 10) + "F");
  }
  std::string path = dir.Write("big.a2l", text);
  ToA2LTTRoot root;
  ASSERT_EQ(ReadA2LFile(path.c_str(), &root).status, 0);
  EXPECT_EQ(Describe(&root), expected);
  // The same text from memory must give the same nodes, so a difference points at the block-wise
  // file reading.
  Parsed p = ParseText(text);
  EXPECT_EQ(Describe(p.root.get()), expected);
}

TEST(Include, FileThatShrinksWhileReadIsIncomplete) {
  // Cut after its first block was read: the rest never arrives, and the
  // stream says so instead of ending quietly.
  TempDir dir;
  std::string text;
  while (text.size() < 2 * ToFileCaching::kBlockSize) text += "x ";
  // At least two blocks long, so that a cut at one block plus 100 bytes really removes data.
  std::string path = dir.Write("shrinks.a2l", text);
  ToFileCaching source;
  ASSERT_TRUE(source.OpenFile(path.c_str()));
  ASSERT_TRUE(source.Start());
  // The cut must come after Start. Done earlier, it would just leave a shorter file that reads
  // completely.
  ASSERT_EQ(truncate(path.c_str(), ToFileCaching::kBlockSize + 100), 0);
  ToA2LTTRoot root;
  ToA2LParserTT parser(&source, &root);
  static_cast<void>(parser.Parse());  // the source, not the builder, tells of the shrinking
  EXPECT_TRUE(source.ReadFailed());
  // Each "x " takes two bytes, so text.size() / 2 is the item count of a complete read.
  EXPECT_LT(root.ItemCount(), text.size() / 2);
}
