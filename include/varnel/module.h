/* varnel public interface: the module object and the name enumerators.
 *
 * A module object (IfcA2L_ECU) stands for one MODULE block of the loaded A2L
 * file. It hands out the objects of the module by name, enumerators of the
 * names of one kind of block, the module-wide settings of MOD_COMMON, the CCP
 * transport parameters of IF_DATA ASAP1B_CCP and the XCP protocol objects of
 * IF_DATA XCP / XCPplus. Every factory returns a new object with count 1 (or
 * null), owned by the caller, who releases it before the module.
 * This header compiles as plain C++11. */
#ifndef VARNEL_MODULE_H
#define VARNEL_MODULE_H

#include "base.h"
#include "enums.h"

#ifdef __cplusplus

/* Interfaces of the calibration and protocol objects handed out below. */
class IfcA2L_MEASUREMENT;
class IfcA2L_CHARACTERISTIC;
class IfcA2L_RECORD_LAYOUT;
class IfcA2L_GROUP;
class IfcA2L_FUNCTION;
class IfcA2L_COMPU_METHOD;
class IfcA2L_COMPU_TAB;
class IfcA2L_COMPU_VTAB;
class IfcA2L_COMPU_VTAB_RANGE;
class IfcA2L_AXIS_PTS;
class IfcA2L_MOD_PAR;
class IfcA2L_XCP_ON_SxI;
class IfcA2L_XCP_ON_CAN;
class IfcA2L_XCP_ON_TCP_IP;
class IfcA2L_XCP_ON_UDP_IP;
class IfcA2L_PROTOCOL_LAYER;
class IfcA2L_DAQ;
class IfcA2L_PAG;
class IfcA2L_PGM;
class IfcA2L_RASTER;
class IfcA2L_SOURCE;

/* Names of one kind of object, one at a time ("IA2L_ObjectEnumerator2").
 * Names stay valid while the database lives. */
class IfcA2L_ObjectEnumerator2 : public IfcA2L_Base {
 public:
  virtual uint32_t GetCount() = 0;          // slot 4: names handed out after a reset
  virtual uint32_t GetMaxNameLength() = 0;  // slot 5: longest name plus terminator, at least 1
  virtual int32_t Next(const char** name) = 0;  // slot 6: 1 and the next name; 0 and null at the end
  virtual void Reset() = 0;                 // slot 7: start again at the first name

 protected:
  ~IfcA2L_ObjectEnumerator2() {}
};

/* DefinedPageInfo::presentItems bits. */
enum {
  A2L_DEFINED_PAGE_NUMBER = 0x01,
  A2L_DEFINED_PAGE_NAME = 0x02,
  A2L_DEFINED_PAGE_ADDRESS_EXTENSION = 0x04,
  A2L_DEFINED_PAGE_ADDRESS = 0x08,
  A2L_DEFINED_PAGE_LENGTH = 0x10,
  A2L_DEFINED_PAGE_ALL = 0x1F
};

/* DefinedPageInfo::memoryAttributes bits. */
enum {
  A2L_PAGE_RAM = 0x001,
  A2L_PAGE_ROM = 0x002,
  A2L_PAGE_FLASH = 0x004,
  A2L_PAGE_EEPROM = 0x008,
  A2L_PAGE_RAM_INIT_BY_ECU = 0x010,
  A2L_PAGE_RAM_INIT_BY_TOOL = 0x020,
  A2L_PAGE_AUTO_FLASH_BACK = 0x040,
  A2L_PAGE_FLASH_BACK = 0x080,
  A2L_PAGE_DEFAULT = 0x100
};

/* One DEFINED_PAGES block of the CCP TP_BLOB (IfcA2L_ECU::GetDefinedPage). */
struct DefinedPageInfo {
  int16_t pageNumber;        /* item 0 */
  const char* name;          /* item 1, null when absent */
  int16_t addressExtension;  /* item 2 */
  uint32_t address;          /* item 3 */
  uint32_t length;           /* item 4 */
  uint32_t memoryAttributes; /* A2L_PAGE_* bits */
  uint32_t presentItems;     /* A2L_DEFINED_PAGE_* bits of the fields read */
};

