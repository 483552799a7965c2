/* varnel public interface: enumeration types and their name converters.
 *
 * Every closed set of A2L keywords that the object model hands out (data
 * types, byte orders, XCP checksum types, ...) is a signed 32-bit type with
 * fixed values; hosts may store and compare them. -1 is the common "no value"
 * result of every keyword-to-value converter and is not a member of any type.
 *
 * For each type T the library exports, under plain unmangled names:
 *   const char* T2String(int32_t value)  keyword of the value, "Unknown" for a
 *                                        value outside the type; never null, a
 *                                        static text the caller never frees;
 *   int32_t     T2Enum(const char* text) value of the keyword (or of one of its
 *                                        accepted aliases), -1 for a null text
 *                                        or one that names no value.
 * Keywords match exactly and case-sensitively. The converters have no state
 * and may be called before any database exists.
 *
 * This header compiles as C++11 (the types have int32_t as underlying type)
 * and as C (the types are int32_t typedefs with int constants). */
#ifndef VARNEL_ENUMS_H
#define VARNEL_ENUMS_H

#include "base.h"

#ifdef __cplusplus
#define VARNEL_ENUM(name) enum name : int32_t
#else
#define VARNEL_ENUM(name) \
  typedef int32_t name;   \
  enum
#endif

/* Data type of a measurement or record-layout element; also the data size of
 * RESERVED. T2Enum also accepts "BYTE", "WORD" and "LONG" for UBYTE, UWORD
 * and ULONG. */
VARNEL_ENUM(TA2LDatatype){
  TA2LDatatype_UBYTE = 0,
  TA2LDatatype_SBYTE = 1,
  TA2LDatatype_UWORD = 2,
  TA2LDatatype_SWORD = 3,
  TA2LDatatype_ULONG = 4,
  TA2LDatatype_SLONG = 5,
  TA2LDatatype_FLOAT32_IEEE = 6,
  TA2LDatatype_FLOAT64_IEEE = 7,
  TA2LDatatype_A_UINT64 = 8,
  TA2LDatatype_A_INT64 = 9
};

/* BYTE_ORDER. T2Enum also accepts "BIG_ENDIAN" for MSB_LAST (0) and
 * "LITTLE_ENDIAN" for MSB_FIRST (1), as A2L defines them. */
VARNEL_ENUM(TA2LByteOrder){
  TA2LByteOrder_MSB_LAST = 0,
  TA2LByteOrder_MSB_FIRST = 1
};

/* Addressing of a record-layout table or axis. */
VARNEL_ENUM(TA2LAddrType){
  TA2LAddrType_PBYTE = 0,
  TA2LAddrType_PWORD = 1,
  TA2LAddrType_PLONG = 2,
  TA2LAddrType_DIRECT = 3,
  TA2LAddrType_PLONGLONG = 4
};

/* Attribute of an AXIS_DESCR. */
VARNEL_ENUM(TA2LAxisType){
  TA2LAxisType_STD_AXIS = 0,
  TA2LAxisType_FIX_AXIS = 1,
  TA2LAxisType_COM_AXIS = 2,
  TA2LAxisType_RES_AXIS = 3,
  TA2LAxisType_CURVE_AXIS = 4
};

/* CALIBRATION_ACCESS. */
VARNEL_ENUM(TA2LCalibrationAccess){
  TA2LCalibrationAccess_CALIBRATION = 0,
  TA2LCalibrationAccess_NO_CALIBRATION = 1,
  TA2LCalibrationAccess_NOT_IN_MCD_SYSTEM = 2,
  TA2LCalibrationAccess_OFFLINE_CALIBRATION = 3
};

/* Type of a CHARACTERISTIC. */
VARNEL_ENUM(TA2LCharacType){
  TA2LCharacType_VALUE = 0,
  TA2LCharacType_CURVE = 1,
  TA2LCharacType_MAP = 2,
  TA2LCharacType_CUBOID = 3,
  TA2LCharacType_VAL_BLK = 4,
  TA2LCharacType_ASCII = 5
};

