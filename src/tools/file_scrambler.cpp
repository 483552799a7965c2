#include "tools/file_scrambler.h"

#include <cstring>

#include "io/log_file.h"
#include "io/replacing_file.h"
#include "syntax/reader.h"
#include "syntax/root.h"
#include "varnel/tools.h"

const ToKeyword ToA2L_ScrambleNames::kKeywords[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS", "COMPU_METHOD", "COMPU_TAB",
    "COMPU_VTAB",  "COMPU_VTAB_RANGE", "RECORD_LAYOUT", "FUNCTION", "GROUP"};
const ToA2L_ScrambleNames::Prefix ToA2L_ScrambleNames::kPrefixes[kKindCount] = {
    {"meas", 4}, {"charac", 6}, {"axispts", 7}, {"cm", 2},     {"ct", 2},
    {"cvt", 3},  {"cvtr", 4},   {"reclay", 6},  {"fct", 3},    {"grp", 3}};

namespace {
const ToKeyword kInstance("INSTANCE"), kBlob("BLOB");
}  // namespace

bool ToA2L_ScrambleNames::Build(ToA2LNode* module) {
  module_ = module;
  if (!module) return true;
  uint32_t count = module->ItemCount();
  if (!table_.Reserve(count)) return false;
  ownNumbers_.assign(count, kNone);
  // One pass in file order numbers each kind's blocks in file order (a block
  // without a name is not counted).
  uint32_t counters[kKindCount] = {};
  auto classify = [](const ToA2LNode* block, uint32_t) {
    int kind = FindKeyword(block, kKeywords, kKindCount);
    if (kind < 0 && (kInstance.Is(block) || kBlob.Is(block))) kind = static_cast<int>(kUnrenamedOnly);
    return kind;
  };
  auto prefetch = [&](int, uint32_t hash) { table_.Prefetch(hash); };
  auto visit = [&](uint32_t index, int kind, const ToA2LNodeBase* nameItem, uint32_t hash) {
    if (!nameItem) return true;
    std::string_view name = NodeText(nameItem);
    if (kind == static_cast<int>(kUnrenamedOnly)) return Add(name, hash, kUnrenamedOnly, 0) != kNone;
    uint32_t number = Add(name, hash, static_cast<uint32_t>(kind), counters[kind]);  // a repeated name keeps its number
    if (number == kNone) return false;
    ownNumbers_[index] = number;
    ++counters[kind];
    return true;
  };
  return VisitModuleBlocks(module, classify, prefetch, visit);
}

uint32_t ToA2L_ScrambleNames::Add(std::string_view name, uint32_t hash, uint32_t kind, uint32_t number) {
  bool inserted;
  ToNameTable::Slot* s = table_.Insert(name, hash, (kind << kKindShift) | number, &inserted);
  if (!s) return kNone;
  if (inserted) return number;
  uint32_t held = s->value >> kKindShift;
  if (held == kind) return s->value & kNumberMask;
  if (held != kSeveral) {
    // A second kind: the name gets a record of its own.
    Several record;
    for (uint32_t& n : record.numbers) n = kNone;
    record.unrenamed = held == kUnrenamedOnly;
    if (held < kKindCount) record.numbers[held] = s->value & kNumberMask;
    several_.push_back(record);
    s->value = (kSeveral << kKindShift) | static_cast<uint32_t>(several_.size() - 1);
  }
  Several& record = several_[s->value & kNumberMask];
  if (kind == kUnrenamedOnly) {
    record.unrenamed = true;
    return number;
  }
  if (record.numbers[kind] == kNone) record.numbers[kind] = number;
  return record.numbers[kind];
}

ToA2L_ScrambleNames::Entry ToA2L_ScrambleNames::Find(std::string_view name, uint32_t hash) const {
  Entry e;
  const ToNameTable::Slot* s = table_.Find(name, hash);
  if (!s) return e;
  uint32_t kind = s->value >> kKindShift;
  if (kind == kSeveral) {
    const Several& record = several_[s->value & kNumberMask];
    for (int k = 0; k < kKindCount; ++k)
      if (record.numbers[k] != kNone) e.kinds_ |= 1u << k;
    if (record.unrenamed) e.kinds_ |= 1u << kKindCount;
    e.several_ = record.numbers;
  } else {
    e.kinds_ = 1u << kind;
    e.number_ = s->value & kNumberMask;
  }
  return e;
}

