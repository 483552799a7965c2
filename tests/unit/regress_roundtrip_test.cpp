// The inputs under tests/data/regress (each once made the round-trip fuzz
// target fail), written back by the tree writer and read again, give the same
// nodes: kinds, texts (NUL bytes included) and A2ML contents, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "io/log_file.h"
#include "syntax/reader.h"
#include "syntax/root.h"
#include "syntax/writer.h"
#include "syntax_helpers.h"
#include "varnel/base.h"

namespace {

using Flat = std::vector<std::pair<int, std::string>>;

// Depth first, texts with their lengths; a block adds a closing entry.
void Flatten(const ToA2LNode* block, Flat* out) {
  for (const ToA2LNodeBase* c : *block) {
    if (c->IsBlob()) {
      auto* blob = static_cast<const ToA2LNodeBlob*>(c);
      out->emplace_back(c->Kind(), std::string(blob->Data(), blob->Size()));
    } else {
      out->emplace_back(c->Kind(), std::string(c->Text(), c->TextLength()));
    }
    if (c->IsBlock()) {
      Flatten(static_cast<const ToA2LNode*>(c), out);
      out->emplace_back(-1, "");
    }
  }
}

void ExpectRoundTrip(const std::string& path, bool fromBuffer) {
  ToA2LTTRoot first;
  std::string text;
  A2LReadResult r;
  if (fromBuffer) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    r = ReadA2LBuffer(text.data(), text.size(), &first);
  } else {
    r = ReadA2LFile(path.c_str(), &first);
  }
  ASSERT_NE(r.status, A2L_E_SOURCE);
  TempDir dir;
  const std::string written = dir.path() + "/written.a2l";
  {
    ToLogFile out(ToLogFile::kFile, written.c_str());
    ToA2L_XFormat_BaseClass writer(&out);
    writer.WriteBlockContent(&first);
    out.Close();
    ASSERT_FALSE(out.WriteFailed());
  }
  ToA2LTTRoot second;
  A2LReadResult r2 = ReadA2LFile(written.c_str(), &second);
  ASSERT_EQ(r2.status, 0) << r2.message << " at line " << r2.line;
  Flat a, b;
  Flatten(&first, &a);
  Flatten(&second, &b);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].first, b[i].first) << "node " << i;
    ASSERT_EQ(a[i].second, b[i].second) << "node " << i;
  }
}

TEST(TreeWriterRoundTrip, RegressionInputs) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VARNEL_TEST_DATA) + "/regress")) {
    if (!e.is_regular_file()) continue;
    SCOPED_TRACE(e.path().string());
    ExpectRoundTrip(e.path().string(), true);
    ++n;
  }
  EXPECT_GT(n, 0u);
}

// A "0x" that ends the input is a data node like any other token (it used to
// be dropped, so that a tree ending in it did not survive writing).
TEST(TreeBuilderRegression, HexPrefixAtTheEndIsKept) {
  EXPECT_EQ(Describe(ParseText("a 0x").root.get()), (std::vector<std::string>{"I:a", "D:0x"}));
  EXPECT_EQ(Describe(ParseText("/begin B 0x").root.get()), (std::vector<std::string>{"[B", "D:0x", "]"}));
}

}  // namespace