/* ENCODING of an ASCII characteristic. */
VARNEL_ENUM(TA2LCharacEncoding){
  TA2LCharacEncoding_UTF8 = 0,
  TA2LCharacEncoding_UTF16 = 1,
  TA2LCharacEncoding_UTF32 = 2
};

/* Conversion type of a COMPU_METHOD. */
VARNEL_ENUM(TA2LConvType){
  TA2LConvType_TAB_INTP = 0,
  TA2LConvType_TAB_NOINTP = 1,
  TA2LConvType_TAB_VERB = 2,
  TA2LConvType_RAT_FUNC = 3,
  TA2LConvType_FORM = 4,
  TA2LConvType_IDENTICAL = 5,
  TA2LConvType_LINEAR = 6
};

/* DEPOSIT. */
VARNEL_ENUM(TA2LDepositMode){
  TA2LDepositMode_ABSOLUTE = 0,
  TA2LDepositMode_DIFFERENCE = 1
};

/* Index mode of FNC_VALUES. */
VARNEL_ENUM(TA2LIndexMode){
  TA2LIndexMode_COLUMN_DIR = 0,
  TA2LIndexMode_ROW_DIR = 1,
  TA2LIndexMode_ALTERNATE_WITH_X = 2,
  TA2LIndexMode_ALTERNATE_WITH_Y = 3,
  TA2LIndexMode_ALTERNATE_CURVES = 4
};

/* Order of axis points in a record layout. */
VARNEL_ENUM(TA2LIndexOrder){
  TA2LIndexOrder_INDEX_INCR = 0,
  TA2LIndexOrder_INDEX_DECR = 1
};

/* Program type of a MEMORY_SEGMENT. */
VARNEL_ENUM(TA2LMSegPrgType){
  TA2LMSegPrgType_CODE = 0,
  TA2LMSegPrgType_DATA = 1,
  TA2LMSegPrgType_OFFLINE_DATA = 2,
  TA2LMSegPrgType_VARIABLES = 3,
  TA2LMSegPrgType_SERAM = 4,
  TA2LMSegPrgType_RESERVED = 5,
  TA2LMSegPrgType_CALIBRATION_VARIABLES = 6,
  TA2LMSegPrgType_EXCLUDE_FROM_FLASH = 7
};

/* Memory type of a MEMORY_SEGMENT. */
VARNEL_ENUM(TA2LMSegMemType){
  TA2LMSegMemType_RAM = 0,
  TA2LMSegMemType_EEPROM = 1,
  TA2LMSegMemType_EPROM = 2,
  TA2LMSegMemType_ROM = 3,
  TA2LMSegMemType_REGISTER = 4,
  TA2LMSegMemType_FLASH = 5
};

/* Attribute of a MEMORY_SEGMENT. */
VARNEL_ENUM(TA2LMSegAttribute){
  TA2LMSegAttribute_INTERN = 0,
  TA2LMSegAttribute_EXTERN = 1
};

/* Program type of a MEMORY_LAYOUT. */
VARNEL_ENUM(TA2LPrgType){
  TA2LPrgType_PRG_CODE = 0,
  TA2LPrgType_PRG_DATA = 1,
  TA2LPrgType_PRG_RESERVED = 2
};

/* Size keywords (not used by any accessor; for hosts). */
VARNEL_ENUM(TA2LSizeType){
  TA2LSizeType_BYTE = 1,
  TA2LSizeType_WORD = 2,
  TA2LSizeType_LONG = 4
};

/* Unit types (not used by any accessor; for hosts). */
VARNEL_ENUM(TA2LUnitType){
  TA2LUnitType_UNIT_EXTENDED_SI = 0,
  TA2LUnitType_UNIT_DERIVED = 1
};

/* SYNC_EDGE of the CCP transport description. */
VARNEL_ENUM(TA2LSyncEdgeCCP){
  TA2LSyncEdgeCCP_SINGLE = 0,
  TA2LSyncEdgeCCP_DUAL = 1
};

/* SYNC_EDGE of XCP on CAN and of CAN_FD; note the values differ from the CCP
 * type: 0 has no keyword. */
