// Descriptions of measurements, characteristics with their axes, axis points
// and record layouts, and the block of a variant coding.
#include <string>

#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

// Null when the module has no VARIANT_CODING, when that block does not list the object, or when
// objectName is null.
IfcA2LNode* VariantBlock(Session& session, const char* objectName) {
  IfcA2LNode* module = session.ModuleNode();
  IfcA2LNode* coding = module ? module->FindBlock("VARIANT_CODING", 0) : nullptr;
  return coding && objectName ? coding->FindNamedBlock("VAR_CHARACTERISTIC", objectName) : nullptr;
}

// The numbers are used only if the call that filled them succeeded; otherwise the field is null
// rather than a record of meaningless limits.
Json Limits(int32_t result, double lower, double upper) {
  return result == A2L_OK ? Json{{"lower", lower}, {"upper", upper}} : Json();
}

Json MatrixDim(int32_t result, uint32_t x, uint32_t y, uint32_t z) {
  return result == A2L_OK ? Json::array({x, y, z}) : Json();
}

// Counts by asking for items until one is null, so the cost grows with the block and callers
// should keep the result. A null block counts 0.
uint32_t ItemCount(IfcA2LNode* block) {
  uint32_t count = 0;
  while (block && block->GetItem(count)) ++count;
  return count;
}

Json DescribeMeasurement(Session& session, IfcA2L_MEASUREMENT* m, const std::string& name) {
  const char* baseName = m->GetName();
  // The block is looked up by the object's own name, while the description is given the caller's
  // name, which may differ.
  IfcA2LNode* block = session.ModuleBlock("MEASUREMENT", baseName);
  return CatalogueJson::OfWritten(m, block, name.c_str(), &session);
}

Json DescribeCharacteristic(Session& session, IfcA2L_CHARACTERISTIC* c) {
  const char* name = c->GetName();
  IfcA2LNode* block = session.ModuleBlock("CHARACTERISTIC", name);
  return CatalogueJson::OfWritten(c, block, nullptr, &session);
}

Json DescribeAxisPts(Session& session, IfcA2L_AXIS_PTS* a) {
  const char* name = a->GetName();
  IfcA2LNode* block = session.ModuleBlock("AXIS_PTS", name);
  return CatalogueJson::OfWritten(a, block, nullptr, &session);
}

Json DescribeRecordLayout(IfcA2L_RECORD_LAYOUT* layout) { return CatalogueJson::Of(layout); }

}  // namespace varnel_cli
