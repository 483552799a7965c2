// Generated benchmark inputs: bench/data/gen<N>M.a2l, written on first use by
// bench/gen_a2l.py (deterministic, so every run measures the same file).
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <chrono>
#include <string>

#include "varnel/varnel.h"

#ifndef VARNEL_SOURCE_DIR
#define VARNEL_SOURCE_DIR "."
#endif

inline std::string GeneratedFile(int megabytes) {
  std::string dir = std::string(VARNEL_SOURCE_DIR) + "/bench/data";
  std::string path = dir + "/gen" + std::to_string(megabytes) + "M.a2l";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::string cmd = "mkdir -p '" + dir + "' && python3 '" + VARNEL_SOURCE_DIR + "/bench/gen_a2l.py' -q --size " +
                      std::to_string(megabytes) + "M -o '" + path + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot generate %s\n", path.c_str());
  }
  return path;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Peak resident memory that work() adds, in bytes, measured in a child
// process so that earlier benchmarks do not count.
template <class Work>
double PeakMemoryOf(Work work) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto rss = [](const char* key) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size()) * 1024.0;
      return 0.0;
    };
    double before = rss("VmRSS:");
    work();
    double peak = rss("VmHWM:") - before;
    (void)!write(fds[1], &peak, sizeof peak);
    _exit(0);
  }
  close(fds[1]);
  double peak = 0;
  (void)!read(fds[0], &peak, sizeof peak);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return peak;
}

// A generated file loaded once per size through the public interface and kept
// for the whole run, with the time its load took and its first module's name.
struct LoadedDatabase {
  IfcA2L_Database* db = nullptr;
  std::string module;
  double loadSeconds = 0;
};

// Loads path into f (its database is kept even when the load fails).
inline void LoadFile(const std::string& path, LoadedDatabase& f) {
  f.db = A2LQueryDatabase();
  f.db->GetConfig()->SetReaderConfigFile("/nonexistent/varnel-bench.cfg");
  f.db->GetConfig()->SetFileName(path.c_str());
  auto t0 = std::chrono::steady_clock::now();
  if (f.db->Load() != A2L_OK) return;
  f.loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  IfcA2L_ObjectEnumerator2* e = f.db->CreateModuleEnumerator();
  const char* name = nullptr;
  if (e && e->Next(&name) == 1) f.module = name;
  if (e) e->Release();
}

inline LoadedDatabase& LoadedGenerated(int megabytes) {
  static LoadedDatabase files[2];
  LoadedDatabase& f = files[megabytes >= 100 ? 1 : 0];
  if (!f.db) LoadFile(GeneratedFile(megabytes), f);
  return f;
}
