// The criterion list of a variant-coded characteristic or axis-points object.
//
// VARIANT_CODING holds, per criterion, a VAR_CRITERION (name, description,
// value names, and the VAR_SELECTION_CHARACTERISTIC or VAR_MEASUREMENT that
// holds the current value), per variant-coded object a VAR_CHARACTERISTIC
// (object name, criterion names, and a VAR_ADDRESS block with one address per
// allowed combination) and the forbidden combinations (VAR_FORBIDDEN_COMB:
// criterion and value name pairs).
//
// A combination is numbered by the value index v_i of each criterion i (in the
// order the VAR_CHARACTERISTIC names them): sum of v_i * stride_i, with
// stride_0 = 1 and stride_i the product of the value counts of the criteria
// before i. The value count of a criterion is the number of pairs of the
// COMPU_VTAB that converts its value variable.
#include "module/variant_coding.h"

#include <cstring>
#include <memory>
#include <new>

#include "module/ecu.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Nearest integer the way criterion values are compared: plus 0.5, truncated
// toward zero.
int32_t RoundRaw(double raw) { return TruncToInt32(raw + 0.5); }

// Value names of a VAR_CRITERION: identifiers from item 2 up to the first other
// item or the keyword that names the value variable. Position of text, or -1.
int32_t ValuePosition(BlockHandle criterion, const char* text) {
  if (!text) return -1;
  for (uint32_t i = 2;; ++i) {
    NodeHandle item = criterion.Item(i);
    if (!item || !item->IsIdentifier() || item->TextIs("VAR_SELECTION_CHARACTERISTIC") ||
        item->TextIs("VAR_MEASUREMENT"))
      return -1;
    if (item->TextIs(text)) return static_cast<int32_t>(i - 2);
  }
}

template <typename T>
std::unique_ptr<T[]> NewArray(uint32_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n ? n : 1]());
}

class ToA2L_VAR_CRITERION_OBJECT_LIST2 final
    : public RefCounted<ToA2L_VAR_CRITERION_OBJECT_LIST2, IfcA2L_VAR_CRITERION_OBJECT_LIST> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_VAR_CRITERION_OBJECT_LIST";

  ToA2L_VAR_CRITERION_OBJECT_LIST2(ToA2LECU2* module, IfcA2L_Base* owner, BlockHandle ownerBlock);
  bool Valid() const { return valid_; }

  IfcA2L_Base* GetCriterionObject(uint32_t index) override {
    if (index >= criterionCount_ || !criterionObjects_[index]) return nullptr;
    criterionObjects_[index]->AddRef();
    return criterionObjects_[index];
  }
  uint32_t GetCriterionCount() override { return criterionCount_; }
  void SetCriterionValue(uint32_t index, double rawValue) override;
  int32_t GetAddress(uint32_t* address) override;

  ~ToA2L_VAR_CRITERION_OBJECT_LIST2() override;

 private:
  struct Selection {
    uint32_t valueIndex;
    bool isSet;
  };

  bool CollectCriteria(ToA2LECU2* module, BlockHandle variantCoding, BlockHandle ownerBlock);
  bool TakeValueTables();
  bool MarkForbidden(BlockHandle variantCoding);

  std::unique_ptr<Selection[]> selection_;
  uint32_t selectionCount_ = 0;
  BlockHandle varCharacteristic_;
  IfcA2L_Base* owner_;
  std::unique_ptr<IfcA2L_Base*[]> criterionObjects_;  // counted references
  std::unique_ptr<ToA2LNode*[]> criterionBlocks_;
  uint32_t criterionCount_ = 0;
  std::unique_ptr<uint32_t[]> strides_;  // value counts first, then strides
  std::unique_ptr<uint8_t[]> allowed_;   // per combination: 1 allowed, 0 forbidden
  uint32_t combinationCount_ = 1;
  std::unique_ptr<IfcA2L_COMPU_VTAB*[]> valueTables_;  // counted references
  bool valid_ = false;
};

