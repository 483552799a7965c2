// Support of the object host tests: a module "M" loaded from an A2L text in
// memory (with a reader configuration path that names no file, so the
// defaults apply whatever the machine holds).
#pragma once

#include <gtest/gtest.h>
#include <varnel/varnel.h>

#include <string>

namespace module_test {

// Releases the object it holds when it goes out of scope.
using varnel::Ref;

// A path in the test's temporary directory that names no file.
inline std::string MissingReaderConfig() { return ::testing::TempDir() + "varnel_object_tests_no_reader.cfg"; }

// The A2L text of one PROJECT with one MODULE "M" whose body is given.
inline std::string ModuleText(const std::string& body) {
  return "ASAP2_VERSION 1 71\n/begin PROJECT P \"\"\n/begin MODULE M \"\"\n" + body + "\n/end MODULE\n/end PROJECT\n";
}

// A database loaded from a module body, with module "M" open.
class LoadedModule {
 public:
  explicit LoadedModule(const std::string& body) : text_(ModuleText(body)) {
    db_ = A2LQueryDatabase();
    if (!db_) return;
    std::string config = MissingReaderConfig();
    db_->GetConfig()->SetReaderConfigFile(config.c_str());
    db_->GetConfig()->SetMemoryBuffer(text_.data(), static_cast<uint32_t>(text_.size()));
    load_ = db_->Load();
    if (load_ == A2L_OK) ecu_ = db_->OpenModule("M");
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule() {
    if (ecu_) ecu_->Release();
    if (db_) db_->Release();
  }
  // The module, or null (the test then fails through ASSERT_TRUE(module.ok())).
  IfcA2L_ECU* operator->() const { return ecu_; }
  IfcA2L_ECU* get() const { return ecu_; }
  IfcA2L_ECU* ecu() const { return ecu_; }
  bool ok() const { return ecu_ != nullptr; }
  int32_t load() const { return load_; }
  int32_t loadResult() const { return load_; }

 private:
  std::string text_;  // the buffer is not copied by the database
  IfcA2L_Database* db_ = nullptr;
  IfcA2L_ECU* ecu_ = nullptr;
  int32_t load_ = -1;
};

inline std::string Str(const char* s) { return s ? s : "(null)"; }

}  // namespace module_test
