/* varnel public interface: measurement and calibration objects.
 *
 * The objects over a module's calibration blocks: measurements,
 * characteristics, axis points and axis descriptions, record layouts,
 * conversion methods and their tables, groups and functions, the module
 * parameters with their memory segments, memory layouts and calibration
 * methods, and the variant-coding view of a characteristic or axis-points
 * object. A host obtains them from the module (IfcA2L_ECU) or from each other.
 *
 * Conventions shared by every interface here:
 *  - Texts are const char* into storage the host never frees: node texts live
 *    as long as the database, keyword texts are static. Quoted A2L strings are
 *    handed out without their quotes. A text getter returns null when its item
 *    is missing.
 *  - Value accessors return a result code (A2L_OK, or A2L_E_ABSENT when the
 *    item is missing or does not convert) and write through their out-pointers
 *    after presetting them.
 *  - Enumeration accessors hand out the value and a keyword text; a value that
 *    cannot be read comes back as -1 with the keyword "Unknown".
 *  - Flags return 1 or 0, counts an unsigned 32-bit number (0 when the list is
 *    missing).
 *  - Every operation that returns another interface creates a new object with
 *    reference count 1 that the caller releases; null when it does not exist.
 *    Objects must be released before the module they came from.
 *
 * This header compiles as plain C++11; the records also compile as C. */
#ifndef VARNEL_CALIBRATION_H
#define VARNEL_CALIBRATION_H

#include "base.h"
#include "enums.h"

/* ---------------------------------------------------------------------------
 * Records. Field order is the order in memory. Keyword pointers point to the
 * static keyword texts of the enumeration converters, never into the file.
 * Most records carry `ValidMask`: one bit per field that was read; the accessor
 * that fills a record succeeds only when all of its bits are set. */

/* FNC_VALUES of a record layout. ValidMask: bit 0 position, bit 1 data type,
 * bit 2 index mode, bit 3 addressing. */
typedef struct TA2LRecFncValues {
  uint16_t Position;             /* preset 0 */
  TA2LDatatype Datatype;         /* preset -1 */
  const char* DatatypeKeyword;   /* preset null */
  TA2LIndexMode IndexMode;       /* preset -1 */
  const char* IndexModeKeyword;  /* preset null */
  TA2LAddrType Addressing;       /* preset -1 */
  const char* AddressingKeyword; /* preset null */
  uint32_t ValidMask;
} TA2LRecFncValues;

/* AXIS_PTS_x of a record layout. ValidMask: bit 0 position, bit 1 data type,
 * bit 2 index order, bit 3 addressing. */
typedef struct TA2LRecAxisPts {
  uint16_t Position;
  TA2LDatatype Datatype;
  const char* DatatypeKeyword;
  TA2LIndexOrder IndexOrder;
  const char* IndexOrderKeyword;
  TA2LAddrType Addressing;
  const char* AddressingKeyword;
  uint32_t ValidMask;
} TA2LRecAxisPts;

/* AXIS_RESCALE_x of a record layout. ValidMask: bit 0 position, bit 1 data type,
 * bit 2 maximum number of rescale pairs, bit 3 index order, bit 4 addressing. */
typedef struct TA2LRecAxisRescale {
  uint16_t Position;
  TA2LDatatype Datatype;
  const char* DatatypeKeyword;
  uint16_t MaxRescalePairs;
  TA2LIndexOrder IndexOrder;
  const char* IndexOrderKeyword;
  TA2LAddrType Addressing;
  const char* AddressingKeyword;
  uint32_t ValidMask;
} TA2LRecAxisRescale;

/* FIX_NO_AXIS_PTS_x of a record layout. ValidMask: bit 0 number. */
typedef struct TA2LRecFixNoAxisPts {
  uint16_t Number;
  uint32_t ValidMask;
} TA2LRecFixNoAxisPts;

