// Tree queries, number conversions and the path language.
#include <clocale>

#include <gtest/gtest.h>

#include "protocol/keyword_tables.h"
#include "syntax/values.h"
#include "syntax_helpers.h"

// Checks how node texts turn into numbers and how nodes are found by index, keyword, sibling
// offset and path string. The number tests call the parse functions directly or read items of
// small parsed texts, and they pin what a failed conversion leaves in its target, which differs
// between the functions. The query tests share a fixture that parses one block M anew for each
// test, so their expected indices depend on that text. The last test covers the message and string
// storage of the tree root.
TEST(Values, UnsignedSignedAndFloatingPoint) {
  struct Case {
    const char* text;
    bool uintOk;
    uint32_t u;
    // Decimal text is range checked, while hexadecimal text is taken as a 32-bit pattern:
    // 4294967295 fails as a signed number, but 0xFFFFFFFF gives -1.
    bool intOk;
    int32_t i;
  } cases[] = {
      {"4294967295", true, 4294967295u, false, 0},
      {"4294967296", false, 0, false, 0},
      {"0xFFFFFFFF", true, 4294967295u, true, -1},
      {"0X1f", true, 31, true, 31},
      {"0x123456789", false, 0, false, 0},
      {"0x", false, 0, false, 0},
      {"", true, 0, true, 0},
      {"12abc", false, 0, false, 0},
      {"-2147483648", false, 0, true, INT32_MIN},
      {"2147483648", true, 2147483648u, false, 0},
      {"0x80000000", true, 0x80000000u, true, INT32_MIN},
      {"+17", false, 0, true, 17},
      {"-", false, 0, true, 0},
      {"00000000012", false, 0, false, 0},  // more than 10 digits
      {"-0x10", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting both targets at 99 shows that a failed parse still writes 0: "12abc" returns false
    // and changes u and i.
    uint32_t u = 99;
    int32_t i = 99;
    EXPECT_EQ(ParseUInt32(c.text, &u), c.uintOk);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(ParseInt32(c.text, &i), c.intOk);
    EXPECT_EQ(i, c.i);
  }
}

TEST(Values, DoublesReadTheSameInEveryLocale) {
  Parsed p = ParseText("3,5 3.5 1e3 abc 1,234.5 7");
  // The noSep pointer may be null. When given, it reports that the text had no separator: false
  // for "3,5", true for "1e3".
  auto read = [&](uint32_t i, double* v, bool* noSep) { return p->Item(i)->ReadDouble(v, noSep); };
  double v;
  bool noSep;
  ASSERT_TRUE(read(0, &v, &noSep));
  EXPECT_EQ(v, 3.5);
  EXPECT_FALSE(noSep);
  ASSERT_TRUE(read(1, &v, nullptr));
  EXPECT_EQ(v, 3.5);
  ASSERT_TRUE(read(2, &v, &noSep));
  EXPECT_EQ(v, 1000);
  EXPECT_TRUE(noSep);
  EXPECT_FALSE(read(3, &v, nullptr));
  ASSERT_TRUE(read(4, &v, nullptr));
  EXPECT_DOUBLE_EQ(v, 1.234);  // only the first separator counts

  // A tree built under a comma locale reads both forms too.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE")) {
    // Reached only where the host has a German locale. The text must be parsed after the locale
    // change, because the comma expected from GetDecimalSeparator depends on it.
    Parsed q = ParseText("3,5 3.5");
    EXPECT_EQ(q->GetDecimalSeparator(), ',');
    ASSERT_TRUE(q->Item(0)->ReadDouble(&v));
    EXPECT_EQ(v, 3.5);
    ASSERT_TRUE(q->Item(1)->ReadDouble(&v));
    EXPECT_EQ(v, 3.5);
    // The locale belongs to the whole process, so it goes back to "C" before later tests run.
    std::setlocale(LC_NUMERIC, "C");
  }
  EXPECT_EQ(p->GetDecimalSeparator(), '.');
}

