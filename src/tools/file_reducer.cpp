#include "tools/file_reducer.h"

#include <algorithm>

#include "io/log_file.h"
#include "io/replacing_file.h"
#include "syntax/reader.h"
#include "syntax/root.h"
#include "varnel/tools.h"

const ToKeyword ToA2L_ReduceKeepSets::kKeywords[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "COMPU_METHOD", "COMPU_TAB", "COMPU_VTAB", "COMPU_VTAB_RANGE",
    "RECORD_LAYOUT", "UNIT", "GROUP", "FUNCTION", "AXIS_PTS"};

bool ToA2L_ReduceKeepSets::FindModule(ToA2LNode* root, int32_t* result) {
  root_ = root;
  ToA2LNode* project = root->Block("PROJECT");
  module_ = project ? project->Block("MODULE") : nullptr;
  *result = module_ ? A2L_OK : A2L_E_NO_MODULE;
  if (!module_) return true;
  // One index of the module's objects replaces a search of the module per
  // reference; it holds the first block of each name, as that search would.
  uint32_t count = module_->ItemCount();
  kinds_.assign(count, -1);
  written_.assign(count, 1);
  keptFilter_.assign(size_t(1) << (kFilterBits - 6), 0);
  if (!table_.Reserve(count)) return false;
  auto classify = [&](const ToA2LNode* block, uint32_t at) {
    int kind = FindKeyword(block, kKeywords, kKindCount);
    if (kind >= 0) {
      kinds_[at] = static_cast<int8_t>(kind);
      written_[at] = 0;
    }
    return kind;
  };
  auto prefetch = [&](int kind, uint32_t hash) { table_.Prefetch(KindHash(kind, hash)); };
  auto visit = [&](uint32_t at, int kind, const ToA2LNodeBase* name, uint32_t hash) {
    bool inserted = false;
    if (name && !table_.Insert(NodeText(name), KindHash(kind, hash), at << 1, &inserted)) return false;
    if (!inserted) followers_.push_back(at);
    return true;
  };
  return VisitModuleBlocks(module_, classify, prefetch, visit);
}

bool ToA2L_ReduceKeepSets::Keep(int kind, std::string_view name) {
  uint32_t hash = ToNameTable::Hash(name);
  ToNameTable::Slot* s = table_.Find(name, KindHash(kind, hash));
  if (!s || (s->value & kKept)) return false;
  s->value |= kKept;
  uint32_t bit = FilterBit(kind, hash);
  keptFilter_[bit >> 6] |= uint64_t(1) << (bit & 63);
  ++keptCount_;
  uint32_t at = s->value >> 1;
  written_[at] = 1;
  switch (kind) {
    case kMeasurement:
    case kCharacteristic:
    case kAxisPts:
    case kCompuMethod:
    case kUnit:
      pending_.emplace_back(kind, module_->Item(at)->AsBlock());
      break;
    default:
      break;  // refers to nothing that is kept for it
  }
  return true;
}

void ToA2L_ReduceKeepSets::AddNamesFromList(int kind, const char* list) {
  if (!module_ || !list) return;
  const char* p = list;
  for (;;) {
    const char* comma = std::strchr(p, ',');
    std::string_view name(p, comma ? static_cast<size_t>(comma - p) : std::strlen(p));
    if (!name.empty() && !Keep(kind, name) && kind == kCharacteristic && !Names(kind, name))
      Keep(kAxisPts, name);
    if (!comma) break;
    p = comma + 1;
  }
}

void ToA2L_ReduceKeepSets::KeepIdentifiers(int kind, const ToA2LNode* list) {
  if (!list) return;
  for (const ToA2LNodeBase* item : *list)
    if (item->IsIdentifier()) Keep(kind, NodeText(item));
}

void ToA2L_ReduceKeepSets::KeepObject(const ToA2LNodeBase* item) {
  if (!item || !item->IsIdentifier()) return;
  std::string_view name = NodeText(item);
  for (int kind : {kMeasurement, kCharacteristic, kAxisPts})
    if (Names(kind, name)) {
      Keep(kind, name);
      return;
    }
}

void ToA2L_ReduceKeepSets::KeepObjects(const ToA2LNode* list) {
  if (!list) return;
  for (const ToA2LNodeBase* item : *list) KeepObject(item);
}

