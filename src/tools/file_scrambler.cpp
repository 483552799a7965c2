#include "tools/file_scrambler.h"

#include <cstring>

#include "io/log_file.h"
#include "io/replacing_file.h"
#include "syntax/reader.h"
#include "syntax/root.h"
#include "varnel/tools.h"

const char* const ToA2L_ScrambleNames::kKeywords[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS", "COMPU_METHOD", "COMPU_TAB",
    "COMPU_VTAB",  "COMPU_VTAB_RANGE", "RECORD_LAYOUT", "FUNCTION", "GROUP"};
const char* const ToA2L_ScrambleNames::kPrefixes[kKindCount] = {"meas", "charac", "axispts", "cm",     "ct",
                                                                "cvt",  "cvtr",   "reclay",  "fct",    "grp"};

void ToA2L_ScrambleNames::Build(ToA2LNode* module) {
  module_ = module;
  if (!module) return;
  // One pass in file order numbers each kind's blocks in file order.
  uint64_t counters[kKindCount] = {};
  for (ToA2LNodeBase* item : *module) {
    if (!item->IsBlock()) continue;
    int kind = FindKeyword(item, kKeywords, kKindCount);
    const ToA2LNodeBase* name = item->AsBlock()->Item(0);
    bool inserted;
    if (kind < 0) {
      if (name && (item->TextIs("INSTANCE") || item->TextIs("BLOB"))) unrenamed_.Insert(NodeText(name), true, &inserted);
      continue;
    }
    if (!name) continue;  // a block without a name is not counted
    tables_[kind].Insert(NodeText(name), counters[kind], &inserted);  // a repeated name keeps its number
    ++counters[kind];
  }
}