size_t ToA2L_ScrambleNames::NeutralName(int kind, uint32_t number, char* buffer) {
  // prefix, '_' and the decimal number (written directly: this runs for every
  // renamed identifier of the file), two digits at a time from the end.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859606162636465666768697071727374757677787980"
      "81828384858687888990919293949596979899";
  const Prefix& prefix = kPrefixes[kind];
  std::memcpy(buffer, prefix.text, sizeof prefix.text);
  size_t n = prefix.length;
  buffer[n++] = '_';
  size_t digits = 1;
  for (uint32_t bound = 10; digits < 10 && number >= bound; bound *= 10) ++digits;
  n += digits;
  buffer[n] = 0;
  char* p = buffer + n;
  while (number >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (number % 100), 2);
    number /= 100;
  }
  if (number >= 10)
    std::memcpy(p - 2, kPairs + 2 * number, 2);
  else
    p[-1] = static_cast<char>('0' + number);
  return n;
}

namespace {
// The keywords a renamed reference follows.
const ToKeyword kDisplayIdentifier("DISPLAY_IDENTIFIER"), kComparisonQuantity("COMPARISON_QUANTITY"),
    kCompuTabRef("COMPU_TAB_REF"), kStatusStringRef("STATUS_STRING_REF"), kAxisPtsRef("AXIS_PTS_REF"),
    kCurveAxisRef("CURVE_AXIS_REF"), kVarMeasurement("VAR_MEASUREMENT"),
    kVarSelectionCharacteristic("VAR_SELECTION_CHARACTERISTIC");
}  // namespace

