// Generated benchmark inputs: bench/data/gen<N>M.a2l (gen<N>G.a2l for whole
// GiB), written on first use by bench/gen_a2l.py (deterministic, so every run
// measures the same file).
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "varnel/varnel.h"

#ifndef VARNEL_SOURCE_DIR
#define VARNEL_SOURCE_DIR "."
#endif

inline std::string GeneratedFile(int megabytes) {
  std::string dir = std::string(VARNEL_SOURCE_DIR) + "/bench/data";
  const std::string size = megabytes % 1024 == 0 ? std::to_string(megabytes / 1024) + "G"
                                                 : std::to_string(megabytes) + "M";
  std::string path = dir + "/gen" + size + ".a2l";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::string cmd = "mkdir -p '" + dir + "' && python3 '" + VARNEL_SOURCE_DIR + "/bench/gen_a2l.py' -q --size " +
                      size + " -o '" + path + "'";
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

// Peak resident memory that steps add, in bytes: peaks[i] once steps 0 to i
// ran, one after the other in a child process so that earlier benchmarks do
// not count; and what report() then says in the child (0 without one).
template <size_t N>
std::pair<std::array<double, N>, double> PeaksAndReportOf(const std::array<std::function<void()>, N>& steps,
                                                          const std::function<double()>& report) {
  struct Result {
    std::array<double, N> peaks{};
    double reported = 0;
  } result;
  int fds[2];
  if (pipe(fds) != 0) return {result.peaks, 0};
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
    for (size_t i = 0; i < N; ++i) {
      steps[i]();
      result.peaks[i] = rss("VmHWM:") - before;
    }
    if (report) result.reported = report();
    (void)!write(fds[1], &result, sizeof result);
    _exit(0);
  }
  close(fds[1]);
  if (read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result = Result{};
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return {result.peaks, result.reported};
}

template <size_t N>
std::array<double, N> PeaksOf(const std::array<std::function<void()>, N>& steps) {
  return PeaksAndReportOf<N>(steps, nullptr).first;
}

// Peak resident memory that work() adds, in bytes (as above).
template <class Work>
double PeakMemoryOf(Work work) {
  return PeaksOf<1>({work})[0];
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
  static std::map<int, LoadedDatabase> files;
  LoadedDatabase& f = files[megabytes];
  if (!f.db) LoadFile(GeneratedFile(megabytes), f);
  return f;
}