/* A record-layout element with a position and a data type: NO_AXIS_PTS_x,
 * SRC_ADDR_x, RIP_ADDR_x, NO_RESCALE_x, SHIFT_OP_x, OFFSET_x, DIST_OP_x,
 * IDENTIFICATION, RESERVED. ValidMask: bit 0 position, bit 1 data type. */
typedef struct TA2LRecElement {
  uint16_t Position;
  TA2LDatatype Datatype;
  const char* DatatypeKeyword;
  uint32_t ValidMask;
} TA2LRecElement;

/* FIX_AXIS_PAR: offset, shift and number of axis points. ValidMask: bit 0
 * offset, bit 1 shift, bit 2 number of axis points. */
typedef struct TA2LFixAxisPar {
  double Offset;
  int32_t Shift;
  uint32_t NumberOfAxisPoints;
  uint32_t ValidMask;
} TA2LFixAxisPar;

/* FIX_AXIS_PAR_DIST: offset, distance and number of axis points. ValidMask:
 * bit 0 offset, bit 1 distance, bit 2 number of axis points. */
typedef struct TA2LFixAxisParDist {
  double Offset;
  double Distance;
  uint32_t NumberOfAxisPoints;
  uint32_t ValidMask;
} TA2LFixAxisParDist;

/* Coefficients of the rational conversion function
 *   internal = (a*x*x + b*x + c) / (d*x*x + e*x + f),  x the physical value.
 * The identity is a 0, b 1, c 0, d 0, e 0, f 1. */
typedef struct TA2LCoeffs {
  double a;
  double b;
  double c;
  double d;
  double e;
  double f;
} TA2LCoeffs;

/* One address mapping of a memory segment. ValidMask: bit 0 source, bit 1
 * destination, bit 2 length. */
typedef struct TA2LAddrMapping {
  uint32_t SourceAddress;
  uint32_t DestinationAddress;
  uint32_t Length;
  uint32_t ValidMask;
} TA2LAddrMapping;

#ifdef __cplusplus

class IfcA2L_ObjectEnumerator2;
class IfcA2L_SEGMENT; /* XCP SEGMENT of a memory segment (varnel/xcp.h) */

class IfcA2L_MEASUREMENT;
class IfcA2L_CHARACTERISTIC;
class IfcA2L_AXIS_PTS;
class IfcA2L_AXIS_DESCR;
class IfcA2L_RECORD_LAYOUT;
class IfcA2L_COMPU_METHOD;
class IfcA2L_COMPU_TAB;
class IfcA2L_COMPU_VTAB;
class IfcA2L_COMPU_VTAB_RANGE;
class IfcA2L_GROUP;
class IfcA2L_FUNCTION;
class IfcA2L_MOD_PAR;
class IfcA2L_MEMORY_SEGMENT;
class IfcA2L_MEMORY_LAYOUT;
class IfcA2L_CALIBRATION_METHOD;
class IfcA2L_VAR_CRITERION_OBJECT_LIST;

/* Variant-coding view of one characteristic or axis-points object
 * ("IA2L_VAR_CRITERION_OBJECT_LIST"): the criterion variables, the selection
 * of one value per criterion by its raw value, and the address of the
 * selected combination. */
class IfcA2L_VAR_CRITERION_OBJECT_LIST : public IfcA2L_Base {
 public:
  /* The object holding the criterion's current value (an IfcA2L_CHARACTERISTIC
   * or an IfcA2L_MEASUREMENT), with a new reference; null past the end. */
  virtual IfcA2L_Base* GetCriterionObject(uint32_t index) = 0;        // slot 4
  virtual uint32_t GetCriterionCount() = 0;                           // slot 5
  /* Selects the criterion value whose conversion-table raw value equals
   * rawValue, both compared as (value + 0.5) truncated toward zero (so -1.2
   * and -0.7 both count as 0); no match: unchanged. */
  virtual void SetCriterionValue(uint32_t index, double rawValue) = 0;  // slot 6
  /* A2L_E_ABSENT until every criterion is set; A2L_E_FORBIDDEN_VARIANT for a
   * combination of VAR_FORBIDDEN_COMB. */
  virtual int32_t GetAddress(uint32_t* address) = 0;                  // slot 7