void ToA2L_ReduceKeepSets::VisitAxisDescr(const ToA2LNode* axis) {
  KeepItem(kMeasurement, axis->Item(1));
  KeepItem(kCompuMethod, axis->Item(2));
  KeepItem(kAxisPts, axis->KeywordItem("AXIS_PTS_REF", 0, 1));
  KeepItem(kCharacteristic, axis->KeywordItem("CURVE_AXIS_REF", 0, 1));
}

void ToA2L_ReduceKeepSets::VisitWrittenReferrers() {
  for (ToA2LNodeBase* item : *module_) {
    if (!item->IsBlock()) continue;
    const ToA2LNode* block = item->AsBlock();
    if (block->TextIs("TYPEDEF_MEASUREMENT")) {  // name, text, data type, conversion, ...
      KeepItem(kCompuMethod, block->Item(3));
    } else if (block->TextIs("TYPEDEF_CHARACTERISTIC")) {  // name, text, type, record layout, max diff, conversion
      KeepItem(kRecordLayout, block->Item(3));
      KeepItem(kCompuMethod, block->Item(5));
      for (ToA2LNodeBase* sub : *block)
        if (sub->IsBlock() && sub->TextIs("AXIS_DESCR")) VisitAxisDescr(sub->AsBlock());
    } else if (block->TextIs("TYPEDEF_AXIS")) {  // name, text, input quantity, record layout, max diff, conversion
      KeepItem(kMeasurement, block->Item(2));
      KeepItem(kRecordLayout, block->Item(3));
      KeepItem(kCompuMethod, block->Item(5));
    } else if (block->TextIs("FRAME")) {
      // The names after FRAME_MEASUREMENT are its only identifiers after the name.
      for (uint32_t i = 1; i < block->ItemCount(); ++i) KeepObject(block->Item(i));
    } else if (block->TextIs("TRANSFORMER")) {
      KeepObjects(block->Block("TRANSFORMER_IN_OBJECTS"));
      KeepObjects(block->Block("TRANSFORMER_OUT_OBJECTS"));
    } else if (block->TextIs("USER_RIGHTS")) {
      for (ToA2LNodeBase* sub : *block)
        if (sub->IsBlock() && sub->TextIs("REF_GROUP")) KeepIdentifiers(kGroup, sub->AsBlock());
    } else if (block->TextIs("VARIANT_CODING")) {
      for (ToA2LNodeBase* sub : *block) {
        if (!sub->IsBlock()) continue;
        const ToA2LNode* entry = sub->AsBlock();
        if (entry->TextIs("VAR_CHARACTERISTIC")) {
          KeepObject(entry->Item(0));
        } else if (entry->TextIs("VAR_CRITERION")) {
          KeepItem(kMeasurement, entry->KeywordItem("VAR_MEASUREMENT", 0, 1));
          KeepItem(kCharacteristic, entry->KeywordItem("VAR_SELECTION_CHARACTERISTIC", 0, 1));
        }
      }
    }
  }
}

