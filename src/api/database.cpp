#include "api/database.h"

#include <cstring>
#include <new>

#include "module/ecu.h"
#include "module/enumerators.h"
#include "syntax/reader.h"
#include "syntax/writer.h"

namespace {

// A key's value in a reader configuration block: the text of the item after
// the first identifier with the key's name.
const char* KeyValue(const ToA2LNode* block, const char* key) {
  // A null block and an absent key both give null, which the callers treat as "not mentioned".
  const ToA2LNodeBase* v = block ? block->KeywordItem(key, 0, 1) : nullptr;
  return v ? v->Text() : nullptr;
}

// Only the exact text "1" counts as on; "01", "TRUE" and a null value are all off.
bool IsOne(const char* value) { return value && std::strcmp(value, "1") == 0; }

}  // namespace

VARNEL_API IfcA2L_Database* A2LQueryDatabase() {
  try {
    return NewObject<ToA2LDatabase2>();
  } catch (...) {
    return nullptr;
  }
}

// --- configuration -------------------------------------------------------------

void ToDBCfg2::SetFileName(const char* path) {
  if (!path) return;  // a null path is ignored
  try {
    // The copy can run out of memory; the earlier path then stays in force.
    db_->a2lPath_ = path;
  } catch (...) {
  }
}

void ToDBCfg2::SetReaderConfigFile(const char* path) {
  try {
    // Null is stored as an empty path, which makes ReadReaderConfig choose the default one.
    db_->readerConfigPath_ = path ? path : "";
  } catch (...) {
  }
}

void ToDBCfg2::SetModuleRequired(int32_t required) { db_->moduleRequired_ = required != 0; }

void ToDBCfg2::SetMemoryBuffer(const char* data, uint32_t size) {
  // Only the pointer is kept, so the data must stay alive at least until Load returns. A null
  // pointer or size 0 sends Load back to the file path.
  db_->memoryBuffer_ = data;
  db_->memoryBufferSize_ = size;
}

// --- database ------------------------------------------------------------------

// The tree always belongs to this database, so its owner is set from the start
// (not only after a successful parse): objects never find a tree without owner.
ToA2LDatabase2::ToA2LDatabase2() : config_(this), log_(ToLogFile::kDiscard, "", 1024) { tree_.SetOwner(this); }

ToA2LDatabase2::~ToA2LDatabase2() { log_.Close(); }

int32_t ToA2LDatabase2::Load() {
  int32_t result;
  try {
    result = LoadSequence();
  } catch (...) {
    result = A2L_E_PARSE;  // memory exhausted
  }
  log_.Flush();  // the log can be read while the database lives
  return result;
}

int32_t ToA2LDatabase2::LoadSequence() {
  ReadReaderConfig();
  OpenLog();

  // A second Load replaces the tree instead of appending to it.
  tree_.Reset();
  A2LReadResult read = memoryBuffer_ && memoryBufferSize_ != 0
                           ? ReadA2LBuffer(memoryBuffer_, memoryBufferSize_, &tree_, &log_)
                           : ReadA2LFile(a2lPath_.c_str(), &tree_, &log_);
  if (read.status == A2L_E_SOURCE) return A2L_E_SOURCE;
  if (read.status != A2L_OK) {
    log_.WriteText("Error while reading the A2L file: ");
    if (read.positionKnown) {
      log_.WriteLine(("\"" + read.fileName + "\" at line=" + std::to_string(read.line) + ".").c_str());
    } else {
      log_.WriteLine(("\"" + a2lPath_ + "\"").c_str());
      log_.WriteLine("Unexpected end of file.");
    }
    if (read.noDescriptor) log_.WriteLine("The process has no file descriptor left to open the included file.");
    return A2L_E_PARSE;
  }

  tree_.SetOwner(this);
  // Opening a module then reads its names from these tables (the tools,
  // which read the tree alone, do not file them).
  tree_.FileModuleNames();
  if (logFlags_ & kLogContent) WriteTreeListing(&tree_, &log_);

  const ToA2LNode* project = tree_.Block("PROJECT");
  const ToA2LNode* module = project ? project->Block("MODULE") : nullptr;
  if (moduleRequired_ && !module) {
    log_.WriteLine(("Error while reading the A2L file (cannot find MODULE block): \"" + a2lPath_ + "\"").c_str());
    return A2L_E_NO_MODULE;
  }
  if (logFlags_ & kLogSuccess) log_.WriteLine(("A2L file \"" + a2lPath_ + "\" succesfully read.").c_str());
  return A2L_OK;
}