 protected:
  ~IfcA2L_VAR_CRITERION_OBJECT_LIST() {}
};

/* MEASUREMENT ("IA2L_MEASUREMENT"), or one element NAME[i] of an array
 * measurement (which differs only in its address). */
class IfcA2L_MEASUREMENT : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                           // slot 4
  virtual const char* GetLongIdentifier() = 0;                                 // slot 5
  virtual int32_t GetDatatype(TA2LDatatype* value, const char** keyword) = 0;  // slot 6
  virtual IfcA2L_COMPU_METHOD* GetConversion() = 0;                            // slot 7
  virtual int32_t GetResolution(uint32_t* resolution) = 0;                     // slot 8
  virtual int32_t GetAccuracy(double* accuracy) = 0;                           // slot 9
  virtual int32_t GetLimits(double* lower, double* upper) = 0;                 // slot 10
  /* BYTE_ORDER as written, else MOD_COMMON's, else MSB_LAST for 1-byte types. */
  virtual int32_t GetByteOrder(TA2LByteOrder* value, const char** keyword) = 0;  // slot 11
  virtual int32_t GetEcuAddress(uint32_t* address) = 0;                        // slot 12
  virtual int32_t GetEcuAddressExtension(int16_t* extension) = 0;              // slot 13
  virtual int32_t GetKpBlobSize(uint32_t* size) = 0;                           // slot 14
  virtual int32_t IsReadOnly() = 0;                                            // slot 15
  virtual int32_t IsVirtual() = 0;                                             // slot 16
  virtual uint32_t GetVirtualCount() = 0;                                      // slot 17
  virtual IfcA2L_MEASUREMENT* GetVirtualMeasurement(uint32_t index) = 0;       // slot 18
  virtual int32_t GetBitMask(int32_t* mask) = 0;                               // slot 19
  virtual int32_t GetMatrixDim(uint32_t* x, uint32_t* y, uint32_t* z) = 0;     // slot 20
  virtual int32_t GetArraySize(uint16_t* size) = 0;                            // slot 21

 protected:
  ~IfcA2L_MEASUREMENT() {}
};

