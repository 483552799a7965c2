// Support of the calibration-object host tests: a module "M" loaded from an
// A2L text in memory (with a reader configuration path that names no file, so
// the defaults apply whatever the machine holds) and a holder that releases
// an object at the end of its scope.
#pragma once

#include <gtest/gtest.h>
#include <varnel/varnel.h>

#include <cstring>
#include <string>

namespace calib_test {

template <class T>
class Ref {
 public:
  Ref(T* p = nullptr) : p_(p) {}  // NOLINT: implicit from a factory result
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset(T* p = nullptr) {
    if (p_) p_->Release();
    p_ = p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_;
};

inline std::string ModuleText(const std::string& body) {
  return "ASAP2_VERSION 1 71\n/begin PROJECT P \"\"\n/begin MODULE M \"\"\n" + body + "\n/end MODULE\n/end PROJECT\n";
}

// A database loaded from a module body, with module "M" open.
class Module {
 public:
  explicit Module(const std::string& body) : text_(ModuleText(body)) {
    db_ = A2LQueryDatabase();
    if (!db_) return;
    std::string config = ::testing::TempDir() + "varnel_calibration_tests_no_reader.cfg";
    db_->GetConfig()->SetReaderConfigFile(config.c_str());
    db_->GetConfig()->SetMemoryBuffer(text_.data(), static_cast<uint32_t>(text_.size()));
    load_ = db_->Load();
    if (load_ == A2L_OK) ecu_ = db_->OpenModule("M");
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() {
    if (ecu_) ecu_->Release();
    if (db_) db_->Release();
  }
  int32_t load() const { return load_; }
  IfcA2L_ECU* operator->() const { return ecu_; }
  IfcA2L_ECU* get() const { return ecu_; }

 private:
  std::string text_;
  IfcA2L_Database* db_ = nullptr;
  IfcA2L_ECU* ecu_ = nullptr;
  int32_t load_ = -1;
};

inline std::string Str(const char* s) { return s ? s : "(null)"; }

}  // namespace calib_test