/* One MODULE block ("IA2L_ECU"). */
class IfcA2L_ECU : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                              // slot 4
  virtual const char* GetLongIdentifier() = 0;                                    // slot 5
  virtual IfcA2L_ObjectEnumerator2* CreateEnumerator(const char* keyword) = 0;    // slot 6
  virtual IfcA2L_MEASUREMENT* GetMeasurement(const char* name) = 0;               // slot 7
  virtual IfcA2L_CHARACTERISTIC* GetCharacteristic(const char* name) = 0;         // slot 8
  virtual IfcA2L_RECORD_LAYOUT* GetRecordLayout(const char* name) = 0;            // slot 9
  virtual IfcA2L_GROUP* GetGroup(const char* name) = 0;                           // slot 10
  virtual IfcA2L_FUNCTION* GetFunction(const char* name) = 0;                     // slot 11
  virtual IfcA2L_COMPU_METHOD* GetCompuMethod(const char* name) = 0;              // slot 12
  virtual IfcA2L_COMPU_TAB* GetCompuTab(const char* name) = 0;                    // slot 13
  virtual IfcA2L_COMPU_VTAB* GetCompuVtab(const char* name) = 0;                  // slot 14
  virtual IfcA2L_COMPU_VTAB_RANGE* GetCompuVtabRange(const char* name) = 0;       // slot 15
  virtual IfcA2L_AXIS_PTS* GetAxisPts(const char* name) = 0;                      // slot 16
  virtual IfcA2L_MOD_PAR* GetModPar() = 0;                                        // slot 17
  virtual IfcA2L_XCP_ON_SxI* GetXcpOnSxI() = 0;                                   // slot 18
  virtual IfcA2L_XCP_ON_CAN* GetXcpOnCan() = 0;                                   // slot 19
  virtual IfcA2L_XCP_ON_TCP_IP* GetXcpOnTcpIp() = 0;                              // slot 20
  virtual IfcA2L_XCP_ON_UDP_IP* GetXcpOnUdpIp() = 0;                              // slot 21
  virtual void* Reserved1() = 0;                                                  // slot 22
  virtual IfcA2L_PROTOCOL_LAYER* GetProtocolLayer() = 0;                          // slot 23
  virtual IfcA2L_DAQ* GetDaq() = 0;                                               // slot 24
  virtual IfcA2L_PAG* GetPag() = 0;                                               // slot 25
  virtual IfcA2L_PGM* GetPgm() = 0;                                               // slot 26
  virtual int32_t GetByteOrder(TA2LByteOrder* value, const char** text) = 0;      // slot 27
  virtual int32_t GetDeposit(TA2LDepositMode* value, const char** text) = 0;      // slot 28
  virtual const char* GetModCommonComment() = 0;                                  // slot 29
  virtual int32_t GetAlignment(uint32_t datatype, int16_t* alignment) = 0;        // slot 30
  virtual int32_t GetSeedKey(const char** calibration, const char** measurement,
                             const char** programming) = 0;                       // slot 31
  virtual int32_t GetChecksum(const char** text) = 0;                             // slot 32
  virtual int32_t GetCcpVersion(int32_t* major, int32_t* minor) = 0;              // slot 33
  virtual int32_t GetBaudrate(uint32_t* baudrate) = 0;                            // slot 34
  virtual int32_t GetSamplePoint(uint8_t* value) = 0;                             // slot 35
  virtual int32_t GetSampleRate(uint8_t* value) = 0;                              // slot 36
  virtual int32_t GetBtlCycles(uint8_t* value) = 0;                               // slot 37
  virtual int32_t GetSjw(uint8_t* value) = 0;                                     // slot 38
  virtual int32_t GetSyncEdge(TA2LSyncEdgeCCP* value, const char** text) = 0;     // slot 39
  virtual int32_t IsBytesOnly() = 0;                                              // slot 40
  virtual int32_t IsResumeSupported() = 0;                                        // slot 41
  virtual int32_t IsStoreSupported() = 0;                                         // slot 42
  virtual int32_t GetCanIds(uint32_t* cro, uint32_t* dto) = 0;                    // slot 43
  virtual int32_t GetStationAddress(int16_t* address) = 0;                        // slot 44
  virtual int32_t GetOptionalCommand(uint32_t occurrence, int16_t* command) = 0;  // slot 45
  virtual int32_t GetStationByteOrder(TA2LByteOrder* value, const char** text) = 0;  // slot 46
  virtual uint32_t GetRasterCount() = 0;                                          // slot 47
  virtual IfcA2L_RASTER* GetRaster(uint32_t index) = 0;                           // slot 48
  virtual uint32_t GetSourceCount() = 0;                                          // slot 49
  virtual IfcA2L_SOURCE* GetSource(uint32_t index) = 0;                           // slot 50
  virtual IfcA2L_SOURCE* GetSourceByDaqList(uint16_t daqListNumber) = 0;          // slot 51
  virtual uint32_t GetDefinedPagesCount() = 0;                                    // slot 52
  virtual int32_t GetDefinedPage(uint32_t index, DefinedPageInfo* info) = 0;      // slot 53
  virtual void SetProtocol(const char* protocol) = 0;                             // slot 54
  virtual const char* SetTransportLayerInstance(const char* instance) = 0;        // slot 55
  virtual const char* GetTransportLayerInstance() = 0;                            // slot 56

 protected:
  ~IfcA2L_ECU() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_MODULE_H */