/* CHARACTERISTIC ("IA2L_CHARACTERISTIC"). */
class IfcA2L_CHARACTERISTIC : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetType(TA2LCharacType* value, const char** keyword) = 0;      // slot 6
  virtual int32_t GetAddress(uint32_t* address) = 0;                             // slot 7
  virtual int32_t GetEcuAddressExtension(int16_t* extension) = 0;                // slot 8
  virtual IfcA2L_RECORD_LAYOUT* GetRecordLayout() = 0;                           // slot 9
  virtual int32_t GetMaxDiff(double* maxDiff) = 0;                               // slot 10
  virtual IfcA2L_COMPU_METHOD* GetConversion() = 0;                              // slot 11
  virtual int32_t GetLimits(double* lower, double* upper) = 0;                   // slot 12
  virtual int32_t GetExtendedLimits(double* lower, double* upper) = 0;           // slot 13
  /* Preset -1 (all bits), kept when there is no BIT_MASK. */
  virtual int32_t GetBitMask(int32_t* mask) = 0;                                 // slot 14
  virtual const char* GetFormat() = 0;                                           // slot 15
  virtual int32_t GetDpBlobSize(uint32_t* size) = 0;                             // slot 16
  virtual int32_t GetNumber(uint16_t* number) = 0;                               // slot 17
  virtual int32_t GetByteOrder(TA2LByteOrder* value, const char** keyword) = 0;  // slot 18
  virtual int32_t GetEncoding(TA2LCharacEncoding* value, const char** keyword) = 0;  // slot 19
  /* Always A2L_OK: CALIBRATION_ACCESS, else NO_CALIBRATION with READ_ONLY,
   * else CALIBRATION. */
  virtual int32_t GetCalibrationAccess(TA2LCalibrationAccess* value, const char** keyword) = 0;  // slot 20
  /* letter: 'X'/'x', 'Y'/'y', 'Z'/'z', '4' or '5', the AXIS_DESCR blocks in
   * file order. */
  virtual IfcA2L_AXIS_DESCR* GetAxisDescr(int32_t letter) = 0;                   // slot 21
  virtual int32_t IsVirtualCharacteristic() = 0;                                 // slot 22
  virtual const char* GetVirtualCharacteristicFormula() = 0;                     // slot 23
  virtual uint32_t GetVirtualCharacteristicCount() = 0;                          // slot 24
  virtual IfcA2L_CHARACTERISTIC* GetVirtualCharacteristic(uint32_t index) = 0;   // slot 25
  virtual const char* GetDependentCharacteristicFormula() = 0;                   // slot 26
  virtual int32_t IsDependentCharacteristic() = 0;                               // slot 27
  virtual uint32_t GetDependentCharacteristicCount() = 0;                        // slot 28
  virtual IfcA2L_CHARACTERISTIC* GetDependentCharacteristic(uint32_t index) = 0;  // slot 29
  virtual int32_t GetMatrixDim(uint32_t* x, uint32_t* y, uint32_t* z) = 0;       // slot 30
  virtual IfcA2L_VAR_CRITERION_OBJECT_LIST* GetVarCriterionList() = 0;           // slot 31

 protected:
  ~IfcA2L_CHARACTERISTIC() {}
};

/* AXIS_PTS ("IA2L_AXIS_PTS"). */
class IfcA2L_AXIS_PTS : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetAddress(uint32_t* address) = 0;                             // slot 6
  virtual int32_t GetEcuAddressExtension(int16_t* extension) = 0;                // slot 7
  virtual IfcA2L_RECORD_LAYOUT* GetRecordLayout() = 0;                           // slot 8
  virtual int32_t GetMaxDiff(double* maxDiff) = 0;                               // slot 9
  virtual IfcA2L_COMPU_METHOD* GetConversion() = 0;                              // slot 10
  virtual int32_t GetMaxAxisPoints(uint16_t* count) = 0;                         // slot 11
  virtual int32_t GetLimits(double* lower, double* upper) = 0;                   // slot 12
  virtual int32_t GetExtendedLimits(double* lower, double* upper) = 0;           // slot 13
  virtual int32_t GetDpBlobSize(uint32_t* size) = 0;                             // slot 14
  virtual int32_t GetByteOrder(TA2LByteOrder* value, const char** keyword) = 0;  // slot 15
  virtual int32_t GetDeposit(TA2LDepositMode* value, const char** keyword) = 0;  // slot 16
  virtual int32_t GetCalibrationAccess(TA2LCalibrationAccess* value, const char** keyword) = 0;  // slot 17
  virtual IfcA2L_VAR_CRITERION_OBJECT_LIST* GetVarCriterionList() = 0;           // slot 18

 protected:
  ~IfcA2L_AXIS_PTS() {}
};