size_t ToA2L_ScrambleNames::NeutralName(int kind, std::string_view name, size_t hash, char* buffer) const {
  const ToNameTable<uint64_t>::Slot* s = tables_[kind].Find(name, hash);
  if (!s) return 0;
  // prefix, '_' and the decimal number (written directly: this runs for every
  // renamed identifier of the file).
  size_t n = std::strlen(kPrefixes[kind]);
  std::memcpy(buffer, kPrefixes[kind], n);
  buffer[n++] = '_';
  char digits[20];
  size_t d = 0;
  uint64_t v = s->value;
  do digits[d++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  while (d) buffer[n++] = digits[--d];
  buffer[n] = 0;
  return n;
}

void ToA2L_XFormat_FileScrambler::SelectBlock(const ToA2LNode* block) {
  block_ = block;
  lastPos_ = 0;
  ownKind_ = -1;
  rule_ = kNone;
  const ToA2LNode* module = names_->Module();
  if (module && block->Parent() == module) {
    ownKind_ = FindKeyword(block, ToA2L_ScrambleNames::kKeywords, ToA2L_ScrambleNames::kKindCount);
    switch (ownKind_) {
      case ToA2L_ScrambleNames::kMeasurement: rule_ = kObjectMeasurement; return;
      case ToA2L_ScrambleNames::kCharacteristic: rule_ = kObjectCharacteristic; return;
      case ToA2L_ScrambleNames::kAxisPts: rule_ = kObjectAxisPts; return;
      case ToA2L_ScrambleNames::kCompuMethod: rule_ = kObjectCompuMethod; return;
      case -1: break;
      default: rule_ = kObjectOther; return;
    }
    // Module objects of other kinds that refer to renamed ones.
    static const struct {
      const char* name;
      Rule rule;
    } kReferrers[] = {
        {"TYPEDEF_MEASUREMENT", kTypedefMeasurement},
        {"TYPEDEF_CHARACTERISTIC", kTypedefCharacteristic},
        {"TYPEDEF_AXIS", kTypedefAxis},
        {"FRAME", kFrame},
    };
    for (const auto& referrer : kReferrers)
      if (block->TextIs(referrer.name)) {
        rule_ = referrer.rule;
        return;
      }
    return;
  }
  // Lists and sub-blocks, wherever they stand.
  static const struct {
    const char* name;
    Rule rule;
  } kLists[] = {
      {"AXIS_DESCR", kAxisDescr},
      {"FUNCTION_LIST", kFunctionList},
      {"SUB_FUNCTION", kFunctionList},
      {"SUB_GROUP", kGroupList},
      {"REF_GROUP", kGroupList},
      {"VIRTUAL", kMeasurementList},
      {"IN_MEASUREMENT", kMeasurementList},
      {"OUT_MEASUREMENT", kMeasurementList},
      {"LOC_MEASUREMENT", kMeasurementList},
      {"REF_MEASUREMENT", kMeasurementList},
      {"DEF_CHARACTERISTIC", kCharacteristicList},
      {"REF_CHARACTERISTIC", kCharacteristicList},
      {"MAP_LIST", kCharacteristicList},
      {"TRANSFORMER_IN_OBJECTS", kCharacteristicList},
      {"TRANSFORMER_OUT_OBJECTS", kCharacteristicList},
      {"DEPENDENT_CHARACTERISTIC", kDependentList},
      {"VIRTUAL_CHARACTERISTIC", kDependentList},
      {"VAR_CHARACTERISTIC", kVarCharacteristic},
      {"VAR_CRITERION", kVarCriterion},
  };
  for (const auto& list : kLists)
    if (block->TextIs(list.name)) {
      rule_ = list.rule;
      return;
    }
}

// The writer visits a block's items in order, so the search for an item's
// position continues where the last one in the same block was found.
uint32_t ToA2L_XFormat_FileScrambler::Position(const ToA2LNodeBase* identifier) {
  uint32_t count = block_->ItemCount();
  for (uint32_t i = lastPos_; i < count; ++i)
    if (block_->Item(i) == identifier) return lastPos_ = i;
  int32_t i = block_->IndexOfItem(identifier);
  lastPos_ = i < 0 ? 0 : static_cast<uint32_t>(i);
  return lastPos_;
}

bool ToA2L_XFormat_FileScrambler::PreviousIs(uint32_t pos, const char* keyword) const {
  if (pos == 0) return false;
  const ToA2LNodeBase* previous = block_->Item(pos - 1);
  return previous && previous->IsIdentifier() && previous->TextIs(keyword);
}

size_t ToA2L_XFormat_FileScrambler::TryObject(int first, char* buffer) const {
  using K = ToA2L_ScrambleNames;
  size_t n = Try(first, buffer);
  for (int kind : {K::kMeasurement, K::kCharacteristic, K::kAxisPts})
    if (!n && kind != first) n = Try(kind, buffer);
  if (n || names_->IsUnrenamedObject(name_, hash_)) return n;
  for (int kind : {K::kGroup, K::kFunction})
    if (!n && kind != first) n = Try(kind, buffer);
  return n;
}

size_t ToA2L_XFormat_FileScrambler::TryTable(char* buffer) const {
  using K = ToA2L_ScrambleNames;
  size_t n = Try(K::kCompuTab, buffer);
  if (!n) n = Try(K::kCompuVtab, buffer);
  if (!n) n = Try(K::kCompuVtabRange, buffer);
  return n;
}

size_t ToA2L_XFormat_FileScrambler::Rename(ToA2LNodeBase* identifier, char* buffer) {
  using K = ToA2L_ScrambleNames;
  const ToA2LNode* block = identifier->Parent();
  if (!block) return 0;
  if (block != block_) SelectBlock(block);
  if (rule_ == kNone) return 0;
  name_ = NodeText(identifier);
  hash_ = ToNameTable<uint64_t>::Hash(name_);
  // Rules that do not depend on the position.
  switch (rule_) {
    case kFunctionList:
      return TryObject(K::kFunction, buffer);
    case kGroupList:
      return TryObject(K::kGroup, buffer);
    case kMeasurementList:
      return TryObject(K::kMeasurement, buffer);
    case kCharacteristicList:
      return TryObject(K::kCharacteristic, buffer);
    default:
      break;
  }
  uint32_t pos = Position(identifier);
  // A display identifier that is an object's name would show that name.
  if ((rule_ == kObjectMeasurement || rule_ == kObjectCharacteristic || rule_ == kObjectAxisPts) &&
      PreviousIs(pos, "DISPLAY_IDENTIFIER"))
    return TryObject(ownKind_, buffer);
  switch (rule_) {
    case kObjectMeasurement:
      if (pos == 0) return Try(K::kMeasurement, buffer);
      return pos == 3 ? Try(K::kCompuMethod, buffer) : 0;
    case kObjectCharacteristic:
      if (pos == 0) return Try(K::kCharacteristic, buffer);
      if (pos == 4) return Try(K::kRecordLayout, buffer);
      if (pos == 6) return Try(K::kCompuMethod, buffer);
      return PreviousIs(pos, "COMPARISON_QUANTITY") ? Try(K::kMeasurement, buffer) : 0;
    case kObjectAxisPts:
      if (pos == 0) return Try(K::kAxisPts, buffer);
      if (pos == 3) return Try(K::kMeasurement, buffer);
      if (pos == 4) return Try(K::kRecordLayout, buffer);
      return pos == 6 ? Try(K::kCompuMethod, buffer) : 0;
    case kObjectCompuMethod:
      if (pos == 0) return Try(K::kCompuMethod, buffer);
      return PreviousIs(pos, "COMPU_TAB_REF") || PreviousIs(pos, "STATUS_STRING_REF") ? TryTable(buffer)
                                                                                       : 0;
    case kObjectOther:
      return pos == 0 ? Try(ownKind_, buffer) : 0;
    case kTypedefMeasurement:  // name, text, data type, conversion, ...
      return pos == 3 ? Try(K::kCompuMethod, buffer) : 0;
    case kTypedefCharacteristic:  // name, text, type, record layout, max diff, conversion, ...
      if (pos == 3) return Try(K::kRecordLayout, buffer);
      return pos == 5 ? Try(K::kCompuMethod, buffer) : 0;
    case kTypedefAxis:  // name, text, input quantity, record layout, max diff, conversion, ...
      if (pos == 2) return Try(K::kMeasurement, buffer);
      if (pos == 3) return Try(K::kRecordLayout, buffer);
      return pos == 5 ? Try(K::kCompuMethod, buffer) : 0;
    case kFrame:  // the names after FRAME_MEASUREMENT are its only identifiers after the name
      return pos > 0 ? TryObject(K::kMeasurement, buffer) : 0;
    case kAxisDescr:
      if (pos == 1) return Try(K::kMeasurement, buffer);
      if (pos == 2) return Try(K::kCompuMethod, buffer);
      if (PreviousIs(pos, "AXIS_PTS_REF")) return Try(K::kAxisPts, buffer);
      if (PreviousIs(pos, "CURVE_AXIS_REF")) return Try(K::kCharacteristic, buffer);
      return 0;
    case kDependentList:
      return pos == 0 ? 0 : TryObject(K::kCharacteristic, buffer);
    case kVarCharacteristic:  // the characteristic, then its criteria
      return pos == 0 ? TryObject(K::kCharacteristic, buffer) : 0;
    case kVarCriterion:
      if (PreviousIs(pos, "VAR_MEASUREMENT")) return Try(K::kMeasurement, buffer);
      return PreviousIs(pos, "VAR_SELECTION_CHARACTERISTIC") ? Try(K::kCharacteristic, buffer) : 0;
    default:
      return 0;
  }
}

void ToA2L_XFormat_FileScrambler::MapIdentifier(ToA2LNodeBase* node) {
  char buffer[64];
  size_t n = node ? Rename(node, buffer) : 0;
  if (n)
    SetScratch(buffer, n);
  else
    ToA2L_XFormat_BaseClass::MapIdentifier(node);
}

namespace {

int32_t ScrambleFile(const char* inputPath, const char* outputPath) {
  // The input is read completely (and closed) before the output is created,
  // so that both may be the same file.
  ToA2LTTRoot root;
  A2LReadResult read = ReadA2LFile(inputPath, &root);
  if (read.status != A2L_OK) return read.status == A2L_E_SOURCE ? A2L_E_SOURCE : A2L_E_PARSE;

  ToA2LNode* project = root.Block("PROJECT");
  ToA2LNode* module = project ? project->Block("MODULE") : nullptr;
  int32_t result = module ? A2L_OK : A2L_E_NO_MODULE;
  // The names are read before the output is created: the result is the same,
  // and running out of memory there leaves no output behind.
  ToA2L_ScrambleNames names;
  names.Build(module);

  // The output appears whole or not at all: the output path (which may be
  // the input) keeps what it held until the copy is complete.
  ToReplacingFile output(outputPath);
  if (!output.Ready()) return A2L_E_SOURCE;
  ToLogFile out(ToLogFile::kFile, output.WritePath());
  if (!out.IsActive()) return A2L_E_SOURCE;
  {
    ToA2L_XFormat_FileScrambler writer(&out, &names);
    writer.WriteBlockContent(&root);
  }
  // A file that was not written completely (disk full, I/O error) is a file
  // that was not created.
  if (!out.Close() || out.WriteFailed() || !output.Commit()) return A2L_E_SOURCE;
  return result;
}

}  // namespace

VARNEL_API int32_t A2LFileScrambler(const char* inputPath, const char* outputPath) {
  try {
    return ScrambleFile(inputPath, outputPath);
  } catch (...) {
    return A2L_E_SOURCE;  // out of memory: the output is missing or incomplete
  }
}
