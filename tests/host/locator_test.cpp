// The locator's pass over A2L text (cli/locator.h): the blocks, lines and
// faults it finds in hand-written cases, and what it answers to requests.
#include "locator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "database_support.h"

namespace {

using varnel_cli::Input;
using varnel_cli::SourceLocation;
using varnel_cli::SourceLocator;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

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
    Input input;
    ASSERT_TRUE(input.Open(path));
    SourceLocator locator;
    std::vector<SourceLocator::Block> met;
    locator.blocksMet = &met;
    ASSERT_TRUE(locator.Scan(input));
    std::string blocks;
    for (const SourceLocator::Block& block : met) blocks += (blocks.empty() ? "" : ", ") + BlockText(block);
    if (c.blocks) {
      EXPECT_EQ(blocks, c.blocks);
    }
    EXPECT_EQ(locator.faultLocation.file ? Where(locator.faultLocation) + ": " + locator.faultMessage : "",
              WithDir(std::string(c.fault), dir.path()));
  }
}

// A block found is placed at its name, a token at its own line; a token
// looked for is found in its block only, the first of its text.
TEST(Locator, BlocksAndTokens) {
  host::TempDir dir;
  WriteFile(dir / "a.a2l",
            "/begin PROJECT p\n/begin MODULE m\n/begin A n\n x\n/end A\n/begin A n\n y\n\"x\"\n x\n/end A\n"
            "/end MODULE\n/end PROJECT\n");
  Input input;
  ASSERT_TRUE(input.Open(dir / "a.a2l"));
  SourceLocator locator;
  const auto first = locator.WantBlock("m", "A", "n", 0);
  const auto second = locator.WantBlock("m", "A", "n", 1);
  const auto third = locator.WantBlock("m", "A", "n", 2);
  const auto x = locator.WantToken("m", "A", "n", 1, "x");
  const auto z = locator.WantToken("m", "A", "n", 0, "y");
  const auto outside = locator.WantBlock("", "A", "n", 0);
  ASSERT_TRUE(locator.Scan(input));
  EXPECT_EQ(Where(locator.Located(first)), "3");
  EXPECT_EQ(Where(locator.Located(second)), "6");
  EXPECT_EQ(Where(locator.Located(third)), "-");
  EXPECT_EQ(Where(locator.Located(x)), "8");  // a string is a token too
  EXPECT_EQ(Where(locator.Located(z)), "3");  // not in the block: the block
  EXPECT_EQ(Where(locator.Located(outside)), "-");
}

}  // namespace
