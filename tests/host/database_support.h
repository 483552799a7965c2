// Helpers of the host tests that drive a database: temporary folders, files,
// and a database loaded from a text with a reader configuration of the test's
// own (never the default one).
#pragma once

#include <varnel/varnel.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace host {

// A temporary folder removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/varnel-host-XXXXXX";
    if (mkdtemp(base.data())) path_ = base;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A reader configuration with these LOGGING and A2LPARSERCFG settings.
inline std::string LoggingConfig(const std::string& logging, const std::string& parser = "") {
  return "/begin READERCFG\n/begin LOGGING\n" + logging + "\n/end LOGGING\n/begin A2LPARSERCFG\n" + parser +
         "\n/end A2LPARSERCFG\n/end READERCFG\n";
}

// Every message into a log beside the A2L file, named after it with ".log".
inline constexpr char kLogAll[] = "ENABLE 1 USEA2LNAME 1 LOGEXT log OVERWRITEEXISTING 1 SUCCESSINFO 1";

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A database with the file at path loaded, its reader configuration read from
// config (a path that need not name a file); null when the file does not load.
inline IfcA2L_Database* LoadedFile(const std::string& path, const std::string& config) {
  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) return nullptr;
  db->GetConfig()->SetReaderConfigFile(config.c_str());
  db->GetConfig()->SetFileName(path.c_str());
  if (db->Load() != A2L_OK) {
    db->Release();
    return nullptr;
  }
  return db;
}

// A database that owns what the test obtained from it: the module opened by
// Load (when asked) is released before the database.
class LoadedDb {
 public:
  LoadedDb() : db_(A2LQueryDatabase()) {}
  ~LoadedDb() {
    if (ecu_) ecu_->Release();
    if (db_) db_->Release();
  }
  LoadedDb(const LoadedDb&) = delete;
  LoadedDb& operator=(const LoadedDb&) = delete;

  IfcA2L_Database* db() const { return db_; }
  IfcA2L_DBCfg* cfg() const { return db_->GetConfig(); }
  const TempDir& dir() const { return dir_; }

  // Writes readerConfig (when not empty) into the temporary folder and points
  // the database at it; without one, at a path that does not exist there.
  void SetReaderConfig(const std::string& readerConfig) {
    std::string path = dir_ / "reader.cfg";
    if (!readerConfig.empty()) WriteFile(path, readerConfig);
    cfg()->SetReaderConfigFile(path.c_str());
  }

  // Loads text from a memory buffer.
  int32_t LoadText(const std::string& text, const std::string& readerConfig = "") {
    text_ = text;
    SetReaderConfig(readerConfig);
    cfg()->SetMemoryBuffer(text_.data(), static_cast<uint32_t>(text_.size()));
    return db_->Load();
  }

  // Loads text as the file name in the temporary folder.
  int32_t LoadFile(const std::string& name, const std::string& text, const std::string& readerConfig = "") {
    WriteFile(dir_ / name, text);
    SetReaderConfig(readerConfig);
    cfg()->SetFileName((dir_ / name).c_str());
    return db_->Load();
  }

  // Loads text and opens module name (null on failure).
  IfcA2L_ECU* Open(const std::string& text, const char* name = "M", const std::string& readerConfig = "") {
    if (LoadText(text, readerConfig) != A2L_OK) return nullptr;
    if (ecu_) ecu_->Release();
    ecu_ = db_->OpenModule(name);
    return ecu_;
  }

 private:
  TempDir dir_;
  IfcA2L_Database* db_;
  IfcA2L_ECU* ecu_ = nullptr;
  std::string text_;
};

// "/begin PROJECT P \"\" /begin MODULE M \"\" body /end MODULE /end PROJECT"
inline std::string ModuleText(const std::string& body, const char* name = "M") {
  return std::string("/begin PROJECT P \"\"\n/begin MODULE ") + name + " \"module\"\n" + body +
         "\n/end MODULE\n/end PROJECT\n";
}

// Every name an enumerator hands out, in order; releases it.
inline std::vector<std::string> Names(IfcA2L_ObjectEnumerator2* e) {
  std::vector<std::string> names;
  if (!e) return names;
  const char* name = nullptr;
  while (e->Next(&name) == 1 && name) names.push_back(name);
  e->Release();
  return names;
}

}  // namespace host
