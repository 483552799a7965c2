// Descriptions of groups, functions, the module parameters with their memory
// segments, and MOD_COMMON.
#include "describe.h"

namespace varnel_cli {

namespace {

// Names of a member list: count and name getters of a group or function.
template <class T>
Json NameList(T* object, uint32_t (T::*count)(), const char* (T::*name)(int32_t)) {
  Json names = Json::array();
  const uint32_t n = (object->*count)();
  for (uint32_t i = 0; i < n && i <= INT32_MAX; ++i) names.push_back(Text((object->*name)(static_cast<int32_t>(i))));
  return names;
}

Json Offsets(int32_t result, const int32_t offsets[5]) {
  return result == A2L_OK ? Json::array({offsets[0], offsets[1], offsets[2], offsets[3], offsets[4]}) : Json();
}

}  // namespace

Json DescribeGroup(IfcA2L_GROUP* g) {
  using G = IfcA2L_GROUP;
  Json json = Json::object();
  json["kind"] = "GROUP";
  json["name"] = Text(g->GetName());
  json["long_identifier"] = Text(g->GetLongIdentifier());
  json["root"] = Flag(g->IsRoot());
  json["ref_characteristics"] = NameList(g, &G::GetRefCharacteristicCount, &G::GetRefCharacteristicName);
  json["ref_measurements"] = NameList(g, &G::GetRefMeasurementCount, &G::GetRefMeasurementName);
  json["sub_groups"] = NameList(g, &G::GetSubGroupCount, &G::GetSubGroupName);
  json["functions"] = NameList(g, &G::GetFunctionListCount, &G::GetFunctionListName);
  return json;
}

Json DescribeFunction(IfcA2L_FUNCTION* f) {
  using F = IfcA2L_FUNCTION;
  Json json = Json::object();
  json["kind"] = "FUNCTION";
  json["name"] = Text(f->GetName());
  json["long_identifier"] = Text(f->GetLongIdentifier());
  json["version"] = Text(f->GetFunctionVersion());
  json["def_characteristics"] = NameList(f, &F::GetDefCharacteristicCount, &F::GetDefCharacteristicName);
  json["ref_characteristics"] = NameList(f, &F::GetRefCharacteristicCount, &F::GetRefCharacteristicName);
  json["in_measurements"] = NameList(f, &F::GetInMeasurementCount, &F::GetInMeasurementName);
  json["loc_measurements"] = NameList(f, &F::GetLocMeasurementCount, &F::GetLocMeasurementName);
  json["out_measurements"] = NameList(f, &F::GetOutMeasurementCount, &F::GetOutMeasurementName);
  json["sub_functions"] = NameList(f, &F::GetSubFunctionCount, &F::GetSubFunctionName);
  return json;
}

Json DescribeMemorySegment(IfcA2L_MEMORY_SEGMENT* s, bool withXcpSegment) {
  Json json = Json::object();
  json["kind"] = "MEMORY_SEGMENT";
  json["name"] = Text(s->GetName());
  json["long_identifier"] = Text(s->GetLongIdentifier());
  json["prg_type"] = KeywordOf(s, &IfcA2L_MEMORY_SEGMENT::GetPrgType);
  json["memory_type"] = KeywordOf(s, &IfcA2L_MEMORY_SEGMENT::GetMemoryType);
  json["attribute"] = KeywordOf(s, &IfcA2L_MEMORY_SEGMENT::GetAttribute);
  json["address"] = ValueOf(s, &IfcA2L_MEMORY_SEGMENT::GetAddress);
  json["size"] = ValueOf(s, &IfcA2L_MEMORY_SEGMENT::GetSize);
  int32_t offsets[5] = {0, 0, 0, 0, 0};
  int32_t result = s->GetOffsets(offsets);
  json["offsets"] = Offsets(result, offsets);
  Json mappings = Json::array();
  for (uint32_t i = 0; i < s->GetAddressMappingCount(); ++i) {
    TA2LAddrMapping mapping{};
    s->GetAddressMapping(i, &mapping);
    mappings.push_back(Json{{"source", Field(mapping.ValidMask, 0, mapping.SourceAddress)},
                            {"destination", Field(mapping.ValidMask, 1, mapping.DestinationAddress)},
                            {"length", Field(mapping.ValidMask, 2, mapping.Length)}});
  }
  json["address_mappings"] = mappings;
  if (withXcpSegment) {
    Ref<IfcA2L_SEGMENT> segment(s->GetSegment());
    json["xcp_segment"] = segment ? DescribeXcpSegment(segment.get()) : Json();
  }
  return json;
}

Json DescribeModPar(IfcA2L_MOD_PAR* p) {
  Json json = Json::object();
  json["kind"] = "MOD_PAR";
  json["comment"] = Text(p->GetComment());
  json["version"] = Text(p->GetVersion());
  json["supplier"] = Text(p->GetSupplier());
  json["customer"] = Text(p->GetCustomer());
  json["customer_no"] = Text(p->GetCustomerNo());
  json["user"] = Text(p->GetUser());
  json["phone_no"] = Text(p->GetPhoneNo());
  json["ecu"] = Text(p->GetEcu());
  json["cpu_type"] = Text(p->GetCpuType());
  json["epk"] = Text(p->GetEpk());
  Json epk = Json::array();
  for (uint32_t i = 0; i < p->GetAddrEpkCount(); ++i) {
    uint32_t address = 0;
    epk.push_back(ValueAt(p->GetAddrEpk(i, &address), &address));
  }
  json["addr_epk"] = epk;
  uint16_t interfaces = 0;
  json["no_of_interfaces"] = ValueAt(p->GetNoOfInterfaces(&interfaces), &interfaces);
  int32_t offset = 0;
  json["ecu_calibration_offset"] = ValueAt(p->GetEcuCalibrationOffset(&offset), &offset);

  Json methods = Json::array();
  for (const std::string& name : Names(p->GetNameEnumerator("CALIBRATION_METHOD"))) {
    Ref<IfcA2L_CALIBRATION_METHOD> method(p->GetCalibrationMethod(name.c_str()));
    if (!method) continue;
    uint32_t version = 0;
    methods.push_back(Json{{"method", Text(method->GetMethod())}, {"version", ValueAt(method->GetVersion(&version), &version)}});
  }
  json["calibration_methods"] = methods;
  Json layouts = Json::array();
  for (uint32_t i = 0; i < p->GetMemoryLayoutCount(); ++i) {
    Ref<IfcA2L_MEMORY_LAYOUT> layout(p->GetMemoryLayout(i));
    if (!layout) continue;
    Json entry = Json::object();
    TA2LPrgType type;
    const char* keyword = nullptr;
    entry["prg_type"] = KeywordAt(layout->GetPrgType(&type, &keyword), &keyword);
    uint32_t address = 0, size = 0;
    entry["address"] = ValueAt(layout->GetAddress(&address), &address);
    entry["size"] = ValueAt(layout->GetSize(&size), &size);
    int32_t offsets[5] = {0, 0, 0, 0, 0};
    entry["offsets"] = Offsets(layout->GetOffsets(offsets), offsets);
    layouts.push_back(entry);
  }
  json["memory_layouts"] = layouts;
  Json segments = Json::array();
  for (uint32_t i = 0; i < p->GetMemorySegmentCount(); ++i) {
    Ref<IfcA2L_MEMORY_SEGMENT> segment(p->GetMemorySegment(i));
    if (!segment) continue;
    Json entry = DescribeMemorySegment(segment.get(), false);
    entry.erase("kind");
    segments.push_back(entry);
  }
  json["memory_segments"] = segments;
  return json;
}

Json DescribeModCommon(Session& session) {
  IfcA2L_ECU* ecu = session.ecu.get();
  Json json = Json::object();
  json["kind"] = "MOD_COMMON";
  json["comment"] = Text(ecu->GetModCommonComment());
  const char* keyword = nullptr;
  TA2LByteOrder order;
  json["byte_order"] = KeywordAt(ecu->GetByteOrder(&order, &keyword), &keyword);
  TA2LDepositMode deposit;
  json["deposit"] = KeywordAt(ecu->GetDeposit(&deposit, &keyword), &keyword);
  Json alignment = Json::object();
  const std::pair<const char*, uint32_t> types[] = {{"BYTE", TA2LDatatype_UBYTE},
                                                    {"WORD", TA2LDatatype_UWORD},
                                                    {"LONG", TA2LDatatype_ULONG},
                                                    {"FLOAT32_IEEE", TA2LDatatype_FLOAT32_IEEE},
                                                    {"FLOAT64_IEEE", TA2LDatatype_FLOAT64_IEEE},
                                                    {"INT64", TA2LDatatype_A_UINT64}};
  for (const auto& [key, type] : types) {
    int16_t value = 0;
    alignment[key] = ValueAt(ecu->GetAlignment(type, &value), &value);
  }
  json["alignment"] = alignment;
  return json;
}

}  // namespace varnel_cli
