// Syncs behind a writer: the file written is the file read back, a sync that
// cannot run is no failure, and two files do not wait for each other's sync.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "io/background_sync.h"
#include "io/log_file.h"

namespace {

std::string TempPath(const char* name) { return testing::TempDir() + "varnel_background_sync_" + name; }

std::string ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Forty MiB in varied lines: several steps of the data synced behind the
// writer, so that syncs run while lines follow.
TEST(BackgroundSync, FileWrittenBehindReadsBackWhole) {
  const std::string path = TempPath("whole.txt");
  std::string expected;
  {
    ToLogFile out(ToLogFile::kFile, path.c_str(), ToLogFile::kBulkBufferSize);
    ASSERT_TRUE(out.IsActive());
    out.WriteBehind();
    std::string line;
    for (uint32_t i = 0; expected.size() < (size_t(40) << 20); ++i) {
      line = "line " + std::to_string(i) + std::string(i % 97, 'x') + "\n";
      out.WriteRaw(line.data(), line.size());
      expected += line;
    }
    EXPECT_TRUE(out.Close());
    EXPECT_FALSE(out.WriteFailed());
  }
  EXPECT_TRUE(ReadBack(path) == expected);
  std::remove(path.c_str());
}

TEST(BackgroundSync, SyncsThatCannotRunAreNoFailure) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ToBackgroundSync onPipe;
  onPipe.Start(pipeEnds[1]);  // a pipe has nothing to sync
  onPipe.Start(pipeEnds[1]);
  EXPECT_TRUE(onPipe.Finish());
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);

  ToBackgroundSync noFile;
  noFile.Start(-1);
  EXPECT_TRUE(noFile.Finish());
}

// One sync runs at a time: a second file's is skipped, not queued, and each
// file finishes on its own; a finished one lets the next start.
TEST(BackgroundSync, SecondFileDoesNotWaitForTheFirst) {
  const std::string first = TempPath("first.txt"), second = TempPath("second.txt");
  int a = ::open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int b = ::open(second.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const std::string text(1 << 20, 'a');
  ASSERT_EQ(::write(a, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(::write(b, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  {
    ToBackgroundSync syncA, syncB;
    syncA.Start(a);
    syncB.Start(b);
    EXPECT_TRUE(syncB.Finish());
    EXPECT_TRUE(syncA.Finish());
    syncB.Start(b);
    EXPECT_TRUE(syncB.Finish());
  }
  ::close(a);
  ::close(b);
  std::remove(first.c_str());
  std::remove(second.c_str());
}

}  // namespace
