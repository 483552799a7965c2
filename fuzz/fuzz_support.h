// What the fuzz targets share: a private scratch folder, files in it, and
// the failure report (a finding aborts, which libFuzzer records as a crash).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// A folder of this process, removed at exit.
inline const std::string& ScratchDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/varnel-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::string d = made;
    static std::string removeAtExit;
    removeAtExit = "rm -rf '" + d + "'";
    std::atexit([] { (void)!std::system(removeAtExit.c_str()); });
    return d;
  }();
  return dir;
}

inline std::string ScratchPath(const char* name) { return ScratchDir() + "/" + name; }

inline bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline bool WriteFile(const std::string& path, const std::string& text) {
  return WriteFile(path, text.data(), text.size());
}

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "\n==== finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Findings(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  for (const std::string& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
  Finding(problems.front());
}

// Reader configurations a target picks from: none (a path that does not
// exist), measurement arrays off with CAN_PARAM as baud rate, and the
// defaults written out.
inline const std::vector<std::string>& ReaderConfigs() {
  static std::vector<std::string> paths = [] {
    std::vector<std::string> p{ScratchPath("missing.cfg"), ScratchPath("arrays_off.cfg"),
                               ScratchPath("defaults.cfg")};
    WriteFile(p[1],
              "/begin READERCFG /begin A2LPARSERCFG CAN_PARAM_First_Element_Is_Baudrate 1 "
              "USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG\n");
    WriteFile(p[2],
              "/begin READERCFG /begin LOGGING ENABLE 0 /end LOGGING /begin A2LPARSERCFG "
              "CAN_PARAM_First_Element_Is_Baudrate 0 USE_MEASUREMENT_ARRAYS 1 /end A2LPARSERCFG /end READERCFG\n");
    return p;
  }();
  return paths;
}

}  // namespace fuzz