ToA2L_XFormat_FileScrambler::Selection ToA2L_XFormat_FileScrambler::Select(const ToA2LNode* block, bool inModule) {
  Selection s{block, kNone, -1};
  if (inModule) {
    s.ownKind = FindKeyword(block, ToA2L_ScrambleNames::kKeywords, ToA2L_ScrambleNames::kKindCount);
    switch (s.ownKind) {
      case ToA2L_ScrambleNames::kMeasurement: s.rule = kObjectMeasurement; return s;
      case ToA2L_ScrambleNames::kCharacteristic: s.rule = kObjectCharacteristic; return s;
      case ToA2L_ScrambleNames::kAxisPts: s.rule = kObjectAxisPts; return s;
      case ToA2L_ScrambleNames::kCompuMethod: s.rule = kObjectCompuMethod; return s;
      case -1: break;
      default: s.rule = kObjectOther; return s;
    }
    // Module objects of other kinds that refer to renamed ones.
    static const struct {
      ToKeyword name;
      Rule rule;
    } kReferrers[] = {
        {"TYPEDEF_MEASUREMENT", kTypedefMeasurement},
        {"TYPEDEF_CHARACTERISTIC", kTypedefCharacteristic},
        {"TYPEDEF_AXIS", kTypedefAxis},
        {"FRAME", kFrame},
    };
    for (const auto& referrer : kReferrers)
      if (referrer.name.Is(block)) {
        s.rule = referrer.rule;
        return s;
      }
    return s;
  }
  // Lists and sub-blocks, wherever they stand.
  static const struct {
    ToKeyword name;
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
    if (list.name.Is(block)) {
      s.rule = list.rule;
      return s;
    }
  return s;
}

bool ToA2L_XFormat_FileScrambler::PreviousIs(const ToA2LNodeBase* previous, const ToKeyword& keyword) {
  return previous && previous->IsIdentifier() && keyword.Is(previous);
}

size_t ToA2L_XFormat_FileScrambler::TryObject(int first, char* buffer) const {
  using K = ToA2L_ScrambleNames;
  size_t n = Try(first, buffer);
  for (int kind : {K::kMeasurement, K::kCharacteristic, K::kAxisPts})
    if (!n && kind != first) n = Try(kind, buffer);
  if (n || entry_.Unrenamed()) return n;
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

ToA2L_XFormat_FileScrambler::Step ToA2L_XFormat_FileScrambler::Choose(const Selection& s, uint32_t pos,
                                                                  const ToA2LNodeBase* previous) {
  using K = ToA2L_ScrambleNames;
  // Rules that do not depend on the position.
  switch (s.rule) {
    case kFunctionList: return {kTryObject, K::kFunction};
    case kGroupList: return {kTryObject, K::kGroup};
    case kMeasurementList: return {kTryObject, K::kMeasurement};
    case kCharacteristicList: return {kTryObject, K::kCharacteristic};
    default: break;
  }
  // An object's own name.
  if (pos == 0 && s.rule <= kObjectOther) return {kOwn, s.ownKind};
  // A display identifier that is an object's name would show that name.
  if ((s.rule == kObjectMeasurement || s.rule == kObjectCharacteristic || s.rule == kObjectAxisPts) &&
      PreviousIs(previous, kDisplayIdentifier))
    return {kTryObject, s.ownKind};
  switch (s.rule) {
    case kObjectMeasurement:
      return pos == 3 ? Step{kTry, K::kCompuMethod} : kKeepStep;
    case kObjectCharacteristic:
      if (pos == 4) return {kTry, K::kRecordLayout};
      if (pos == 6) return {kTry, K::kCompuMethod};
      return PreviousIs(previous, kComparisonQuantity) ? Step{kTry, K::kMeasurement} : kKeepStep;
    case kObjectAxisPts:
      if (pos == 3) return {kTry, K::kMeasurement};
      if (pos == 4) return {kTry, K::kRecordLayout};
      return pos == 6 ? Step{kTry, K::kCompuMethod} : kKeepStep;
    case kObjectCompuMethod:
      return PreviousIs(previous, kCompuTabRef) || PreviousIs(previous, kStatusStringRef) ? Step{kTryTable, 0} : kKeepStep;
    case kTypedefMeasurement:  // name, text, data type, conversion, ...
      return pos == 3 ? Step{kTry, K::kCompuMethod} : kKeepStep;
    case kTypedefCharacteristic:  // name, text, type, record layout, max diff, conversion, ...
      if (pos == 3) return {kTry, K::kRecordLayout};
      return pos == 5 ? Step{kTry, K::kCompuMethod} : kKeepStep;
    case kTypedefAxis:  // name, text, input quantity, record layout, max diff, conversion, ...
      if (pos == 2) return {kTry, K::kMeasurement};
      if (pos == 3) return {kTry, K::kRecordLayout};
      return pos == 5 ? Step{kTry, K::kCompuMethod} : kKeepStep;
    case kFrame:  // the names after FRAME_MEASUREMENT are its only identifiers after the name
      return pos > 0 ? Step{kTryObject, K::kMeasurement} : kKeepStep;
    case kAxisDescr:
      if (pos == 1) return {kTry, K::kMeasurement};
      if (pos == 2) return {kTry, K::kCompuMethod};
      if (PreviousIs(previous, kAxisPtsRef)) return {kTry, K::kAxisPts};
      if (PreviousIs(previous, kCurveAxisRef)) return {kTry, K::kCharacteristic};
      return kKeepStep;
    case kDependentList:
      return pos == 0 ? kKeepStep : Step{kTryObject, K::kCharacteristic};
    case kVarCharacteristic:  // the characteristic, then its criteria
      return pos == 0 ? Step{kTryObject, K::kCharacteristic} : kKeepStep;
    case kVarCriterion:
      if (PreviousIs(previous, kVarMeasurement)) return {kTry, K::kMeasurement};
      return PreviousIs(previous, kVarSelectionCharacteristic) ? Step{kTry, K::kCharacteristic} : kKeepStep;
    default:
      return kKeepStep;
  }
}

bool ToA2L_XFormat_FileScrambler::AcceptBlock(ToA2LNode* block) {
  (void)block;
  const ToA2LNode* module = names_->Module();
  if (Container() == module) {
    moduleItem_ = Position();
    // Steps left of earlier items (none, as long as every identifier of a
    // walked block is renamed in order) are dropped.
    while (jobHead_ != jobTail_ && jobs_[jobHead_ % kJobs].item < moduleItem_) ++jobHead_;
    // The item walked two items later is fetched now, whole: a module item's
    // nodes and children array lie in the arena from its own node up to the
    // next item's (of a larger one the first kFetchBytes; nothing where the
    // next item lies before it, in another arena page).
    const char* from = reinterpret_cast<const char*>(module->Item(moduleItem_ + kBlocksAhead + 2));
    const char* to = reinterpret_cast<const char*>(module->Item(moduleItem_ + kBlocksAhead + 3));
    if (from && to > from)
      for (const char* end = to - from > kFetchBytes ? from + kFetchBytes : to; from < end; from += 128)
        PrefetchLines(from);
    const ToA2LNodeBase* ahead = module->Item(moduleItem_ + kBlocksAhead);
    if (ahead && ahead->IsBlock()) {
      jobsFull_ = false;
      WalkAhead(static_cast<const ToA2LNode*>(ahead), moduleItem_ + kBlocksAhead, true, 0);
    }
  }
  return true;
}

void ToA2L_XFormat_FileScrambler::WalkAhead(const ToA2LNode* block, uint32_t item, bool inModule, int depth) {
  Selection s = Select(block, inModule);
  if (s.rule == kNone && !inModule) return;  // nothing to rename or fetch in it
  // Of a long list the first names; the rest are fetched as the list is written.
  uint32_t count = IsList(s.rule) && block->ItemCount() > kNamesAhead ? kNamesAhead : block->ItemCount();
  uint32_t pos = 0;
  const ToA2LNodeBase* previous = nullptr;
  for (const ToA2LNodeBase* node : *block) {
    uint32_t at = pos++;
    const ToA2LNodeBase* before = previous;
    previous = node;
    if (node->IsIdentifier()) {
      if (at >= count) continue;
      if (jobTail_ - jobHead_ == kJobs) jobsFull_ = true;
      if (jobsFull_) return;  // the rest of the item as it is written
      Job& job = jobs_[jobTail_++ % kJobs];
      job.node = node;
      job.item = item;
      job.step = s.rule == kNone ? kKeepStep : Choose(s, at, before);
      if (job.step.action >= kTry) {
        job.hash = ToA2L_ScrambleNames::Hash(NodeText(node));
        names_->Prefetch(job.hash);
      }
    } else if (node->IsBlock() && depth < kWalkDepth) {
      WalkAhead(static_cast<const ToA2LNode*>(node), item, false, depth + 1);
    }
  }
}

size_t ToA2L_XFormat_FileScrambler::Rename(ToA2LNodeBase* identifier, char* buffer) {
  using K = ToA2L_ScrambleNames;
  Step step;
  uint32_t hash = 0;
  bool hashed = false;
  if (jobHead_ != jobTail_ && jobs_[jobHead_ % kJobs].node == identifier) {
    const Job& job = jobs_[jobHead_++ % kJobs];
    step = job.step;
    hash = job.hash;
    hashed = true;
  } else {
    const ToA2LNode* block = Container();
    if (!block) return 0;
    if (block != current_.block) current_ = Select(block, names_->Module() && Outer() == names_->Module());
    if (current_.rule == kNone) return 0;
    uint32_t pos = Position();
    if (IsList(current_.rule)) {
      const ToA2LNodeBase* ahead = block->Item(pos + kNamesAhead);
      if (ahead && ahead->IsIdentifier()) names_->Prefetch(K::Hash(NodeText(ahead)));
    }
    step = Choose(current_, pos, pos ? block->Item(pos - 1) : nullptr);
  }
  if (step.action == kKeep) return 0;
  if (step.action == kOwn) {
    // Its number is known from the module's index (in place of a lookup).
    uint32_t number = names_->OwnNumber(moduleItem_);
    return number == K::kNone ? 0 : K::NeutralName(step.kind, number, buffer);
  }
  std::string_view name = NodeText(identifier);
  entry_ = names_->Find(name, hashed ? hash : K::Hash(name));
  switch (step.action) {
    case kTry: return Try(step.kind, buffer);
    case kTryObject: return TryObject(step.kind, buffer);
    default: return TryTable(buffer);
  }
}

void ToA2L_XFormat_FileScrambler::MapIdentifier(ToA2LNodeBase* node) {
  size_t n = node ? Rename(node, neutral_) : 0;
  if (n)
    UseText(neutral_, n);
  else
    ToA2L_XFormat_BaseClass::MapIdentifier(node);
}

void ToA2L_XFormat_FileScrambler::Write(ToA2LNode* root) { WriteContent(this, root); }

namespace {

int32_t ScrambleFile(const char* inputPath, const char* outputPath) {
  // The input is read completely (and closed) before the output is created,
  // so that both may be the same file.
  ToA2LTTRoot root;
  A2LReadResult read = ReadA2LFile(inputPath, &root, nullptr, ReadPath::Fast, ModuleNotes::Skip);
  if (read.status != A2L_OK) return read.status == A2L_E_SOURCE ? A2L_E_SOURCE : A2L_E_PARSE;

  ToA2LNode* project = root.Block("PROJECT");
  ToA2LNode* module = project ? project->Block("MODULE") : nullptr;
  int32_t result = module ? A2L_OK : A2L_E_NO_MODULE;
  // The names are read before the output is created: the result is the same,
  // and running out of memory there leaves no output behind.
  ToA2L_ScrambleNames names;
  if (!names.Build(module)) return A2L_E_SOURCE;  // out of memory: no output is made

  // The output appears whole or not at all: the output path (which may be
  // the input) keeps what it held until the copy is complete.
  ToReplacingFile output(outputPath);
  if (!output.Ready()) return A2L_E_SOURCE;
  ToLogFile out(ToLogFile::kFile, output.WritePath(), ToLogFile::kBulkBufferSize);
  if (!out.IsActive()) return A2L_E_SOURCE;
  out.WriteBehind();
  {
    ToA2L_XFormat_FileScrambler writer(&out, &names);
    writer.Write(&root);
  }
  // A file that was not written completely (disk full, I/O error) is a file
  // that was not created. The tree's memory goes back while the disk takes
  // the last writes, before the sync waits for them.
  if (!out.Close() || out.WriteFailed()) return A2L_E_SOURCE;
  root.Reset();
  if (!output.Commit()) return A2L_E_SOURCE;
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