VARNEL_ENUM(TA2LSyncEdgeXCPonCAN){
  TA2LSyncEdgeXCPonCAN_SINGLE = 1,
  TA2LSyncEdgeXCPonCAN_DUAL = 2
};

/* SAMPLE_RATE of XCP on CAN: the number of samples per bit. */
VARNEL_ENUM(TXCPonCANSampleRate){
  TXCPonCANSampleRate_SINGLE = 1,
  TXCPonCANSampleRate_TRIPLE = 3
};

/* TRANSCEIVER_DELAY_COMPENSATION of CAN_FD. */
VARNEL_ENUM(TA2LTransceiverDelayCompensation){
  TA2LTransceiverDelayCompensation_OFF = 0,
  TA2LTransceiverDelayCompensation_ON = 1
};

/* Packet alignment of XCP on TCP/IP and UDP/IP, in bits. */
VARNEL_ENUM(TA2LPacketAlignment){
  TA2LPacketAlignment_PACKET_ALIGNMENT_8 = 8,
  TA2LPacketAlignment_PACKET_ALIGNMENT_16 = 16,
  TA2LPacketAlignment_PACKET_ALIGNMENT_32 = 32
};

/* CONSISTENCY of an XCP EVENT. */
VARNEL_ENUM(TA2LConsistency){
  TA2LConsistency_DAQ = 0,
  TA2LConsistency_EVENT = 1,
  TA2LConsistency_ODT = 2,
  TA2LConsistency_NONE = 3
};

/* Checksum type of an XCP SEGMENT: the checksum type codes of the XCP
 * protocol (no value 0; 10 to 254 unused). */
VARNEL_ENUM(TXCP_CHECKSUM_ENUM){
  TXCP_CHECKSUM_ENUM_XCP_ADD_11 = 1,
  TXCP_CHECKSUM_ENUM_XCP_ADD_12 = 2,
  TXCP_CHECKSUM_ENUM_XCP_ADD_14 = 3,
  TXCP_CHECKSUM_ENUM_XCP_ADD_22 = 4,
  TXCP_CHECKSUM_ENUM_XCP_ADD_24 = 5,
  TXCP_CHECKSUM_ENUM_XCP_ADD_44 = 6,
  TXCP_CHECKSUM_ENUM_XCP_CRC_16 = 7,
  TXCP_CHECKSUM_ENUM_XCP_CRC_16_CITT = 8,
  TXCP_CHECKSUM_ENUM_XCP_CRC_32 = 9,
  TXCP_CHECKSUM_ENUM_XCP_USER_DEFINED = 255
};

/* ECU access of an XCP PAGE. T2Enum also accepts the short forms without
 * "ALLOWED_" (e.g. "ECU_ACCESS_DONT_CARE"); T2String always gives the long
 * form. The same holds for the read and write access modes below. */
VARNEL_ENUM(TXCP_ECU_ACCESS_MODE){
  TXCP_ECU_ACCESS_MODE_ECU_ACCESS_NOT_ALLOWED = 0,
  TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY = 1,
  TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITH_XCP_ONLY = 2,
  TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_DONT_CARE = 3
};

/* XCP read access of an XCP PAGE. */
VARNEL_ENUM(TXCP_READ_ACCESS_MODE){
  TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_NOT_ALLOWED = 0,
  TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY = 1,
  TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY = 2,
  TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_DONT_CARE = 3
};

/* XCP write access of an XCP PAGE. */
VARNEL_ENUM(TXCP_WRITE_ACCESS_MODE){
  TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_NOT_ALLOWED = 0,
  TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY = 1,
  TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY = 2,
  TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_DONT_CARE = 3
};

#undef VARNEL_ENUM

