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

// The corpus folder: VARNEL_CORPUS from the environment when set, else the one
// the build was configured with.
inline std::string Folder() {
  const char* env = std::getenv("VARNEL_CORPUS");
  return env && *env ? env : VARNEL_CORPUS;
}

struct TopLevelFile {
  std::string path;  // relative to the corpus folder
  int32_t expected;  // Load result, module required
  std::string FullPath() const { return Folder() + "/" + path; }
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
inline bool Available() { return std::ifstream(Folder() + "/TOPLEVEL.txt").good(); }

// Why a corpus test does not run, and how to make it run.
inline std::string MissingMessage() {
  return "the shared A2L corpus is missing (" + Folder() +
         "): configure with -DVARNEL_CORPUS=FOLDER (or set VARNEL_CORPUS) to run the tests that need it";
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
  std::ifstream in(Folder() + "/TOPLEVEL.txt");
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