// Through the node interface: a failed GetDouble leaves its target as it
// was (a host's default survives), a failed GetUInt or GetInt leaves 0.
TEST(Values, FailedConversionsAndTheirTargets) {
  // Each of the four lacks a digit before any exponent. The empty literal is a failure for
  // GetDouble, although ParseUInt32 and ParseInt32 accept empty text as 0.
  Parsed p = ParseText("abc \"\" . e5");
  for (uint32_t i = 0; i < 4; ++i) {
    IfcA2LNode* item = p->GetItem(i);
    SCOPED_TRACE(item->GetText());
    double d = 42.5;
    EXPECT_FALSE(item->GetDouble(&d));
    EXPECT_EQ(d, 42.5);
  }
  uint32_t u = 7;
  int32_t n = 7;
  EXPECT_FALSE(p->GetItem(0)->GetUInt(&u));
  EXPECT_FALSE(p->GetItem(0)->GetInt(&n));
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(n, 0);
}

TEST(Values, KeywordTable) {
  const KeywordValue table[] = {{"A", 1}, {"B", 2}, {"", 0}};
  int32_t v = 7;
  EXPECT_FALSE(LookupKeyword(nullptr, table, &v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(LookupKeyword("B", table, &v));
  EXPECT_EQ(v, 2);
  // An unknown key returns false but sets the value to 0, whereas the null key above left the 7
  // alone.
  EXPECT_FALSE(LookupKeyword("C", table, &v));
  EXPECT_EQ(v, 0);
}

// Items of M before its first block have the indices 0 to 9: name, long, ECU_ADDRESS, 0x1000,
// RESERVED, 1, a, RESERVED, 2, b. Inserting a token there shifts the indices and offsets that the
// tests below rely on.
class Queries : public testing::Test {
 protected:
  Parsed p = ParseText(
      "/begin M name \"long\" ECU_ADDRESS 0x1000 RESERVED 1 a RESERVED 2 b\n"
      "  /begin IF_DATA CCP x /end IF_DATA\n"
      "  /begin IF_DATA XCPplus 0x1 /begin DAQ /end DAQ /end IF_DATA\n"
      "  /begin IF_DATA \"A.B\" /end IF_DATA\n"
      "  /begin EMPTY\n  /end EMPTY\n"
      "/end M");
  ToA2LNode* m() { return p->Block("M"); }
};

TEST_F(Queries, ItemsKeywordsAndBlocks) {
  IfcA2LNode* block = m();
  EXPECT_STREQ(block->GetItem(0)->GetText(), "name");
  EXPECT_EQ(block->GetItem(0)->GetKind(), e_LIdentifier);
  EXPECT_EQ(block->GetItem(1)->GetKind(), e_LLiteral);
  EXPECT_EQ(block->GetItem(100), nullptr);
  EXPECT_STREQ(block->GetKeywordItem("ECU_ADDRESS", 0, 1)->GetText(), "0x1000");
  // The arguments are the keyword, its occurrence counted from 0, and the offset from it:
  // occurrence 1 of RESERVED is item 7, and two further on is item 9, "b". An occurrence or offset
  // that does not exist gives null.
  EXPECT_STREQ(block->GetKeywordItem("RESERVED", 1, 2)->GetText(), "b");
  EXPECT_EQ(block->GetKeywordItem("RESERVED", 2, 1), nullptr);
  EXPECT_EQ(block->GetKeywordItem("ECU_ADDRESS", 0, 1000), nullptr);
  EXPECT_EQ(block->CountBlocks("IF_DATA"), 3u);
  EXPECT_EQ(block->CountBlocks(nullptr), 0u);
  EXPECT_EQ(block->CountKeywords("RESERVED"), 2u);
  EXPECT_STREQ(block->FindBlock("IF_DATA", 1)->GetItem(0)->GetText(), "XCPplus");
  EXPECT_EQ(block->FindNamedBlock("IF_DATA", "XCPplus"), block->FindBlock("IF_DATA", 1));
  // "XCP" is only the start of "XCPplus", so this pins that names are compared whole.
  EXPECT_EQ(block->FindNamedBlock("IF_DATA", "XCP"), nullptr);
  IfcA2LNode* blocks[4] = {};
  // M has three IF_DATA blocks but the limit is 2, so the third slot must keep its null.
  block->GetBlocks("IF_DATA", blocks, 2);
  EXPECT_EQ(blocks[1], block->FindBlock("IF_DATA", 1));
  EXPECT_EQ(blocks[2], nullptr);
  uint32_t u;
  EXPECT_TRUE(block->GetKeywordItem("ECU_ADDRESS", 0, 1)->GetUInt(&u));
  EXPECT_EQ(u, 0x1000u);
  // Leaves answer block queries with nothing.
  IfcA2LNode* leaf = block->GetItem(0);
  EXPECT_EQ(leaf->GetItem(0), nullptr);
  EXPECT_EQ(leaf->Query("B(X)"), nullptr);
  EXPECT_EQ(leaf->CountBlocks("IF_DATA"), 0u);
  // An empty block has no items.
  IfcA2LNode* empty = block->FindBlock("EMPTY", 0);
  EXPECT_EQ(empty->GetItem(0), nullptr);
}

TEST_F(Queries, Siblings) {
  IfcA2LNode* name = m()->GetItem(0);
  EXPECT_EQ(name->GetSibling(0), name);
  EXPECT_STREQ(name->GetSibling(3)->GetText(), "0x1000");
  EXPECT_EQ(name->GetSibling(1000), nullptr);
  // The search begins with the node itself, which counts as occurrence 0 when its text matches.
  EXPECT_EQ(name->FindSibling("name", 0), name);
  IfcA2LNode* res = m()->GetItem(4);
  // From item 4, itself a RESERVED, occurrence 1 is item 7, and its next sibling is item 8, "2".
  EXPECT_STREQ(res->FindSibling("RESERVED", 1)->GetSibling(1)->GetText(), "2");
  EXPECT_EQ(p->GetSibling(0), nullptr);  // the root has no parent
}

TEST_F(Queries, Root) {
  IfcA2LNode* root = p.root.get();
  EXPECT_STREQ(root->GetText(), "");
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetKind(), e_LBlock);
  // A node below the top level reports no owner, so the root has to be obtained through GetRoot.
  EXPECT_EQ(m()->Item(0)->Owner(), nullptr);
  EXPECT_EQ(GetRoot(m()->Item(0)), p.root.get());
}

// B selects a block, T an item and P a keyword position. P returns the block itself, hence the
// text "M", but a following T counts from the keyword: P(RESERVED,1) is at item 7, so T(1) is item
// 8, "2". Malformed paths and steps that find nothing both give null.
TEST_F(Queries, PathLanguage) {
  struct Case {
    const char* path;
    const char* text;  // text of the result, null for no result
  } cases[] = {
      {"B(M)", "M"},
      {"B(M).B(IF_DATA,XCPplus).B(DAQ)", "DAQ"},
      {"b(M).b(IF_DATA,1).t(0)", "XCPplus"},
      {"B(M).B(IF_DATA,\"XCPplus\")", "IF_DATA"},
      {"B(M).B(IF_DATA,2).T(0)", "A.B"},
      {"B(M).B(IF_DATA,\"A.B\")", nullptr},  // the A.B block has no identifier child
      {"B(M).P(RESERVED,1).T(1)", "2"},
      {"B(M).P(RESERVED).T(2)", "a"},
      {"B(M).P(ECU_ADDRESS)", "M"},
      {"B(M).P(NOPE)", nullptr},
      {"B(M).T(ECU_ADDRESS)", "ECU_ADDRESS"},
      {"B(M).T(1)", "long"},
      {"B(M).B(NOPE).B(X)", nullptr},
      {"B(M).T(0).T(0)", nullptr},
      {"", nullptr},
      {"B()", nullptr},
      {"X(M)", nullptr},
      {"B(M", nullptr},
      {"B(M).", nullptr},
      {"B(M).P(RESERVED,x)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    IfcA2LNode* r = p->Query(c.path);
    if (!c.text) {
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_STREQ(r->GetText(), c.text);
    }
  }
}

TEST(RootStorage, FormatMessageGrowsAndStringsStay) {
  ToA2LTTRoot root;
  // With "[7]" the message has 1003 characters, so the formatted text has to grow with its
  // arguments instead of being cut.
  std::string big(1000, 'z');
  EXPECT_EQ(std::string(root.FormatMessage("%s[%lu]", big.c_str(), 7ul)), big + "[7]");
  const char* kept = root.StoreString("kept");
  // Some 3.4 MB of further strings force the storage to grow, and the pointer returned first must
  // still be valid afterwards.
  for (int i = 0; i < 100000; ++i) ASSERT_NE(root.StoreString("filler text to fill several pages"), nullptr);
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(root.StoreString(nullptr), nullptr);
}