/* AXIS_DESCR of a characteristic ("IA2L_AXIS_DESCR"). */
class IfcA2L_AXIS_DESCR : public IfcA2L_Base {
 public:
  /* 'X', 'Y', 'Z', '4' or '5'. */
  virtual int32_t GetAxisLetter() = 0;                                           // slot 4
  virtual int32_t GetAttribute(TA2LAxisType* value, const char** keyword) = 0;   // slot 5
  virtual IfcA2L_MEASUREMENT* GetInputQuantity() = 0;                            // slot 6
  virtual IfcA2L_COMPU_METHOD* GetConversion() = 0;                              // slot 7
  virtual IfcA2L_AXIS_PTS* GetAxisPtsRef() = 0;                                  // slot 8
  /* The record layout of the characteristic holding the axis. */
  virtual IfcA2L_RECORD_LAYOUT* GetRecordLayout() = 0;                           // slot 9
  virtual int32_t GetMaxAxisPoints(uint16_t* count) = 0;                         // slot 10
  virtual int32_t GetLimits(double* lower, double* upper) = 0;                   // slot 11
  virtual int32_t GetExtendedLimits(double* lower, double* upper) = 0;           // slot 12
  virtual int32_t GetByteOrder(TA2LByteOrder* value, const char** keyword) = 0;  // slot 13
  virtual int32_t GetDeposit(TA2LDepositMode* value, const char** keyword) = 0;  // slot 14
  virtual int32_t GetCalibrationAccess(TA2LCalibrationAccess* value, const char** keyword) = 0;  // slot 15
  virtual int32_t GetFixAxisPar(TA2LFixAxisPar* record) = 0;                     // slot 16
  virtual int32_t GetFixAxisParDist(TA2LFixAxisParDist* record) = 0;             // slot 17
  /* Reads the first count values of FIX_AXIS_PAR_LIST; A2L_E_INVALID_ARGUMENT
   * for a null array or a count below 1. */
  virtual int32_t GetFixAxisParList(double* values, int16_t count) = 0;          // slot 18

 protected:
  ~IfcA2L_AXIS_DESCR() {}
};

/* RECORD_LAYOUT ("IA2L_RECORD_LAYOUT"). The letter arguments select the axis
 * of a keyword family: 'X', 'Y', 'Z', '4' or '5' (upper-cased, except for
 * GetAxisRescale). Every record accessor returns A2L_OK when all bits of the
 * record are valid, else A2L_E_ABSENT with presets for what was not read. */
class IfcA2L_RECORD_LAYOUT : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual int32_t GetFncValues(TA2LRecFncValues* record) = 0;                    // slot 5
  virtual int32_t GetAxisPts(int32_t letter, TA2LRecAxisPts* record) = 0;        // slot 6
  virtual int32_t GetNoAxisPts(int32_t letter, TA2LRecElement* record) = 0;      // slot 7
  virtual int32_t GetFixNoAxisPts(int32_t letter, TA2LRecFixNoAxisPts* record) = 0;  // slot 8
  virtual int32_t GetSrcAddr(int32_t letter, TA2LRecElement* record) = 0;        // slot 9
  virtual int32_t GetRipAddr(int32_t letter, TA2LRecElement* record) = 0;        // slot 10
  virtual int32_t GetAxisRescale(int32_t letter, TA2LRecAxisRescale* record) = 0;  // slot 11
  virtual int32_t GetNoRescale(int32_t letter, TA2LRecElement* record) = 0;      // slot 12
  virtual int32_t GetShiftOp(int32_t letter, TA2LRecElement* record) = 0;        // slot 13
  virtual int32_t GetOffset(int32_t letter, TA2LRecElement* record) = 0;         // slot 14
  virtual int32_t GetDistOp(int32_t letter, TA2LRecElement* record) = 0;         // slot 15
  virtual int32_t GetIdentification(TA2LRecElement* record) = 0;                 // slot 16
  virtual uint32_t GetReservedCount() = 0;                                       // slot 17
  virtual int32_t GetReserved(uint32_t index, TA2LRecElement* record) = 0;       // slot 18
  /* ALIGNMENT_x for the data type, else the module's; A2L_E_INVALID_ARGUMENT
   * for a data type outside 0 to 9. */
  virtual int32_t GetAlignment(int32_t datatype, uint16_t* alignment) = 0;       // slot 19

 protected:
  ~IfcA2L_RECORD_LAYOUT() {}
};

/* COMPU_METHOD ("IA2L_COMPU_METHOD"), or the identity method that the module
 * hands out for NO_COMPU_METHOD. LINEAR and IDENTICAL methods are reported as
 * RAT_FUNC with the equivalent coefficients. */
