// Loads A2L files and prints the size of their syntax trees and the load
// throughput.
#include <chrono>
#include <cstdio>

#include "syntax/reader.h"
#include "syntax/root.h"

// Each argument is handled on its own: a failed load is reported and the next file still runs, and
// the exit code is 1 if at least one failed.
int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    ToA2LTTRoot root;
    auto t0 = std::chrono::steady_clock::now();
    A2LReadResult r = ReadA2LFile(argv[i], &root);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The size is taken after the clock has stopped. It stays 0 if the file cannot be opened.
    FILE* f = std::fopen(argv[i], "rb");
    long size = 0;
    if (f) {
      std::fseek(f, 0, SEEK_END);
      size = std::ftell(f);
      std::fclose(f);
    }
    if (r.status != 0) {
      std::printf("%s: load failed (%d) %s:%lld %s\n", argv[i], r.status, r.fileName.c_str(),
                  static_cast<long long>(r.line), r.message.c_str());
      ++failures;
      continue;
    }
    // MB here means 10^6 bytes: 50,000,000 bytes in 0.5 s print as 500.000 ms and 100.0 MB/s. A
    // measured time of zero prints 0.0 instead of dividing by it.
    std::printf("%s: %llu nodes (%llu leaves), %ld bytes in %.3f ms, %.1f MB/s\n", argv[i],
                static_cast<unsigned long long>(root.CountDescendants()),
                static_cast<unsigned long long>(root.CountLeaves()), size, seconds * 1e3,
                seconds > 0 ? size / seconds / 1e6 : 0.0);
  }
  return failures ? 1 : 0;
}
