// Descriptions of single objects as JSON values: every accessor of the object
// with the names of the objects it refers to. Used by "varnel show" (and by
// "varnel xcp"/"ccp" for the protocol objects).
#ifndef VARNEL_CLI_DESCRIBE_H
#define VARNEL_CLI_DESCRIBE_H

#include <string>
#include <utility>
#include <vector>

#include <varnel/varnel.h>

#include "output.h"
#include "session.h"

namespace varnel_cli {

// --- value helpers: an absent or unreadable value becomes null -------------

template <class T>
Json Value(int32_t result, T value) {
  return result == A2L_OK ? Json(value) : Json();
}
inline Json Keyword(int32_t result, const char* keyword) { return result == A2L_OK ? Text(keyword) : Json(); }
// The same for an accessor called in the argument list: the out-value is read
// through the pointer, after the call.
template <class T>
Json ValueAt(int32_t result, const T* value) {
  return result == A2L_OK ? Json(*value) : Json();
}
// What an accessor of one out-value hands out, or null when it fails:
// ValueOf(list, &IfcA2L_DAQ_LIST::GetMaxOdt).
template <class Object, class Interface, class T>
Json ValueOf(Object* object, int32_t (Interface::*get)(T*)) {
  T value{};
  const int32_t result = (object->*get)(&value);
  return Value(result, value);
}
// The keyword an enumeration accessor hands out, or null when it fails.
template <class Object, class Interface, class V>
Json KeywordOf(Object* object, int32_t (Interface::*get)(V*, const char**)) {
  V value{};
  const char* keyword = nullptr;
  const int32_t result = (object->*get)(&value, &keyword);
  return Keyword(result, keyword);
}
inline Json Flag(int32_t flag) { return Json(flag != 0); }
Json Limits(int32_t result, double lower, double upper);
Json MatrixDim(int32_t result, uint32_t x, uint32_t y, uint32_t z);
// A field of a record whose ValidMask has the bit.
template <class T>
Json Field(uint32_t mask, uint32_t bit, T value) {
  return (mask & (1u << bit)) ? Json(value) : Json();
}
inline Json TextField(uint32_t mask, uint32_t bit, const char* text) {
  return (mask & (1u << bit)) ? Text(text) : Json();
}

// The name of an object the accessor handed out (released here), or, when
// the accessor found nothing, the name as written followed by "(not found)".
template <class T>
Json NameOf(T* object, const char* written = nullptr) {
  Ref<T> owned(object);
  if (owned) return Text(owned->GetName());
  if (written) return Utf8(std::string(written) + " (not found)");
  return nullptr;
}

// describe(object) for an object a factory handed out (which is released
// afterwards), or empty() when the factory gave none.
template <class T, class Describe, class Result = decltype(std::declval<Describe>()(static_cast<T*>(nullptr)))>
Result DescribeOwned(T* object, Describe describe, Result empty = Result()) {
  Ref<T> owned(object);
  return owned ? describe(owned.get()) : empty;
}

// The description of the object of that kind and name, or null when the
// module has none (show_object.cpp).
Json DescribeObject(Session& session, const std::string& kind, const std::string& name);
// The names of a kind "varnel list" lists, in the order it lists them
// (cmd_list.cpp).
std::vector<std::string> ListNames(Session& session, const std::string& kind);

// Number of items of a block node.
uint32_t ItemCount(IfcA2LNode* block);

// --- calibration objects (show_calibration.cpp) ----------------------------
Json DescribeMeasurement(Session& session, IfcA2L_MEASUREMENT* measurement, const std::string& name);
Json DescribeCharacteristic(Session& session, IfcA2L_CHARACTERISTIC* characteristic);
Json DescribeAxisPts(Session& session, IfcA2L_AXIS_PTS* axisPts);
Json DescribeRecordLayout(IfcA2L_RECORD_LAYOUT* layout);
// The block of the variant coding of a characteristic or axis points: the
// VAR_CHARACTERISTIC of that name, or null.
IfcA2LNode* VariantBlock(Session& session, const char* objectName);

// --- conversions (show_conversion.cpp) -------------------------------------
Json DescribeCompuMethod(Session& session, IfcA2L_COMPU_METHOD* method);
Json DescribeCompuTab(IfcA2L_COMPU_TAB* table);
Json DescribeCompuVtab(IfcA2L_COMPU_VTAB* table);
Json DescribeCompuVtabRange(IfcA2L_COMPU_VTAB_RANGE* table);

// --- module-level objects (show_module.cpp) --------------------------------
Json DescribeGroup(IfcA2L_GROUP* group);
Json DescribeFunction(IfcA2L_FUNCTION* function);
Json DescribeModPar(IfcA2L_MOD_PAR* modPar);
Json DescribeModCommon(Session& session);
Json DescribeMemorySegment(IfcA2L_MEMORY_SEGMENT* segment);

// --- blocks without an object of their own (show_block.cpp) ---------------
// The keyword as kind, the positional items by name, the optional keywords
// and the child blocks (a key that occurs twice holds a list); items the kind
// does not name, and all items of a block of another kind, under "items".
Json DescribeBlock(IfcA2LNode* block);

// --- protocol objects (show_protocol.cpp) ----------------------------------
// A protocol version word 0x0104 as "1.4".
Json XcpVersion(int32_t result, uint16_t version);
// COMMUNICATION_MODE_SUPPORTED; null when no mode is given (Mode 1).
Json CommunicationMode(int32_t result, const TA2LCommModeInfo& info);
Json DescribeXcpOnCan(IfcA2L_XCP_ON_CAN* layer);
Json DescribeXcpOnUdpIp(IfcA2L_XCP_ON_UDP_IP* layer);
Json DescribeXcpOnTcpIp(IfcA2L_XCP_ON_TCP_IP* layer);
Json DescribeXcpOnSxI(IfcA2L_XCP_ON_SxI* layer);
Json DescribeXcpSegment(IfcA2L_SEGMENT* segment);
Json DescribeSource(IfcA2L_SOURCE* source);
Json DescribeRaster(IfcA2L_RASTER* raster);
Json DescribeDefinedPage(const DefinedPageInfo& page);

}  // namespace varnel_cli

#endif