class IfcA2L_COMPU_METHOD : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetConversionType(TA2LConvType* value, const char** keyword) = 0;  // slot 6
  virtual int32_t GetCoeffs(TA2LCoeffs* coeffs) = 0;                             // slot 7
  virtual const char* GetFormula() = 0;                                          // slot 8
  virtual const char* GetFormulaInv() = 0;                                       // slot 9
  virtual const char* GetUnit() = 0;                                             // slot 10
  virtual IfcA2L_COMPU_TAB* GetCompuTab() = 0;                                   // slot 11
  virtual IfcA2L_COMPU_VTAB* GetCompuVtab() = 0;                                 // slot 12
  virtual IfcA2L_COMPU_VTAB_RANGE* GetCompuVtabRange() = 0;                      // slot 13

 protected:
  ~IfcA2L_COMPU_METHOD() {}
};

/* COMPU_TAB ("IA2L_COMPU_TAB"). */
class IfcA2L_COMPU_TAB : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetConversionType(TA2LConvType* value, const char** keyword) = 0;  // slot 6
  virtual int32_t GetNumberValuePairs(int16_t* count) = 0;                       // slot 7
  /* Both arrays hold at least GetNumberValuePairs entries. */
  virtual int32_t GetValuePairs(double* inValues, double* outValues) = 0;        // slot 8
  virtual const char* GetDefaultValue() = 0;                                     // slot 9

 protected:
  ~IfcA2L_COMPU_TAB() {}
};

/* COMPU_VTAB ("IA2L_COMPU_VTAB"). */
class IfcA2L_COMPU_VTAB : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetConversionType(TA2LConvType* value, const char** keyword) = 0;  // slot 6
  virtual int32_t GetNumberValuePairs(int16_t* count) = 0;                       // slot 7
  /* Both arrays hold at least GetNumberValuePairs entries. */
  virtual int32_t GetValuePairs(double* inValues, const char** texts) = 0;       // slot 8
  virtual const char* GetDefaultValue() = 0;                                     // slot 9

 protected:
  ~IfcA2L_COMPU_VTAB() {}
};

/* COMPU_VTAB_RANGE ("IA2L_COMPU_VTAB_RANGE"). */
class IfcA2L_COMPU_VTAB_RANGE : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetNumberValueTriples(int16_t* count) = 0;                     // slot 6
  /* Every array holds at least GetNumberValueTriples entries. A flag entry is 1
   * when the bound was written without a decimal separator. The two flag
   * arrays may be null; they are then not written. */
  virtual int32_t GetValueTriples(double* lower, double* upper, uint8_t* lowerIsInteger, uint8_t* upperIsInteger,
                                  const char** texts) = 0;                       // slot 7
  virtual const char* GetDefaultValue() = 0;                                     // slot 8

 protected:
  ~IfcA2L_COMPU_VTAB_RANGE() {}
};

/* GROUP ("IA2L_GROUP"). Indexes are signed; a negative or too large index
 * gives null. */
class IfcA2L_GROUP : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t IsRoot() = 0;                                                  // slot 6
  virtual uint32_t GetRefCharacteristicCount() = 0;                              // slot 7
  virtual const char* GetRefCharacteristicName(int32_t index) = 0;               // slot 8
  virtual IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t index) = 0;        // slot 9
  virtual IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t index) = 0;                     // slot 10
  virtual uint32_t GetRefMeasurementCount() = 0;                                 // slot 11
  virtual const char* GetRefMeasurementName(int32_t index) = 0;                  // slot 12
  virtual IfcA2L_MEASUREMENT* GetRefMeasurement(int32_t index) = 0;              // slot 13
  virtual uint32_t GetSubGroupCount() = 0;                                       // slot 14
  virtual const char* GetSubGroupName(int32_t index) = 0;                        // slot 15
  virtual IfcA2L_GROUP* GetSubGroup(int32_t index) = 0;                          // slot 16
  virtual uint32_t GetFunctionListCount() = 0;                                   // slot 17
  virtual const char* GetFunctionListName(int32_t index) = 0;                    // slot 18
  virtual IfcA2L_FUNCTION* GetFunctionListFunction(int32_t index) = 0;           // slot 19

 protected:
  ~IfcA2L_GROUP() {}
};