ToA2L_VAR_CRITERION_OBJECT_LIST2::ToA2L_VAR_CRITERION_OBJECT_LIST2(ToA2LECU2* module, IfcA2L_Base* owner,
                                                                   BlockHandle ownerBlock)
    : owner_(owner) {
  owner_->AddRef();
  const char* kind = owner->GetInterfaceName();
  const char* name = nullptr;
  if (std::strcmp(kind, "IA2L_CHARACTERISTIC") == 0)
    name = static_cast<IfcA2L_CHARACTERISTIC*>(owner)->GetName();
  else if (std::strcmp(kind, "IA2L_AXIS_PTS") == 0)
    name = static_cast<IfcA2L_AXIS_PTS*>(owner)->GetName();
  else
    return;
  BlockHandle moduleBlock = ownerBlock.Parent();
  BlockHandle variantCoding = moduleBlock.Child("VARIANT_CODING");
  if (!moduleBlock || !name || !CollectCriteria(module, variantCoding, ownerBlock) || criterionCount_ == 0) return;

  varCharacteristic_ = variantCoding->NamedBlock("VAR_CHARACTERISTIC", name);
  if (!varCharacteristic_ || !varCharacteristic_.Child("VAR_ADDRESS")) return;

  selection_ = NewArray<Selection>(criterionCount_);
  strides_ = NewArray<uint32_t>(criterionCount_);
  valueTables_ = NewArray<IfcA2L_COMPU_VTAB*>(criterionCount_);
  if (!selection_ || !strides_ || !valueTables_) return;
  selectionCount_ = criterionCount_;
  if (!TakeValueTables()) return;

  // The number of combinations; bounded so that the table of allowed
  // combinations can be indexed with 32-bit numbers.
  uint64_t combinations = 1;
  for (uint32_t i = 0; i < criterionCount_; ++i) {
    combinations *= strides_[i];
    if (combinations > UINT32_MAX) return;
  }
  combinationCount_ = static_cast<uint32_t>(combinations);
  if (combinationCount_ <= 1) return;

  allowed_ = NewArray<uint8_t>(combinationCount_);
  if (!allowed_) return;
  std::memset(allowed_.get(), 1, combinationCount_);
  uint32_t stride = 1;
  for (uint32_t i = 0; i < criterionCount_; ++i) {
    uint32_t count = strides_[i];
    strides_[i] = stride;
    stride *= count;
  }
  valid_ = MarkForbidden(variantCoding);
}

// The criteria the owner's VAR_CHARACTERISTIC names, with their VAR_CRITERION
// blocks and the objects that hold their values (null where the module knows
// none). False, with nothing kept, when a criterion has no VAR_CRITERION.
bool ToA2L_VAR_CRITERION_OBJECT_LIST2::CollectCriteria(ToA2LECU2* module, BlockHandle variantCoding,
                                                       BlockHandle ownerBlock) {
  const char* ownerName = ownerBlock.Item(0).Text();
  BlockHandle varCharacteristic =
      variantCoding && ownerName ? variantCoding->NamedBlock("VAR_CHARACTERISTIC", ownerName) : nullptr;
  if (!varCharacteristic) return false;
  uint32_t n = varCharacteristic.CountIdentifiersFrom(1);
  if (n == 0) return false;
  auto objects = NewArray<IfcA2L_Base*>(n);
  auto blocks = NewArray<ToA2LNode*>(n);
  if (!objects || !blocks) return false;
  for (uint32_t i = 0; i < n; ++i) {
    BlockHandle criterion = variantCoding.Named("VAR_CRITERION", varCharacteristic.Item(1 + i).Text());
    if (!criterion) {
      for (uint32_t j = 0; j < i; ++j)
        if (objects[j]) objects[j]->Release();
      return false;
    }
    if (const char* c = criterion.Value("VAR_SELECTION_CHARACTERISTIC").Text())
      objects[i] = ByName(module, &ToA2LECU2::GetCharacteristic, c);
    else if (const char* m = criterion.Value("VAR_MEASUREMENT").Text())
      objects[i] = ByName(module, &ToA2LECU2::GetMeasurement, m);
    else
      continue;  // neither: no value object, no block
    blocks[i] = criterion;
  }
  criterionObjects_ = std::move(objects);
  criterionBlocks_ = std::move(blocks);
  criterionCount_ = n;
  return true;
}

// The COMPU_VTAB of each criterion's value variable, and its number of pairs
// (into strides_). False when a criterion lacks any of them.
bool ToA2L_VAR_CRITERION_OBJECT_LIST2::TakeValueTables() {
  for (uint32_t i = 0; i < criterionCount_; ++i) {
    IfcA2L_Base* object = criterionObjects_[i];
    if (!object) return false;
    IfcA2L_COMPU_METHOD* conversion = nullptr;
    const char* kind = object->GetInterfaceName();
    if (std::strcmp(kind, "IA2L_CHARACTERISTIC") == 0)
      conversion = static_cast<IfcA2L_CHARACTERISTIC*>(object)->GetConversion();
    else if (std::strcmp(kind, "IA2L_MEASUREMENT") == 0)
      conversion = static_cast<IfcA2L_MEASUREMENT*>(object)->GetConversion();
    if (!conversion) return false;
    IfcA2L_COMPU_VTAB* table = conversion->GetCompuVtab();
    conversion->Release();
    if (!table) return false;
    valueTables_[i] = table;
    int16_t count = 0;
    if (table->GetNumberValuePairs(&count) != A2L_OK) return false;
    strides_[i] = static_cast<uint32_t>(count < 0 ? 0 : count);
  }
  return true;
}

