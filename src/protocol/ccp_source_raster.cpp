// CCP sources (DAQ lists) and rasters (event channels) of an IF_DATA
// ASAP1B_CCP block, with the two readers of a SOURCE's QP_BLOB.
#include <memory>

#include "module/ecu.h"
#include "module/factories.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/ccp.h"

using namespace readers;

namespace {

class ToA2L_RASTER2 final : public ToA2LObject<ToA2L_RASTER2, IfcA2L_RASTER> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_RASTER";
  using ToA2LObject::ToA2LObject;

  const char* GetName() override { return Self().Item(0).Text(); }
  const char* GetShortName() override { return Self().Item(1).Text(); }
  int32_t GetEventChannel(uint8_t* channel) override { return Read(Self().Item(2), channel, kOnSuccess.Unsigned()); }
  int32_t GetScalingUnit(int16_t* unit) override { return Read(Self().Item(3), unit, kOnSuccess.Signed()); }
  int32_t GetRate(int32_t* rate) override { return Read(Self().Item(4), rate, kZeroed.Signed()); }
  uint32_t GetExclusiveCount() override { return Self().CountKeywords("EXCLUSIVE"); }
  int32_t GetExclusive(uint32_t index, uint8_t* channel) override {
    return Read(Self().Keyword("EXCLUSIVE", index).Value(), channel, kOnSuccess.Unsigned());
  }
};

// Reads the properties of a SOURCE's QP_BLOB. The two derived readers differ
// only in where the QP_BLOB's values are found, so the ten reader operations
// are written once here over their two look-ups. Numeric operations give
// A2L_OK or A2L_E_ABSENT and write their output on success only.
class ToA2L_SOURCE_QPBLOB2_Base {
 public:
  explicit ToA2L_SOURCE_QPBLOB2_Base(ToA2LECU2* module) : module_(module) {}
  virtual ~ToA2L_SOURCE_QPBLOB2_Base() = default;

  int32_t GetDaqListNumber(uint16_t* number) const { return Read(DaqListNumberItem(), number, kOnSuccess.Unsigned()); }
  int32_t GetDaqListLength(uint16_t* length) const { return Read(Find("LENGTH", 0, 1), length, kOnSuccess.Unsigned()); }
  int32_t GetCanIdFixed(uint32_t* canId) const { return Read(Find("CAN_ID_FIXED", 0, 1), canId, kOnSuccess.Unsigned()); }
  int32_t IsCanIdVariable() const { return Find("CAN_ID_VARIABLE", 0, 0) ? 1 : 0; }
  int32_t IsReductionAllowed() const { return Find("REDUCTION_ALLOWED", 0, 0) ? 1 : 0; }
  int32_t GetFirstPid(uint8_t* pid) const { return Read(Find("FIRST_PID", 0, 1), pid, kOnSuccess.Unsigned()); }
  uint32_t GetRasterCount() const { return Count("RASTER"); }
  uint32_t GetExclusiveCount() const { return Count("EXCLUSIVE"); }

  // The module's RASTER whose event channel is the index-th RASTER entry.
  IfcA2L_RASTER* GetRaster(uint32_t index) const {
    uint8_t channel;
    if (!module_ || !TryRead(Find("RASTER", index, 1), &channel, Sign::Unsigned)) return nullptr;
    return module_->GetRasterByEventChannel(channel);
  }

  // The module's SOURCE whose DAQ list number is the index-th EXCLUSIVE entry.
  IfcA2L_SOURCE* GetExclusive(uint32_t index) const {
    uint16_t daqList;
    if (!module_ || !TryRead(Find("EXCLUSIVE", index, 1), &daqList, Sign::Unsigned)) return nullptr;
    return module_->GetSourceByDaqList(daqList);
  }

 protected:
  // The item `offset` places after the occurrence-th keyword (offset 0: the
  // keyword itself), or null.
  virtual NodeHandle Find(const char* keyword, uint32_t occurrence, uint32_t offset) const = 0;
  virtual NodeHandle DaqListNumberItem() const = 0;

 private:
  uint32_t Count(const char* keyword) const {
    uint32_t n = 0;
    while (Find(keyword, n, 0)) ++n;
    return n;
  }

  ToA2LECU2* module_;
};

// QP_BLOB written as a block: its identifier items, the DAQ list number first.
class ToA2L_SOURCE_QPBLOB2_Block final : public ToA2L_SOURCE_QPBLOB2_Base {
 public:
  ToA2L_SOURCE_QPBLOB2_Block(ToA2LECU2* module, BlockHandle anchor)
      : ToA2L_SOURCE_QPBLOB2_Base(module), anchor_(anchor) {}

 protected:
  NodeHandle Find(const char* keyword, uint32_t occurrence, uint32_t offset) const override {
    return anchor_->KeywordItem(keyword, occurrence, offset);
  }
  NodeHandle DaqListNumberItem() const override { return anchor_->Item(0); }

 private:
  BlockHandle anchor_;
};

