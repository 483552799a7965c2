// The top-level files of the shared corpus with the load result each gives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "varnel/varnel.h"

namespace corpus {

struct TopLevelFile {
  std::string path;  // relative to the corpus folder
  int32_t expected;  // Load result, module required
  std::string FullPath() const { return std::string(VARNEL_CORPUS) + "/" + path; }
};

inline void PrintTo(const TopLevelFile& f, std::ostream* os) { *os << f.path << " -> " << f.expected; }

// Files whose listed result differs from what the loading rules give; each
// was checked by hand.
struct Correction {
  const char* path;
  int32_t result;
  const char* why;
};
inline constexpr Correction kCorrections[] = {
    // Its /include splices a whole file with its own PROJECT into the first
    // PROJECT: the MODULE lies in a nested PROJECT, and only MODULE children of
    // the first PROJECT count.
    {"christoph2__pyA2L/examples/mst_abs.a2l", A2L_E_NO_MODULE, "MODULE only in a nested PROJECT"},
};

// Whether the corpus folder is there (its TOPLEVEL.txt can be read).
inline bool Available() { return std::ifstream(std::string(VARNEL_CORPUS) + "/TOPLEVEL.txt").good(); }

// Why a corpus test does not run, and how to make it run.
inline std::string MissingMessage() {
  return std::string("the shared A2L corpus is missing (") + VARNEL_CORPUS +
         "): configure with -DVARNEL_CORPUS=FOLDER to run the tests that need it";
}

// Skips the current test when the corpus is missing; in CI (CI=true) its
// absence is a failure instead.
#define VARNEL_REQUIRE_CORPUS()                                           \
  do {                                                                    \
    if (!corpus::Available()) {                                           \
      const char* ci = std::getenv("CI");                                 \
      if (ci && std::string(ci) == "true") FAIL() << corpus::MissingMessage(); \
      GTEST_SKIP() << corpus::MissingMessage();                           \
    }                                                                     \
  } while (0)

// TOPLEVEL.txt: a path, a tab and the result, one a line; '#' lines are comments.
inline std::vector<TopLevelFile> TopLevelFiles() {
  std::vector<TopLevelFile> files;
  std::ifstream in(std::string(VARNEL_CORPUS) + "/TOPLEVEL.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TopLevelFile f{line.substr(0, tab), std::atoi(line.c_str() + tab + 1)};
    for (const Correction& c : kCorrections)
      if (f.path == c.path) f.expected = c.result;
    files.push_back(f);
  }
  return files;
}

}  // namespace corpus