void ToA2LDatabase2::OpenLog() {
  log_.Close();
  // Without a name, without leave to overwrite, or when opening fails, the log discards its input,
  // so Load can write without checking.
  if (logFileName_.empty() || !overwriteExistingLog_ || !log_.OpenFile(logFileName_.c_str()))
    log_.SetMode(ToLogFile::kDiscard, "");
}

std::string ToA2LDatabase2::DerivedLogName(const std::string& extension) const {
  std::string name = a2lPath_;
  // Only a final, lower-case "a2l" is replaced: with extension "log", "cars/ecu.a2l" gives
  // "cars/ecu.log", but "ecu.A2L" gives "ecu.A2L.log".
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, "a2l") == 0) name.resize(dot);
  return name + "." + extension;
}

// Settings the file does not mention keep their values; a missing, empty or
// malformed file changes nothing.
void ToA2LDatabase2::ReadReaderConfig() {
  if (readerConfigPath_.empty()) readerConfigPath_ = kDefaultReaderConfigPath;
  ToA2LTTRoot cfg;
  if (ReadA2LFile(readerConfigPath_.c_str(), &cfg).status != A2L_OK) return;
  const ToA2LNode* reader = cfg.Block("READERCFG");
  if (!reader) return;

  const ToA2LNode* logging = reader->Block("LOGGING");
  if (logging && IsOne(KeyValue(logging, "ENABLE"))) {
    std::string extension = "TXT";
    std::string name = "C:\\A2LLog.TXT";
    const char* useA2lName = KeyValue(logging, "USEA2LNAME");
    // A missing USEA2LNAME counts as 1. LOGEXT matters only for a derived name, LOGNAME only for a
    // fixed one.
    const bool derived = !useA2lName || IsOne(useA2lName);
    if (derived) {
      if (const char* ext = KeyValue(logging, "LOGEXT")) extension = ext;
    } else if (const char* logName = KeyValue(logging, "LOGNAME")) {
      name = logName;
    }
    if (const char* overwrite = KeyValue(logging, "OVERWRITEEXISTING")) overwriteExistingLog_ = IsOne(overwrite);
    // Rebuilt from zero, so an absent flag key means off: SUCCESSINFO 1 and LOG_CONTENT 1 alone
    // give 0x09.
    logFlags_ = 0;
    if (IsOne(KeyValue(logging, "SUCCESSINFO"))) logFlags_ |= kLogSuccess;
    if (IsOne(KeyValue(logging, "LOG_CONTENT"))) logFlags_ |= kLogContent;
    if (IsOne(KeyValue(logging, "STATISTIK"))) logFlags_ |= kLogStatistics;
    logFileName_ = derived ? DerivedLogName(extension) : name;
  }

  if (const ToA2LNode* parser = reader->Block("A2LPARSERCFG")) {
    if (const char* v = KeyValue(parser, "CAN_PARAM_First_Element_Is_Baudrate")) canParamFirstIsBaudrate_ = IsOne(v);
    if (const char* v = KeyValue(parser, "USE_MEASUREMENT_ARRAYS")) useMeasurementArrays_ = IsOne(v);
  }
}

IfcA2L_ObjectEnumerator2* ToA2LDatabase2::CreateModuleEnumerator() {
  try {
    return NewObject<ToKEnum_Other>(tree_.Block("PROJECT"), "MODULE");
  } catch (...) {
    return nullptr;
  }
}

IfcA2L_ECU* ToA2LDatabase2::OpenModule(const char* name) {
  if (!name) return nullptr;
  const ToA2LNode* project = tree_.Block("PROJECT");
  // Each call makes a separate object, even for a module already opened. A null result does not
  // tell an unknown name from a failed creation.
  ToA2LNode* module = project ? project->NamedBlock("MODULE", name) : nullptr;
  if (!module) return nullptr;
  try {
    return NewObject<ToA2LECU2>(module);
  } catch (...) {
    return nullptr;
  }
}
