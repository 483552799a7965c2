// The library's enumeration types as Python sees them: each with the name
// of its IntEnum class and its two converters, listed once.
#ifndef VARNEL_PYTHON_ENUM_TYPES_H
#define VARNEL_PYTHON_ENUM_TYPES_H

#include <cstdint>

#include <varnel/varnel.h>

namespace varnel_python {

// X(type, Python class name)
#define VARNEL_PYTHON_ENUMS(X)                                       \
  X(TA2LDatatype, "Datatype")                                        \
  X(TA2LByteOrder, "ByteOrder")                                      \
  X(TA2LAddrType, "AddrType")                                        \
  X(TA2LAxisType, "AxisType")                                        \
  X(TA2LCalibrationAccess, "CalibrationAccess")                      \
  X(TA2LCharacType, "CharacType")                                    \
  X(TA2LCharacEncoding, "CharacEncoding")                            \
  X(TA2LConvType, "ConvType")                                        \
  X(TA2LDepositMode, "DepositMode")                                  \
  X(TA2LIndexMode, "IndexMode")                                      \
  X(TA2LIndexOrder, "IndexOrder")                                    \
  X(TA2LMSegPrgType, "MSegPrgType")                                  \
  X(TA2LMSegMemType, "MSegMemType")                                  \
  X(TA2LMSegAttribute, "MSegAttribute")                              \
  X(TA2LPrgType, "PrgType")                                          \
  X(TA2LSizeType, "SizeType")                                        \
  X(TA2LUnitType, "UnitType")                                        \
  X(TA2LSyncEdgeCCP, "SyncEdgeCcp")                                  \
  X(TA2LSyncEdgeXCPonCAN, "SyncEdgeXcpOnCan")                        \
  X(TXCPonCANSampleRate, "XcpOnCanSampleRate")                       \
  X(TA2LTransceiverDelayCompensation, "TransceiverDelayCompensation") \
  X(TA2LPacketAlignment, "PacketAlignment")                          \
  X(TA2LConsistency, "Consistency")                                  \
  X(TXCP_CHECKSUM_ENUM, "XcpChecksum")                               \
  X(TXCP_ECU_ACCESS_MODE, "XcpEcuAccessMode")                        \
  X(TXCP_READ_ACCESS_MODE, "XcpReadAccessMode")                      \
  X(TXCP_WRITE_ACCESS_MODE, "XcpWriteAccessMode")

struct EnumType {
  const char* python;
  const char* (*toKeyword)(int32_t);
  int32_t (*fromKeyword)(const char*);
};

// The class of an enumeration type; index into kEnumTypes.
template <class E>
inline constexpr int kEnumIndex = -1;

#define VARNEL_PYTHON_ENUM_ROW(type, name) {name, &type##2String, &type##2Enum},
inline constexpr EnumType kEnumTypes[] = {VARNEL_PYTHON_ENUMS(VARNEL_PYTHON_ENUM_ROW)};
#undef VARNEL_PYTHON_ENUM_ROW

namespace enum_index {
#define VARNEL_PYTHON_ENUM_ID(type, name) type##_,
enum : int { VARNEL_PYTHON_ENUMS(VARNEL_PYTHON_ENUM_ID) };
#undef VARNEL_PYTHON_ENUM_ID
}  // namespace enum_index

#define VARNEL_PYTHON_ENUM_INDEX(type, name) \
  template <>                                \
  inline constexpr int kEnumIndex<type> = enum_index::type##_;
VARNEL_PYTHON_ENUMS(VARNEL_PYTHON_ENUM_INDEX)
#undef VARNEL_PYTHON_ENUM_INDEX

}  // namespace varnel_python

#endif