/* FUNCTION ("IA2L_FUNCTION"). Indexes as for IfcA2L_GROUP. */
class IfcA2L_FUNCTION : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual const char* GetFunctionVersion() = 0;                                  // slot 6
  virtual uint32_t GetDefCharacteristicCount() = 0;                              // slot 7
  virtual const char* GetDefCharacteristicName(int32_t index) = 0;               // slot 8
  virtual IfcA2L_CHARACTERISTIC* GetDefCharacteristic(int32_t index) = 0;        // slot 9
  virtual IfcA2L_AXIS_PTS* GetDefAxisPts(int32_t index) = 0;                     // slot 10
  virtual uint32_t GetInMeasurementCount() = 0;                                  // slot 11
  virtual const char* GetInMeasurementName(int32_t index) = 0;                   // slot 12
  virtual IfcA2L_MEASUREMENT* GetInMeasurement(int32_t index) = 0;               // slot 13
  virtual uint32_t GetLocMeasurementCount() = 0;                                 // slot 14
  virtual const char* GetLocMeasurementName(int32_t index) = 0;                  // slot 15
  virtual IfcA2L_MEASUREMENT* GetLocMeasurement(int32_t index) = 0;              // slot 16
  virtual uint32_t GetOutMeasurementCount() = 0;                                 // slot 17
  virtual const char* GetOutMeasurementName(int32_t index) = 0;                  // slot 18
  virtual IfcA2L_MEASUREMENT* GetOutMeasurement(int32_t index) = 0;              // slot 19
  virtual uint32_t GetRefCharacteristicCount() = 0;                              // slot 20
  virtual const char* GetRefCharacteristicName(int32_t index) = 0;               // slot 21
  virtual IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t index) = 0;        // slot 22
  virtual IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t index) = 0;                     // slot 23
  virtual uint32_t GetSubFunctionCount() = 0;                                    // slot 24
  virtual const char* GetSubFunctionName(int32_t index) = 0;                     // slot 25
  virtual IfcA2L_FUNCTION* GetSubFunction(int32_t index) = 0;                    // slot 26

 protected:
  ~IfcA2L_FUNCTION() {}
};

/* MOD_PAR ("IA2L_MOD_PAR"). The text parameters (slots 5 to 13) are handed
 * out only when the file writes them as quoted strings. */
class IfcA2L_MOD_PAR : public IfcA2L_Base {
 public:
  virtual const char* GetComment() = 0;                                          // slot 4
  virtual const char* GetVersion() = 0;                                          // slot 5
  virtual const char* GetSupplier() = 0;                                         // slot 6
  virtual const char* GetCustomer() = 0;                                         // slot 7
  virtual const char* GetCustomerNo() = 0;                                       // slot 8
  virtual const char* GetUser() = 0;                                             // slot 9
  virtual const char* GetPhoneNo() = 0;                                          // slot 10
  virtual const char* GetEcu() = 0;                                              // slot 11
  virtual const char* GetCpuType() = 0;                                          // slot 12
  virtual const char* GetEpk() = 0;                                              // slot 13
  virtual uint32_t GetAddrEpkCount() = 0;                                        // slot 14
  /* The output is written only on success. */
  virtual int32_t GetAddrEpk(uint32_t index, uint32_t* address) = 0;             // slot 15
  virtual int32_t GetNoOfInterfaces(uint16_t* count) = 0;                        // slot 16
  virtual int32_t GetEcuCalibrationOffset(int32_t* offset) = 0;                  // slot 17
  /* Names (item 0) of the MOD_PAR sub-blocks with that keyword, file order. */
  virtual IfcA2L_ObjectEnumerator2* GetNameEnumerator(const char* blockKeyword) = 0;  // slot 18
  virtual uint32_t GetMemorySegmentCount() = 0;                                  // slot 19
  virtual IfcA2L_MEMORY_SEGMENT* GetMemorySegment(uint32_t index) = 0;           // slot 20
  virtual uint32_t GetMemoryLayoutCount() = 0;                                   // slot 21
  virtual IfcA2L_MEMORY_LAYOUT* GetMemoryLayout(uint32_t index) = 0;             // slot 22
  /* The first CALIBRATION_METHOD whose method name equals name; null for null. */
  virtual IfcA2L_CALIBRATION_METHOD* GetCalibrationMethod(const char* name) = 0;  // slot 23

