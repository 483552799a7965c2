// The tokenizer and tree builder: what nodes a text becomes.
#include <gtest/gtest.h>

#include "syntax_helpers.h"
#include "varnel/base.h"

using Nodes = std::vector<std::string>;

// Feeds short texts to the reader and compares the flat description of the resulting tree, so each
// row shows both how the text is split and which kind each token gets. An "0x" is joined with
// hexadecimal digits after a blank, as in "0x 1F", but stays alone before "zz". A comment that is
// never closed is no error: its slash remains as a data node and the rest is dropped. Tests
// further down use the same description for nesting and A2ML sections, and the read result for
// errors and their lines.
TEST(TreeBuilder, TokensBecomeNodesOfTheirKind) {
  struct Case {
    const char* text;
    Nodes nodes;
  } cases[] = {
      {"ASAP2_VERSION 1 71", {"I:ASAP2_VERSION", "D:1", "D:71"}},
      {"name\"literal\"", {"I:name", "L:literal"}},
      {"\"say \"\"hi\"\"\"", {"L:say \"hi\""}},
      {"\"two\r\nlines\"", {"L:twolines"}},
      {"\"\"", {"L:"}},
      {"0x 1F", {"D:0x1F"}},
      {"0x1F", {"D:0x1F"}},
      {"/begin B 0x /end B", {"[B", "D:0x", "]"}},
      {"0x zz", {"D:0x", "I:zz"}},
      {"a/**/b a/*x*/b", {"I:a", "I:b", "I:a", "I:b"}},
      {"a /*/ b", {"I:a", "I:b"}},  // "/*/" is a whole comment
      {"x /*/ y */ z", {"I:x", "I:y", "D:*/", "I:z"}},
      {"a // line comment\nb", {"I:a", "I:b"}},
      {"a/b 1/2", {"I:a/b", "D:1/2"}},
      {"A\\tB", {"I:A\tB"}},
      {"Gr\\<ue>n", {"I:Gr\xFCn"}},
      {"\"\\<sp>\\<^0>C\"", {"L: \xB0" "C"}},
      {"\"a\\\\b\\\"c\"", {"L:a\\b\"c"}},
      {"\\0x41BC", {"I:ABC"}},
      {"\\0", {"D:0"}},
      {"_x9 -1 .5 +", {"I:_x9", "D:-1", "D:.5", "D:+"}},
      {"\"/end\" \"0x\" 1", {"L:/end", "L:0x", "D:1"}},  // quoted texts are never directives
      {"abc /* never closed", {"I:abc", "D:/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Parsed p = ParseText(c.text);
    EXPECT_EQ(p.result.status, 0);
    EXPECT_EQ(Describe(p.root.get()), c.nodes);
  }
}

TEST(TreeBuilder, NulBetweenTokensIsBlankButNeverInsideAText) {
  // Padding and stray NULs separate tokens like blanks.
  Parsed p = ParseText(std::string("ab\0cd \"x\"\0\0\0", 12));
  // The explicit length of 12 above covers the three trailing NULs; without it the string would
  // end after "ab".
  EXPECT_EQ(p.result.status, 0);
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"I:ab", "I:cd", "L:x"}));
  // A NUL that would end a text early, whatever produced it, stops the read
  // at the line of the token.
  struct Case {
    // A std::string rather than a plain pointer, because two rows hold real NUL bytes and need
    // their lengths.
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {std::string("a\n\"x\0y\"", 7), "NUL byte inside a quoted string"},
      {"a\n\"x\\0x00y\"", "escape yields a NUL byte"},
      {"a\nx\\0x00y", "escape yields a NUL byte"},
      {std::string("a\nx\\\0y", 6), "escape yields a NUL byte"},
  };
  for (const Case& c : cases) {
    // PrintToString makes the NUL bytes visible in the trace, where a C string would stop at the
    // first one.
    SCOPED_TRACE(testing::PrintToString(c.text));
    p = ParseText(c.text);
    EXPECT_EQ(p.result.status, A2L_E_PARSE);
    EXPECT_EQ(p.result.message, c.reason);
    EXPECT_EQ(p.result.line, 2);
  }
}

