// The database: the host's entry point. It owns the syntax tree of the loaded
// file, the log and the reader settings, and opens module objects.
//
// Load reads the optional reader configuration file (A2L block syntax):
//
//   /begin READERCFG
//     /begin LOGGING
//       ENABLE 1  USEA2LNAME 1  LOGEXT "log"  LOGNAME "/tmp/reader.log"
//       OVERWRITEEXISTING 1  SUCCESSINFO 1  LOG_CONTENT 0  STATISTIK 0
//     /end LOGGING
//     /begin A2LPARSERCFG
//       CAN_PARAM_First_Element_Is_Baudrate 0  USE_MEASUREMENT_ARRAYS 1
//     /end A2LPARSERCFG
//   /end READERCFG
//
// then parses the A2L file or memory buffer into the tree and checks for a
// PROJECT with a MODULE.
#pragma once

#include <cstdint>
#include <string>

#include "api/object_base.h"
#include "io/log_file.h"
#include "syntax/root.h"
#include "varnel/database.h"

class ToA2LDatabase2;

// The configuration interface, embedded in its database.
class ToDBCfg2 final : public IfcA2L_DBCfg {
 public:
  explicit ToDBCfg2(ToA2LDatabase2* db) : db_(db) {}
  void SetFileName(const char* path) override;
  void Reserved1() override {}
  void Reserved2() override {}
  void SetReaderConfigFile(const char* path) override;
  void SetModuleRequired(int32_t required) override;
  void SetMemoryBuffer(const char* data, uint32_t size) override;

 private:
  ToA2LDatabase2* db_;
};

class ToA2LDatabase2 final : public RefCounted<ToA2LDatabase2, IfcA2L_Database> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_Database";
  // Used when no reader configuration path is set.
  static constexpr const char* kDefaultReaderConfigPath = "/usr/share/varnel/A2LReaderConfig.cfg";
  // Log flags of the reader configuration.
  static constexpr uint32_t kLogSuccess = 0x01;
  static constexpr uint32_t kLogContent = 0x08;
  static constexpr uint32_t kLogStatistics = 0x40;

  ToA2LDatabase2();
  ~ToA2LDatabase2() override;
  ToA2LDatabase2(const ToA2LDatabase2&) = delete;
  ToA2LDatabase2& operator=(const ToA2LDatabase2&) = delete;

  // IfcA2L_Database
  IfcA2L_DBCfg* GetConfig() override { return &config_; }
  int32_t Load() override;
  IfcA2L_ObjectEnumerator2* CreateModuleEnumerator() override;
  IfcA2L_ECU* OpenModule(const char* name) override;
  void* Reserved1() override { return nullptr; }
  void* Reserved2() override { return nullptr; }
  IfcA2LNode* GetRootNode() override { return &tree_; }

  // Reader settings read by the objects.
  bool CanParamFirstIsBaudrate() const { return canParamFirstIsBaudrate_; }
  bool UseMeasurementArrays() const { return useMeasurementArrays_; }
  ToA2LTTRoot* Tree() { return &tree_; }

 private:
  friend class ToDBCfg2;

  int32_t LoadSequence();
  void ReadReaderConfig();
  void OpenLog();
  std::string DerivedLogName(const std::string& extension) const;

  ToDBCfg2 config_;
  ToA2LTTRoot tree_;
  ToLogFile log_;
  bool moduleRequired_ = true;
  std::string a2lPath_;
  const char* memoryBuffer_ = nullptr;
  uint32_t memoryBufferSize_ = 0;
  std::string readerConfigPath_;
  uint32_t logFlags_ = 0;
  std::string logFileName_;
  bool canParamFirstIsBaudrate_ = false;
  bool useMeasurementArrays_ = true;
  bool overwriteExistingLog_ = false;
};