// Clears the allowed flag of each VAR_FORBIDDEN_COMB that names the owner's
// criteria in their order. False when such a block is malformed or names a
// value its criterion lacks.
bool ToA2L_VAR_CRITERION_OBJECT_LIST2::MarkForbidden(BlockHandle variantCoding) {
  for (NodeHandle child : *variantCoding) {
    if (!child->IsBlock() || !child->TextIs("VAR_FORBIDDEN_COMB")) continue;
    BlockHandle comb = child->AsBlock();
    uint64_t number = 0;
    bool applies = true;
    for (uint32_t j = 0; j < criterionCount_ && applies; ++j) {
      NodeHandle criterionItem = comb.Item(2 * j);
      const char* valueText = comb.Item(2 * j + 1).Text();
      const char* criterionName = BlockHandle(criterionBlocks_[j]).Item(0).Text();
      if (!criterionItem || !valueText || !criterionName) return false;
      if (!criterionItem->TextIs(criterionName)) {
        applies = false;  // another order or other criteria: not ours
        break;
      }
      int32_t position = ValuePosition(criterionBlocks_[j], valueText);
      if (position < 0) return false;
      number += uint64_t(position) * strides_[j];
    }
    if (applies && number < combinationCount_) allowed_[number] = 0;
  }
  return true;
}

// Selects the value whose table entry has the raw value (both rounded alike)
// and whose text is among the criterion's value names; otherwise nothing
// changes.
void ToA2L_VAR_CRITERION_OBJECT_LIST2::SetCriterionValue(uint32_t index, double rawValue) {
  if (!valid_ || index >= criterionCount_) return;
  IfcA2L_COMPU_VTAB* table = valueTables_[index];
  int16_t k = 0;
  if (table->GetNumberValuePairs(&k) != A2L_OK || k <= 0) return;
  auto raws = NewArray<double>(uint32_t(k));
  auto texts = NewArray<const char*>(uint32_t(k));
  if (!raws || !texts || table->GetValuePairs(raws.get(), texts.get()) != A2L_OK) return;
  int32_t wanted = RoundRaw(rawValue);
  for (int16_t i = 0; i < k; ++i) {
    if (RoundRaw(raws[i]) != wanted) continue;
    int32_t position = ValuePosition(criterionBlocks_[index], texts[i]);
    if (position >= 0) selection_[index] = Selection{uint32_t(position), true};
    return;
  }
}

// The address of the selected combination: the k-th VAR_ADDRESS item, k the
// number of allowed combinations before it.
int32_t ToA2L_VAR_CRITERION_OBJECT_LIST2::GetAddress(uint32_t* address) {
  if (!address) return A2L_E_INVALID_ARGUMENT;
  *address = 0;
  if (!valid_) return A2L_E_ABSENT;
  uint64_t number = 0;
  for (uint32_t i = 0; i < criterionCount_; ++i) {
    if (!selection_[i].isSet) return A2L_E_ABSENT;
    number += uint64_t(selection_[i].valueIndex) * strides_[i];
  }
  // A value name past the end of its conversion table gives a number beyond
  // the combinations: there is no address for it.
  if (number >= combinationCount_) return A2L_E_ABSENT;
  if (!allowed_[number]) return A2L_E_FORBIDDEN_VARIANT;
  uint32_t k = 0;
  for (uint64_t c = 0; c < number; ++c) k += allowed_[c];
  return Read(varCharacteristic_.Child("VAR_ADDRESS").Item(k), address, kZeroed);
}

ToA2L_VAR_CRITERION_OBJECT_LIST2::~ToA2L_VAR_CRITERION_OBJECT_LIST2() {
  for (uint32_t i = 0; i < criterionCount_; ++i) {
    if (valueTables_ && valueTables_[i]) valueTables_[i]->Release();
    if (criterionObjects_[i]) criterionObjects_[i]->Release();
  }
  owner_->Release();
}

}  // namespace

IfcA2L_VAR_CRITERION_OBJECT_LIST* VarCriterionListOf(ToA2LECU2* module, IfcA2L_Base* owner,
                                                     BlockHandle ownerBlock) {
  if (!module || !owner || !module->HasVariantCoding(ownerBlock.Item(0).Text())) return nullptr;
  auto* list = new (std::nothrow) ToA2L_VAR_CRITERION_OBJECT_LIST2(module, owner, ownerBlock);
  if (!list) return nullptr;
  if (!list->Valid()) {
    list->Release();
    return nullptr;
  }
  return list;
}