void ToA2L_ReduceKeepSets::VisitReferences(int kind, const ToA2LNode* block) {
  bool functionList = false, virtualList = false, dependent = false, virtualCharac = false;
  switch (kind) {
    case kCharacteristic:
      KeepItem(kRecordLayout, block->Item(4));
      KeepItem(kCompuMethod, block->Item(6));
      KeepItem(kMeasurement, block->KeywordItem("COMPARISON_QUANTITY", 0, 1));
      for (const ToA2LNodeBase* item : *block) {
        if (!item->IsBlock()) continue;
        const ToA2LNode* sub = static_cast<const ToA2LNode*>(item);
        if (sub->TextIs("AXIS_DESCR")) {
          VisitAxisDescr(sub);
        } else if (sub->TextIs("MAP_LIST")) {
          KeepObjects(sub);
        } else if (!functionList && sub->TextIs("FUNCTION_LIST")) {
          functionList = true;
          KeepIdentifiers(kFunction, sub);
        } else if (!dependent && sub->TextIs("DEPENDENT_CHARACTERISTIC")) {
          dependent = true;
          KeepIdentifiers(kCharacteristic, sub);
        } else if (!virtualCharac && sub->TextIs("VIRTUAL_CHARACTERISTIC")) {
          virtualCharac = true;
          KeepIdentifiers(kCharacteristic, sub);
        }
      }
      break;
    case kAxisPts:
      KeepItem(kMeasurement, block->Item(3));
      KeepItem(kRecordLayout, block->Item(4));
      KeepItem(kCompuMethod, block->Item(6));
      KeepIdentifiers(kFunction, block->Block("FUNCTION_LIST"));
      break;
    case kMeasurement:
      KeepItem(kCompuMethod, block->Item(3));
      for (const ToA2LNodeBase* item : *block) {
        if (!item->IsBlock()) continue;
        const ToA2LNode* sub = static_cast<const ToA2LNode*>(item);
        if (!functionList && sub->TextIs("FUNCTION_LIST")) {
          functionList = true;
          KeepIdentifiers(kFunction, sub);
        } else if (!virtualList && sub->TextIs("VIRTUAL")) {
          virtualList = true;
          KeepIdentifiers(kMeasurement, sub);
        }
      }
      break;
    case kCompuMethod:
      for (const char* keyword : {"COMPU_TAB_REF", "STATUS_STRING_REF"})
        if (const ToA2LNodeBase* table = block->KeywordItem(keyword, 0, 1)) {
          KeepItem(kCompuTab, table);
          KeepItem(kCompuVtab, table);
          KeepItem(kCompuVtabRange, table);
        }
      KeepItem(kUnit, block->KeywordItem("REF_UNIT", 0, 1));
      break;
    case kUnit:
      KeepItem(kUnit, block->KeywordItem("REF_UNIT", 0, 1));
      break;
    default:
      break;
  }
}

bool ToA2L_ReduceKeepSets::ListHasKept(const ToA2LNode* list, int kind) const {
  if (!list) return false;
  for (const ToA2LNodeBase* item : *list)
    if (IsKept(kind, NodeText(item))) return true;
  return false;
}

void ToA2L_ReduceKeepSets::CloseContainers(int kind, const char* const* direct, const int* directKinds,
                                           int directCount, const char* nested) {
  // Containers that list a kept object directly are kept at once; for the
  // others the nested lists are recorded as edges (member -> container) and
  // followed upwards from every kept container.
  edges_.clear();
  uint32_t index = 0;
  for (ToA2LNodeBase* item : *module_) {
    if (kinds_[index++] != kind) continue;
    const ToA2LNode* container = item->AsBlock();
    const ToA2LNodeBase* nameItem = container->FirstItem();
    if (!nameItem) continue;
    std::string_view name = NodeText(nameItem);
    if (IsKept(kind, name)) continue;
    bool listsKept = false;
    for (int d = 0; d < directCount && !listsKept; ++d)
      listsKept = ListHasKept(container->Block(direct[d]), directKinds[d]);
    if (listsKept) {
      Keep(kind, name);
      continue;
    }
    if (const ToA2LNode* members = container->Block(nested))
      for (const ToA2LNodeBase* member : *members) edges_.emplace_back(NodeText(member), name);
  }
  if (edges_.empty()) return;
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });

  std::vector<std::string_view> work;
  // The kept names of the kind: those of the kept first blocks.
  index = 0;
  for (ToA2LNodeBase* item : *module_) {
    uint32_t at = index++;
    if (kinds_[at] == kind && written_[at])
      if (const ToA2LNodeBase* name = item->AsBlock()->FirstItem()) work.push_back(NodeText(name));
  }
  while (!work.empty()) {
    std::string_view member = work.back();
    work.pop_back();
    auto range = std::equal_range(edges_.begin(), edges_.end(), Edge(member, {}),
                                  [](const Edge& a, const Edge& b) { return a.first < b.first; });
    for (auto e = range.first; e != range.second; ++e)
      if (Keep(kind, e->second)) work.push_back(e->second);
  }
}