 protected:
  ~IfcA2L_MOD_PAR() {}
};

/* MEMORY_SEGMENT of the module parameters ("IA2L_MEMORY_SEGMENT"). The
 * address mappings come from its IF_DATA ASAP1B_CCP or XCP description, as
 * the protocol selected on the module (IfcA2L_ECU::SetProtocol) says. */
class IfcA2L_MEMORY_SEGMENT : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                             // slot 4
  virtual const char* GetLongIdentifier() = 0;                                   // slot 5
  virtual int32_t GetPrgType(TA2LMSegPrgType* value, const char** keyword) = 0;  // slot 6
  virtual int32_t GetMemoryType(TA2LMSegMemType* value, const char** keyword) = 0;  // slot 7
  virtual int32_t GetAttribute(TA2LMSegAttribute* value, const char** keyword) = 0;  // slot 8
  /* Written only on success. */
  virtual int32_t GetAddress(uint32_t* address) = 0;                             // slot 9
  virtual int32_t GetSize(uint32_t* size) = 0;                                   // slot 10
  /* Five offsets; preset 0. */
  virtual int32_t GetOffsets(int32_t offsets[5]) = 0;                            // slot 11
  /* SEGMENT of IF_DATA XCPplus, else of IF_DATA XCP. */
  virtual IfcA2L_SEGMENT* GetSegment() = 0;                                      // slot 12
  virtual uint32_t GetAddressMappingCount() = 0;                                 // slot 13
  virtual int32_t GetAddressMapping(uint32_t index, TA2LAddrMapping* mapping) = 0;  // slot 14

 protected:
  ~IfcA2L_MEMORY_SEGMENT() {}
};

/* MEMORY_LAYOUT of the module parameters ("IA2L_MEMORY_LAYOUT"). */
class IfcA2L_MEMORY_LAYOUT : public IfcA2L_Base {
 public:
  virtual int32_t GetPrgType(TA2LPrgType* value, const char** keyword) = 0;      // slot 4
  /* Written only on success. */
  virtual int32_t GetAddress(uint32_t* address) = 0;                             // slot 5
  virtual int32_t GetSize(uint32_t* size) = 0;                                   // slot 6
  /* Five offsets; preset 0. */
  virtual int32_t GetOffsets(int32_t offsets[5]) = 0;                            // slot 7

 protected:
  ~IfcA2L_MEMORY_LAYOUT() {}
};

/* CALIBRATION_METHOD of the module parameters ("IA2L_CALIBRATION_METHOD"). */
class IfcA2L_CALIBRATION_METHOD : public IfcA2L_Base {
 public:
  virtual const char* GetMethod() = 0;                                           // slot 4
  virtual int32_t GetVersion(uint32_t* version) = 0;                             // slot 5
  /* Reserved: always A2L_OK. */
  virtual int32_t Reserved1() = 0;                                               // slot 6
  /* Reserved: always A2L_E_ABSENT. */
  virtual int32_t Reserved2() = 0;                                               // slot 7

 protected:
  ~IfcA2L_CALIBRATION_METHOD() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_CALIBRATION_H */