TEST(TreeBuilder, BlocksNest) {
  Parsed p = ParseText("/begin PROJECT P \"\"\n /begin MODULE M \"d\"\n /end MODULE\n/end PROJECT\n");
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[PROJECT", "I:P", "L:", "[MODULE", "I:M", "L:d", "]", "]"}));
  ToA2LNode* project = p.root->Block("PROJECT");
  ASSERT_TRUE(project);
  // Compares addresses, not names: a top-level block has the root itself as its parent.
  EXPECT_EQ(project->Parent(), p.root.get());
  EXPECT_EQ(project->Block("MODULE")->Parent(), project);
}

TEST(TreeBuilder, InputThatEndsInsideAConstructIsAnError) {
  // The error names the last line of the main source; the tree keeps what
  // was read.
  struct Case {
    const char* text;
    const char* reason;
    int64_t line;
  };
  const Case cases[] = {
      {"/begin A x\n/begin B y\n", "end of input inside a block", 2},
      {"/begin A x /end A\n/begin", "end of input after /begin", 2},
      {"/begin A x\n/end", "end of input after /end", 2},
      {"/begin P\n/begin MODULE M\n/begin A2ML x\n\n", "end of input inside the A2ML section", 4},
      {"/begin P\n/begin MODULE M\n/begin A2ML x\n/end", "end of input after /end of the A2ML section", 4},
      {"/begin A /* never closed /end A\n", "end of input inside a block", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Parsed p = ParseText(c.text);
    EXPECT_EQ(p.result.status, A2L_E_PARSE);
    EXPECT_EQ(p.result.message, c.reason);
    EXPECT_TRUE(p.result.positionKnown);
    EXPECT_EQ(p.result.fileName, ":memory:");
    EXPECT_EQ(p.result.line, c.line);
  }
  Parsed p = ParseText("/begin A x /begin B y");
  // Describe adds the closing brackets itself, so an unclosed block looks like a closed one here
  // and only the status tells them apart.
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[A", "I:x", "[B", "I:y", "]", "]"}));
}

TEST(TreeBuilder, ParseErrorsAreLocated) {
  Parsed p = ParseText("/begin A\n x\n/end B\n");
  EXPECT_EQ(p.result.status, A2L_E_PARSE);
  EXPECT_TRUE(p.result.positionKnown);
  EXPECT_EQ(p.result.fileName, ":memory:");
  EXPECT_EQ(p.result.line, 3);

  p = ParseText("a\r\nb\r\n/end X");
  EXPECT_EQ(p.result.status, A2L_E_PARSE);
  EXPECT_EQ(p.result.line, 3);

  // A lexical error ends the stream early: an error at the line where the
  // failing token starts, even where every block was closed before it.
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"/begin A /end A\n\"unterminated\n", "end of input inside a quoted string"},
      {"/begin A /end A\nx\\<zz> y", "unknown named escape"},
      {"/begin A /end A\nx\\<ue", "unterminated named escape"},
      {"/begin A /end A\n\"x\\0x1g\"", "malformed hexadecimal escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    p = ParseText(c.text);
    EXPECT_EQ(p.result.status, A2L_E_PARSE);
    EXPECT_EQ(p.result.message, c.reason);
    EXPECT_EQ(p.result.line, 2);
  }
  p = ParseText("/begin A x \\<zz> y");
  // Reading stops at the bad token, so y never becomes a node, while x, read before it, stays in
  // the tree.
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[A", "I:x", "]"}));
}

TEST(TreeBuilder, LinesCountAtEveryKindOfLineEnd) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    std::string text = std::string("/begin A") + eol + "x" + eol + eol + "/end B" + eol;
    Parsed p = ParseText(text);
    EXPECT_EQ(p.result.status, A2L_E_PARSE);
    EXPECT_EQ(p.result.line, 4);
  }
}

TEST(TreeBuilder, EmptyInputIsASourceError) {
  Parsed p = ParseText("");
  EXPECT_EQ(p.result.status, A2L_E_SOURCE);
  ToA2LTTRoot root;
  EXPECT_EQ(ReadA2LFile("/nonexistent/x.a2l", &root).status, A2L_E_SOURCE);
  // A path that exists but is a folder has to fail like a missing file.
  EXPECT_EQ(ReadA2LFile("/tmp", &root).status, A2L_E_SOURCE);
}