// The references of kept objects are followed through a work list instead of
// repeated passes over the sets; groups and functions only ever add groups
// and functions, so they are closed afterwards, functions first (groups list
// functions). The kept objects are the same as with repeated passes.
void ToA2L_ReduceKeepSets::CloseOverReferences() {
  if (!module_) return;
  VisitWrittenReferrers();
  while (!pending_.empty()) {
    auto [kind, block] = pending_.back();
    pending_.pop_back();
    VisitReferences(kind, block);
  }

  static const char* const kFunctionLists[] = {"DEF_CHARACTERISTIC", "REF_CHARACTERISTIC", "IN_MEASUREMENT",
                                               "OUT_MEASUREMENT", "LOC_MEASUREMENT"};
  static const int kFunctionListKinds[] = {kCharacteristic, kCharacteristic, kMeasurement, kMeasurement,
                                           kMeasurement};
  CloseContainers(kFunction, kFunctionLists, kFunctionListKinds, 5, "SUB_FUNCTION");

  static const char* const kGroupLists[] = {"REF_CHARACTERISTIC", "REF_MEASUREMENT", "FUNCTION_LIST"};
  static const int kGroupListKinds[] = {kCharacteristic, kMeasurement, kFunction};
  CloseContainers(kGroup, kGroupLists, kGroupListKinds, 3, "SUB_GROUP");

  edges_.clear();
  edges_.shrink_to_fit();

  // A later block of a kept name, and a block without a name (which stands
  // for the empty name), are written when that name is kept.
  for (uint32_t at : followers_) {
    const ToA2LNodeBase* name = module_->Item(at)->AsBlock()->FirstItem();
    written_[at] = IsKept(kinds_[at], name ? NodeText(name) : std::string_view());
  }
}

int ToA2L_ReduceKeepSets::ListKind(const ToA2LNode* list, const ToA2LNode* owner) const {
  // Only the lists of the reduced module's own groups and functions are
  // filtered: a second module is copied unchanged, like its objects.
  if (!list || !owner || !module_ || owner->Parent() != module_) return -1;
  if (owner->TextIs("GROUP")) {
    if (list->TextIs("REF_MEASUREMENT")) return kMeasurement;
    if (list->TextIs("REF_CHARACTERISTIC")) return kCharacteristic;
    if (list->TextIs("SUB_GROUP")) return kGroup;
  } else if (owner->TextIs("FUNCTION")) {
    if (list->TextIs("IN_MEASUREMENT") || list->TextIs("OUT_MEASUREMENT") || list->TextIs("LOC_MEASUREMENT"))
      return kMeasurement;
    if (list->TextIs("DEF_CHARACTERISTIC") || list->TextIs("REF_CHARACTERISTIC")) return kCharacteristic;
    if (list->TextIs("SUB_FUNCTION")) return kFunction;
  }
  return -1;
}

namespace {

int32_t ReduceFile(const char* inputPath, const char* outputPath, const char* measurements,
                   const char* characteristics) {
  // The input is read completely (and closed) before the output is created,
  // so that both may be the same file.
  ToA2LTTRoot root;
  A2LReadResult read = ReadA2LFile(inputPath, &root, nullptr, ReadPath::Fast, ModuleNotes::Skip);
  if (read.status != A2L_OK) return read.status == A2L_E_SOURCE ? A2L_E_SOURCE : A2L_E_PARSE;

  // The keep sets are computed before the output is created: the result is
  // the same, and running out of memory there leaves no output behind.
  ToA2L_ReduceKeepSets sets;
  int32_t result;
  if (!sets.FindModule(&root, &result)) return A2L_E_SOURCE;  // out of memory: no output is made
  if (result == A2L_OK) {
    sets.AddNamesFromList(ToA2L_ReduceKeepSets::kMeasurement, measurements);
    sets.AddNamesFromList(ToA2L_ReduceKeepSets::kCharacteristic, characteristics);
    sets.CloseOverReferences();
  }

  // The output appears whole or not at all: the output path (which may be
  // the input) keeps what it held until the copy is complete.
  ToReplacingFile output(outputPath);
  if (!output.Ready()) return A2L_E_SOURCE;
  ToLogFile out(ToLogFile::kFile, output.WritePath(), ToLogFile::kBulkBufferSize);
  if (!out.IsActive()) return A2L_E_SOURCE;
  out.WriteBehind();
  if (result == A2L_OK) {
    ToA2L_XFormat_FileReduce writer(&out, &sets);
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

VARNEL_API int32_t A2LFileReducer(const char* inputPath, const char* outputPath, const char* measurements,
                                  const char* characteristics) {
  try {
    return ReduceFile(inputPath, outputPath, measurements, characteristics);
  } catch (...) {
    return A2L_E_SOURCE;  // out of memory: the output is missing or incomplete
  }
}