// QP_BLOB written as a flat keyword: its values are the SOURCE items after
// it, searched by text up to the end of the SOURCE block.
class ToA2L_SOURCE_QPBLOB2_Token final : public ToA2L_SOURCE_QPBLOB2_Base {
 public:
  ToA2L_SOURCE_QPBLOB2_Token(ToA2LECU2* module, NodeHandle anchor)
      : ToA2L_SOURCE_QPBLOB2_Base(module), anchor_(anchor) {}

 protected:
  NodeHandle Find(const char* keyword, uint32_t occurrence, uint32_t offset) const override {
    if (occurrence > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    auto* at = static_cast<ToA2LNodeBase*>(anchor_->FindSibling(keyword, static_cast<int32_t>(occurrence)));
    return at && offset ? at->Sibling(offset) : at;
  }
  NodeHandle DaqListNumberItem() const override { return anchor_->Sibling(1); }

 private:
  NodeHandle anchor_;
};

using QpBlobReader = ToA2L_SOURCE_QPBLOB2_Base;

class ToA2L_SOURCE2 final : public ToA2LObject<ToA2L_SOURCE2, IfcA2L_SOURCE> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_SOURCE";
  // Takes ownership of reader (null: the SOURCE has no QP_BLOB). The
  // module that created the source is kept by the reader, its only user.
  ToA2L_SOURCE2(BlockHandle block, QpBlobReader* reader) : ToA2LObject(block), reader_(reader) {}
  ~ToA2L_SOURCE2() override { delete reader_; }

  const char* GetName() override { return Self().Item(0).Text(); }
  int32_t GetScalingUnit(int16_t* unit) override { return Read(Self().Item(1), unit, kOnSuccess.Signed()); }
  int32_t GetRate(int32_t* rate) override { return Read(Self().Item(2), rate, kZeroed.Signed()); }
  int32_t GetDaqListNumber(uint16_t* number) override { return Forward(number, &QpBlobReader::GetDaqListNumber); }
  const char* GetDisplayIdentifier() override { return Self().Value("DISPLAY_IDENTIFIER").Text(); }
  int32_t GetDaqListLength(uint16_t* length) override { return Forward(length, &QpBlobReader::GetDaqListLength); }
  int32_t GetCanIdFixed(uint32_t* canId) override {
    return Forward(canId, &QpBlobReader::GetCanIdFixed) == A2L_OK ? 1 : 0;
  }
  int32_t IsCanIdVariable() override { return reader_ ? reader_->IsCanIdVariable() : 0; }
  int32_t IsReductionAllowed() override { return reader_ ? reader_->IsReductionAllowed() : 0; }
  int32_t GetFirstPid(uint8_t* pid) override { return Forward(pid, &QpBlobReader::GetFirstPid); }
  uint32_t GetRasterCount() override { return reader_ ? reader_->GetRasterCount() : 0; }
  IfcA2L_RASTER* GetRaster(uint32_t index) override { return reader_ ? reader_->GetRaster(index) : nullptr; }
  uint32_t GetExclusiveCount() override { return reader_ ? reader_->GetExclusiveCount() : 0; }
  IfcA2L_SOURCE* GetExclusive(uint32_t index) override { return reader_ ? reader_->GetExclusive(index) : nullptr; }

 private:
  // Zeroes the output, then asks the reader; A2L_E_INVALID_ARGUMENT without one.
  template <class T>
  int32_t Forward(T* out, int32_t (QpBlobReader::*read)(T*) const) const {
    if (!out) return A2L_E_INVALID_ARGUMENT;
    *out = 0;
    return reader_ ? (reader_->*read)(out) : A2L_E_INVALID_ARGUMENT;
  }

  QpBlobReader* reader_;
};

// The reader of a SOURCE block: a QP_BLOB child block first, else a flat
// QP_BLOB identifier item. False only when memory runs out.
bool NewQpBlobReader(ToA2LECU2* module, BlockHandle source, QpBlobReader** reader) {
  *reader = nullptr;
  if (BlockHandle block = source->Block("QP_BLOB")) {
    *reader = new (std::nothrow) ToA2L_SOURCE_QPBLOB2_Block(module, block);
  } else if (NodeHandle token = source->KeywordItem("QP_BLOB", 0, 0)) {
    *reader = new (std::nothrow) ToA2L_SOURCE_QPBLOB2_Token(module, token);
  } else {
    return true;
  }
  return *reader != nullptr;
}

}  // namespace

IfcA2L_RASTER* CreateRaster(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_RASTER2>(block); }

IfcA2L_SOURCE* CreateSource(ToA2LECU2* module, ToA2LNode* block) {
  QpBlobReader* reader;
  if (!block || !NewQpBlobReader(module, block, &reader)) return nullptr;
  std::unique_ptr<QpBlobReader> owned(reader);
  ToA2L_SOURCE2* source = NewObject<ToA2L_SOURCE2>(block, reader);
  if (source) owned.release();
  return source;
}
