// The file tools' name table: names kept in their slots and in the store,
// compared by every byte, across growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/name_table.h"

namespace {

// Names of every length up to 60 that share their first bytes, and for each
// a twin that differs in one byte only (the first, one in the middle, the
// last): a lookup must tell them apart wherever the difference lies.
std::vector<std::string> Names() {
  std::string base;
  for (int i = 0; i < 60; ++i) base += static_cast<char>('A' + i % 26);
  std::vector<std::string> names;
  for (size_t n = 0; n <= base.size(); ++n) names.push_back(base.substr(0, n));
  return names;
}

std::string Twin(const std::string& name, size_t at) {
  std::string twin = name;
  twin[at] = '#';
  return twin;
}

}  // namespace

TEST(NameTable, FindsWhatWasInsertedAndNothingElse) {
  const std::vector<std::string> names = Names();
  for (bool reserved : {true, false}) {
    SCOPED_TRACE(reserved ? "reserved" : "grown");
    ToNameTable table;
    if (reserved) {
      ASSERT_TRUE(table.Reserve(names.size()));
    }
    bool inserted;
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_NE(table.Insert(names[i], static_cast<uint32_t>(i), &inserted), nullptr);
      EXPECT_TRUE(inserted);
    }
    // A present name keeps its value.
    ASSERT_NE(table.Insert(names[30], 999, &inserted), nullptr);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(table.Size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(i);
      const ToNameTable::Slot* s = table.Find(names[i]);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->value, i);
      EXPECT_EQ(s->Name(), names[i]);
      if (i == 0) continue;
      for (size_t at : {size_t(0), i / 2, i - 1}) EXPECT_EQ(table.Find(Twin(names[i], at)), nullptr) << at;
    }
    size_t visited = 0;
    table.ForEach([&](const ToNameTable::Slot&) { ++visited; });
    EXPECT_EQ(visited, names.size());
  }
}

TEST(NameTable, LongNamesAreCopied) {
  // The table holds its own copy: the text inserted may go away.
  ToNameTable table;
  std::string name(5000, 'x');
  name += "end";
  bool inserted;
  {
    std::string copy = name;
    ASSERT_NE(table.Insert(copy, 7, &inserted), nullptr);
    copy.assign(copy.size(), '?');
  }
  for (int i = 0; i < 3000; ++i) ASSERT_NE(table.Insert(name + std::to_string(i), 0, &inserted), nullptr);
  const ToNameTable::Slot* s = table.Find(name);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 7u);
  EXPECT_EQ(s->Name(), name);
}