TEST(TreeBuilder, ByteOrderMarkIsSkipped) {
  Parsed p = ParseText("\xEF\xBB\xBF/begin PROJECT P /end PROJECT");
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[PROJECT", "I:P", "]"}));
  p = ParseText("\xEF\xBB\xBF\n/end X");
  EXPECT_EQ(p.result.line, 2);
}

TEST(TreeBuilder, A2mlSectionOfAModuleIsOneBlob) {
  const char* text =
      "/begin PROJECT P\n/begin MODULE M\n/begin A2ML\n  struct X { int; };\n  /begin Y /end Y\n/end A2ML\n"
      "/end MODULE\n/end PROJECT";
  Parsed p = ParseText(text);
  ASSERT_EQ(p.result.status, 0);
  // The blob holds the raw bytes between the section's name and its /end, line feeds included. The
  // nested /begin Y /end Y is part of them and neither ends the section nor becomes a block.
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[PROJECT", "I:P", "[MODULE", "I:M",
                                           "B:\n  struct X { int; };\n  /begin Y /end Y\n", "]", "]"}));
  ToA2LNodeBase* blob = p->Block("PROJECT")->Block("MODULE")->Item(1);
  EXPECT_EQ(blob->Kind(), e_LBlob);
  EXPECT_STREQ(blob->Text(), "A2ML");

  // Anywhere else A2ML is an ordinary block.
  p = ParseText("/begin MODULE M /begin A2ML x /end A2ML /end MODULE");
  // Here MODULE stands at the top level. It has to lie inside another block for its A2ML to become
  // a blob; that block need not be called PROJECT, as the P in the next case shows.
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[MODULE", "I:M", "[A2ML", "I:x", "]", "]"}));
  // Closed by another name: dropped, the name consumed.
  p = ParseText("/begin P /begin MODULE M /begin A2ML x /end OTHER y /end MODULE /end P");
  EXPECT_EQ(Describe(p.root.get()), (Nodes{"[P", "[MODULE", "I:M", "I:y", "]", "]"}));
}

TEST(TreeBuilder, LineBreakAfterRecordsLineFeeds) {
  Parsed p = ParseText("a b\nc // x\nd\r\ne");
  ASSERT_EQ(p->ItemCount(), 5u);
  // The line feed after c ends the line comment and is not recorded for c. The last token, e, gets
  // true although no line end follows it.
  bool expected[] = {false, true, false, true, true};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p->Item(i)->LineBreakAfter(), expected[i]);
  }
}

// Pins the limit from both sides: a million open blocks must end in a located error instead of
// exhausting the stack, while 900 properly closed levels must still be read.
TEST(TreeBuilder, NestingBeyondTheLimitIsAnErrorNotACrash) {
  std::string deep;
  for (int i = 0; i < 1000000; ++i) deep += "/begin B ";
  Parsed p = ParseText(deep);
  EXPECT_EQ(p.result.status, A2L_E_PARSE);
  EXPECT_TRUE(p.result.positionKnown);
  std::string ok;
  for (int i = 0; i < 900; ++i) ok += "/begin B ";
  for (int i = 0; i < 900; ++i) ok += "/end B ";
  EXPECT_EQ(ParseText(ok).result.status, 0);
}

TEST(TreeBuilder, LongTokensAndManyChildren) {
  // One token of 64 MiB, 67108864 characters, whose length must come back in full.
  std::string big(64 << 20, 'x');
  Parsed p = ParseText(big);
  ASSERT_EQ(p->ItemCount(), 1u);
  EXPECT_EQ(p->Item(0)->TextLength(), big.size());

  std::string many = "/begin B ";
  // The million items are siblings, so the nesting limit must not apply to them.
  for (int i = 0; i < 1000000; ++i) many += "1 ";
  many += "/end B";
  p = ParseText(many);
  ASSERT_TRUE(p->Block("B"));
  EXPECT_EQ(p->Block("B")->ItemCount(), 1000000u);
}