/* The converter pairs, one per type above. */
VARNEL_API const char* TA2LDatatype2String(int32_t value);
VARNEL_API int32_t TA2LDatatype2Enum(const char* text);
VARNEL_API const char* TA2LByteOrder2String(int32_t value);
VARNEL_API int32_t TA2LByteOrder2Enum(const char* text);
VARNEL_API const char* TA2LAddrType2String(int32_t value);
VARNEL_API int32_t TA2LAddrType2Enum(const char* text);
VARNEL_API const char* TA2LAxisType2String(int32_t value);
VARNEL_API int32_t TA2LAxisType2Enum(const char* text);
VARNEL_API const char* TA2LCalibrationAccess2String(int32_t value);
VARNEL_API int32_t TA2LCalibrationAccess2Enum(const char* text);
VARNEL_API const char* TA2LCharacType2String(int32_t value);
VARNEL_API int32_t TA2LCharacType2Enum(const char* text);
VARNEL_API const char* TA2LCharacEncoding2String(int32_t value);
VARNEL_API int32_t TA2LCharacEncoding2Enum(const char* text);
VARNEL_API const char* TA2LConvType2String(int32_t value);
VARNEL_API int32_t TA2LConvType2Enum(const char* text);
VARNEL_API const char* TA2LDepositMode2String(int32_t value);
VARNEL_API int32_t TA2LDepositMode2Enum(const char* text);
VARNEL_API const char* TA2LIndexMode2String(int32_t value);
VARNEL_API int32_t TA2LIndexMode2Enum(const char* text);
VARNEL_API const char* TA2LIndexOrder2String(int32_t value);
VARNEL_API int32_t TA2LIndexOrder2Enum(const char* text);
VARNEL_API const char* TA2LMSegPrgType2String(int32_t value);
VARNEL_API int32_t TA2LMSegPrgType2Enum(const char* text);
VARNEL_API const char* TA2LMSegMemType2String(int32_t value);
VARNEL_API int32_t TA2LMSegMemType2Enum(const char* text);
VARNEL_API const char* TA2LMSegAttribute2String(int32_t value);
VARNEL_API int32_t TA2LMSegAttribute2Enum(const char* text);
VARNEL_API const char* TA2LPrgType2String(int32_t value);
VARNEL_API int32_t TA2LPrgType2Enum(const char* text);
VARNEL_API const char* TA2LSizeType2String(int32_t value);
VARNEL_API int32_t TA2LSizeType2Enum(const char* text);
VARNEL_API const char* TA2LUnitType2String(int32_t value);
VARNEL_API int32_t TA2LUnitType2Enum(const char* text);
VARNEL_API const char* TA2LSyncEdgeCCP2String(int32_t value);
VARNEL_API int32_t TA2LSyncEdgeCCP2Enum(const char* text);
VARNEL_API const char* TA2LSyncEdgeXCPonCAN2String(int32_t value);
VARNEL_API int32_t TA2LSyncEdgeXCPonCAN2Enum(const char* text);
VARNEL_API const char* TXCPonCANSampleRate2String(int32_t value);
VARNEL_API int32_t TXCPonCANSampleRate2Enum(const char* text);
VARNEL_API const char* TA2LTransceiverDelayCompensation2String(int32_t value);
VARNEL_API int32_t TA2LTransceiverDelayCompensation2Enum(const char* text);
VARNEL_API const char* TA2LPacketAlignment2String(int32_t value);
VARNEL_API int32_t TA2LPacketAlignment2Enum(const char* text);
VARNEL_API const char* TA2LConsistency2String(int32_t value);
VARNEL_API int32_t TA2LConsistency2Enum(const char* text);
VARNEL_API const char* TXCP_CHECKSUM_ENUM2String(int32_t value);
VARNEL_API int32_t TXCP_CHECKSUM_ENUM2Enum(const char* text);
VARNEL_API const char* TXCP_ECU_ACCESS_MODE2String(int32_t value);
VARNEL_API int32_t TXCP_ECU_ACCESS_MODE2Enum(const char* text);
VARNEL_API const char* TXCP_READ_ACCESS_MODE2String(int32_t value);
VARNEL_API int32_t TXCP_READ_ACCESS_MODE2Enum(const char* text);
VARNEL_API const char* TXCP_WRITE_ACCESS_MODE2String(int32_t value);
VARNEL_API int32_t TXCP_WRITE_ACCESS_MODE2Enum(const char* text);

#endif /* VARNEL_ENUMS_H */
