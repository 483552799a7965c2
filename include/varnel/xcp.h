/* varnel public interface: XCP protocol objects.
 *
 * The objects over the IF_DATA XCP / XCPplus blocks of a module: protocol
 * layer, data acquisition (DAQ, DAQ lists, events, ODTs, time stamps),
 * calibration paging (PAG, and per memory segment SEGMENT with its pages and
 * address mappings), flash programming (PGM and its sectors) and the
 * transport layers (CAN with CAN FD and DAQ-list CAN identifiers, TCP/IP,
 * UDP/IP, SxI).
 *
 * Conventions of every operation below: a result code (A2L_OK, or
 * A2L_E_ABSENT when the item is absent or unreadable) unless stated; flags
 * return 1 or 0; counts an unsigned 32-bit number; object operations a new
 * object with count 1 that the caller releases, or null. A record operation
 * fills its whole record, sets one ValidMask bit per field it could read and
 * succeeds only when every bit of the record is set. Texts point into the
 * database's tree or to constant keyword tables and are never freed by the
 * caller.
 *
 * The records compile as C11 as well; the interfaces are C++11. */
#ifndef VARNEL_XCP_H
#define VARNEL_XCP_H

#include "base.h"
#include "enums.h"

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

/* PROTOCOL_LAYER parameters. ValidMask: bits 0-6 T1-T7, 7 MaxCto, 8 MaxDto,
 * 9 ByteOrder, 10 AddressGranularity (0x7FF when complete). */
typedef struct TA2LProtocolLayerInfo {
  uint16_t T1;
  uint16_t T2;
  uint16_t T3;
  uint16_t T4;
  uint16_t T5;
  uint16_t T6;
  uint16_t T7;
  uint8_t MaxCto;                        /* at least 8 */
  uint16_t MaxDto;                       /* at least 8 */
  int32_t ByteOrder;                     /* 0 BYTE_ORDER_MSB_LAST, 1 BYTE_ORDER_MSB_FIRST */
  const char* ByteOrderKeyword;
  int32_t AddressGranularity;            /* granule size in bytes: 1, 2 or 4 */
  const char* AddressGranularityKeyword;
  uint32_t ValidMask;
} TA2LProtocolLayerInfo;

/* COMMUNICATION_MODE_SUPPORTED of a PROTOCOL_LAYER or PGM block. No mask. */
typedef struct TA2LCommModeInfo {
  int32_t Mode; /* 1 no mode given, 2 BLOCK, 3 INTERLEAVED */
  union {
    uint32_t Master;  /* BLOCK: 1 when MASTER is given */
    uint8_t QueueSize; /* INTERLEAVED: the queue size (first byte; the rest 0) */
  };
  uint32_t Slave; /* BLOCK: 1 when SLAVE is given */
  uint8_t MaxBs;  /* BLOCK with MASTER: first value after MASTER */
  uint8_t MinSt;  /* BLOCK with MASTER: second value after MASTER */
} TA2LCommModeInfo;

/* DAQ parameters. ValidMask bits: 0 ConfigType, 1 MaxDaq, 2 MaxEventChannel,
 * 3 MinDaq, 4 OptimisationType, 5 AddressExtension, 6 IdentificationFieldType,
 * 7 GranularityOdtEntrySizeDaq, 8 MaxOdtEntrySizeDaq, 9 OverloadIndication
 * (0x3FF). A keyword text shares the bit of its value. */
typedef struct TA2LDaqInfo {
  int32_t ConfigType; /* 0 STATIC, 1 DYNAMIC */
  const char* ConfigTypeKeyword;
  uint16_t MaxDaq;
  uint16_t MaxEventChannel;
  uint8_t MinDaq;
  int32_t OptimisationType;
  const char* OptimisationTypeKeyword;
  int32_t AddressExtension; /* 0 FREE, 1 ODT, 3 DAQ */
  const char* AddressExtensionKeyword;
  int32_t IdentificationFieldType;
  const char* IdentificationFieldTypeKeyword;
  int32_t GranularityOdtEntrySizeDaq; /* bytes: 1, 2, 4, 8 */
  uint8_t MaxOdtEntrySizeDaq;
  const char* GranularityOdtEntrySizeDaqKeyword;
  int32_t OverloadIndication;
  const char* OverloadIndicationKeyword;
  uint32_t ValidMask;
} TA2LDaqInfo;

/* STIM block of a DAQ. ValidMask bits: 0 granularity, 1 MaxOdtEntrySizeStim
 * (0x3); BitStimSupported is not part of the mask. */
typedef struct TA2LStimInfo {
  int32_t GranularityOdtEntrySizeStim; /* bytes: 1, 2, 4, 8 */
  const char* GranularityOdtEntrySizeStimKeyword;
  uint8_t MaxOdtEntrySizeStim;
  uint32_t ValidMask;
  uint32_t BitStimSupported; /* 1 or 0 */
} TA2LStimInfo;

/* TIMESTAMP_SUPPORTED. ValidMask bits: 0 ticks, 1 size, 2 unit (0x7). */
typedef struct TA2LTimestampInfo {
  uint16_t TimestampTicks;
  int32_t TimestampSize; /* bytes: 0 NO_TIME_STAMP, 1, 2, 4 */
  const char* TimestampSizeKeyword;
  int32_t TimestampUnit; /* 0 UNIT_1NS ... 9 UNIT_1S */
  const char* TimestampUnitKeyword;
  uint32_t ValidMask;
} TA2LTimestampInfo;

/* EVENT. ValidMask bits: 0 Name, 1 ShortName, 2 ChannelNumber, 3 EventType,
 * 4 MaxDaqList, 5 TimeCycle, 6 TimeUnit, 7 Priority (0xFF). */
typedef struct TA2LEventInfo {
  const char* Name;
  const char* ShortName;
  uint16_t ChannelNumber;
  int32_t EventType; /* 1 DAQ, 2 STIM, 3 DAQ_STIM */
  const char* EventTypeKeyword;
  uint8_t MaxDaqList;
  uint8_t TimeCycle;
  uint8_t TimeUnit;
  uint8_t Priority;
  uint32_t ValidMask;
} TA2LEventInfo;

/* One ODT_ENTRY of an ODT. ValidMask bits 0-4 in field order (0x1F). */
typedef struct TA2LOdtEntryInfo {
  uint8_t EntryNumber;
  uint32_t Address;
  uint8_t AddressExtension;
  uint8_t Size;
  uint8_t BitOffset;
  uint32_t ValidMask;
} TA2LOdtEntryInfo;

/* PAG. ValidMask bit 0 MaxSegments (0x1). */
typedef struct TA2LPagInfo {
  uint8_t MaxSegments;
  uint32_t ValidMask;
} TA2LPagInfo;

/* PGM. ValidMask bits: 0 PgmMode, 1 MaxSectors, 2 MaxCtoPgm (0x7). */
typedef struct TA2LPgmInfo {
  int32_t PgmMode; /* 1 ABSOLUTE, 2 FUNCTIONAL, 3 ABSOLUTE_AND_FUNCTIONAL */
  const char* PgmModeKeyword;
  uint8_t MaxSectors;
  uint8_t MaxCtoPgm;
  uint32_t ValidMask;
} TA2LPgmInfo;

/* SECTOR. ValidMask bits 0-6 in field order (0x7F). */
typedef struct TA2LSectorInfo {
  const char* Name;
  uint8_t SectorNumber;
  uint32_t Address;
  uint32_t Length;
  uint8_t ClearSequenceNumber;
  uint8_t ProgramSequenceNumber;
  uint8_t ProgramMethod;
  uint32_t ValidMask;
} TA2LSectorInfo;

/* SEGMENT. ValidMask bits 0-4 in field order (0x1F). */
typedef struct TA2LSegmentInfo {
  uint8_t SegmentNumber;
  uint8_t PageCount;
  uint8_t AddressExtension;
  uint8_t CompressionMethod;
  uint8_t EncryptionMethod;
  uint32_t ValidMask;
} TA2LSegmentInfo;

#ifdef __cplusplus

/* ------------------------------------------------------------------------ */
/* Protocol layer                                                           */
/* ------------------------------------------------------------------------ */

/* "IA2L_PROTOCOL_LAYER" */
class IfcA2L_PROTOCOL_LAYER : public IfcA2L_Base {
 public:
  /* Item 0; written on success only. */
  virtual int32_t GetVersion(uint16_t* version) = 0;                                    // slot 4
  virtual int32_t GetParameters(TA2LProtocolLayerInfo* info) = 0;                       // slot 5
  /* The index-th OPTIONAL_CMD: text as written (null past the last one) and
   * its XCP command code; an unknown command gives A2L_E_ABSENT with a
   * non-null text and the code untouched. */
  virtual int32_t GetOptionalCmd(uint32_t index, int32_t* code, const char** text) = 0;  // slot 6
  virtual const char* GetSeedAndKeyExternalFunction() = 0;                              // slot 7
  virtual int32_t GetCommunicationMode(TA2LCommModeInfo* info) = 0;                     // slot 8

 protected:
  ~IfcA2L_PROTOCOL_LAYER() {}
};

/* ------------------------------------------------------------------------ */
/* Data acquisition                                                         */
/* ------------------------------------------------------------------------ */

/* "IA2L_TIMESTAMP_SUPPORTED" */
class IfcA2L_TIMESTAMP_SUPPORTED : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LTimestampInfo* info) = 0;  // slot 4
  virtual int32_t IsTimestampFixed() = 0;                      // slot 5

 protected:
  ~IfcA2L_TIMESTAMP_SUPPORTED() {}
};

/* "IA2L_EVENT" */
class IfcA2L_EVENT : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LEventInfo* info) = 0;                        // slot 4
  /* CONSISTENCY, text as written; -1, "Unknown", A2L_E_ABSENT otherwise. */
  virtual int32_t GetConsistency(int32_t* value, const char** keyword) = 0;  // slot 5

 protected:
  ~IfcA2L_EVENT() {}
};

/* "IA2L_ODT" */
class IfcA2L_ODT : public IfcA2L_Base {
 public:
  /* Item 0; written on success only. */
  virtual int32_t GetOdtNumber(uint8_t* number) = 0;                      // slot 4
  virtual uint32_t GetOdtEntryCount() = 0;                                // slot 5
  virtual int32_t GetOdtEntry(uint32_t index, TA2LOdtEntryInfo* info) = 0;  // slot 6

 protected:
  ~IfcA2L_ODT() {}
};

/* "IA2L_DAQ_LIST" */
class IfcA2L_DAQ_LIST : public IfcA2L_Base {
 public:
  /* Numeric outputs are written on success only. */
  virtual int32_t GetDaqListNumber(uint16_t* number) = 0;                // slot 4
  /* DAQ_LIST_TYPE: 1 DAQ, 2 STIM, 3 DAQ_STIM; default 1 and "DAQ". */
  virtual int32_t GetDaqListType(int32_t* value, const char** keyword) = 0;  // slot 5
  virtual int32_t GetMaxOdt(uint8_t* value) = 0;                         // slot 6
  virtual int32_t GetMaxOdtEntries(uint8_t* value) = 0;                  // slot 7
  virtual int32_t GetFirstPid(uint8_t* value) = 0;                       // slot 8
  virtual int32_t GetEventFixed(uint16_t* value) = 0;                    // slot 9
  /* The EVENT of the DAQ block whose channel number is EVENT_FIXED. */
  virtual IfcA2L_EVENT* GetFixedEvent() = 0;                             // slot 10
  virtual uint32_t GetOdtCount() = 0;                                    // slot 11
  virtual IfcA2L_ODT* GetOdt(uint32_t index) = 0;                        // slot 12

 protected:
  ~IfcA2L_DAQ_LIST() {}
};

/* "IA2L_DAQ" */
class IfcA2L_DAQ : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LDaqInfo* info) = 0;                  // slot 4
  virtual int32_t IsPrescalerSupported() = 0;                            // slot 5
  virtual int32_t IsResumeSupported() = 0;                               // slot 6
  virtual int32_t IsPidOffSupported() = 0;                               // slot 7
  virtual int32_t GetStimParameters(TA2LStimInfo* info) = 0;             // slot 8
  virtual IfcA2L_TIMESTAMP_SUPPORTED* GetTimestampSupported() = 0;       // slot 9
  virtual uint32_t GetDaqListCount() = 0;                                // slot 10
  virtual IfcA2L_DAQ_LIST* GetDaqList(uint32_t index) = 0;               // slot 11
  virtual uint32_t GetEventCount() = 0;                                  // slot 12
  virtual IfcA2L_EVENT* GetEvent(uint32_t index) = 0;                    // slot 13

 protected:
  ~IfcA2L_DAQ() {}
};

/* ------------------------------------------------------------------------ */
/* Calibration paging and flash programming                                 */
/* ------------------------------------------------------------------------ */

/* "IA2L_PAG" */
class IfcA2L_PAG : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LPagInfo* info) = 0;  // slot 4
  virtual int32_t IsFreezeSupported() = 0;               // slot 5

 protected:
  ~IfcA2L_PAG() {}
};

/* "IA2L_SECTOR" */
class IfcA2L_SECTOR : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LSectorInfo* info) = 0;  // slot 4

 protected:
  ~IfcA2L_SECTOR() {}
};

/* "IA2L_PGM" */
class IfcA2L_PGM : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LPgmInfo* info) = 0;              // slot 4
  virtual int32_t GetCommunicationMode(TA2LCommModeInfo* info) = 0;  // slot 5
  virtual uint32_t GetSectorCount() = 0;                             // slot 6
  virtual IfcA2L_SECTOR* GetSector(uint32_t index) = 0;              // slot 7

 protected:
  ~IfcA2L_PGM() {}
};

/* "IA2L_PAGE". Access modes are handed out as written (short forms too). */
class IfcA2L_PAGE : public IfcA2L_Base {
 public:
  /* Written on success only. */
  virtual int32_t GetPageNumber(uint8_t* number) = 0;                                       // slot 4
  virtual int32_t GetEcuAccess(TXCP_ECU_ACCESS_MODE* value, const char** keyword) = 0;      // slot 5
  virtual int32_t GetXcpReadAccess(TXCP_READ_ACCESS_MODE* value, const char** keyword) = 0;  // slot 6
  virtual int32_t GetXcpWriteAccess(TXCP_WRITE_ACCESS_MODE* value, const char** keyword) = 0;  // slot 7
  /* Written on success only. */
  virtual int32_t GetInitSegment(uint8_t* segment) = 0;                                     // slot 8

 protected:
  ~IfcA2L_PAGE() {}
};

/* "IA2L_ADDRESS_MAPPING". Outputs are zeroed first. */
class IfcA2L_ADDRESS_MAPPING : public IfcA2L_Base {
 public:
  virtual int32_t GetSourceAddress(uint32_t* address) = 0;       // slot 4
  virtual int32_t GetDestinationAddress(uint32_t* address) = 0;  // slot 5
  virtual int32_t GetLength(uint32_t* length) = 0;               // slot 6

 protected:
  ~IfcA2L_ADDRESS_MAPPING() {}
};

/* "IA2L_SEGMENT": the XCP SEGMENT of a memory segment. */
class IfcA2L_SEGMENT : public IfcA2L_Base {
 public:
  virtual int32_t GetParameters(TA2LSegmentInfo* info) = 0;                         // slot 4
  virtual int32_t GetChecksumType(TXCP_CHECKSUM_ENUM* value, const char** keyword) = 0;  // slot 5
  /* Zeroed first. */
  virtual int32_t GetMaxBlockSize(uint32_t* size) = 0;                              // slot 6
  virtual const char* GetExternalFunction() = 0;                                    // slot 7
  virtual uint32_t GetPageCount() = 0;                                              // slot 8
  virtual IfcA2L_PAGE* GetPage(uint32_t index) = 0;                                 // slot 9
  virtual uint32_t GetAddressMappingCount() = 0;                                    // slot 10
  virtual IfcA2L_ADDRESS_MAPPING* GetAddressMapping(uint32_t index) = 0;            // slot 11
  /* Zeroed first. */
  virtual int32_t GetPgmVerify(uint32_t* value) = 0;                                // slot 12

 protected:
  ~IfcA2L_SEGMENT() {}
};

/* ------------------------------------------------------------------------ */
/* Transport layers                                                         */
/* ------------------------------------------------------------------------ */

/* "IA2L_CAN_FD". Numeric outputs are zeroed first. */
class IfcA2L_CAN_FD : public IfcA2L_Base {
 public:
  virtual int32_t GetMaxDlc(uint32_t* value) = 0;                                   // slot 4
  virtual int32_t GetDataTransferBaudrate(uint32_t* value) = 0;                     // slot 5
  virtual int32_t GetSamplePoint(uint8_t* value) = 0;                               // slot 6
  virtual int32_t GetBtlCycles(uint8_t* value) = 0;                                 // slot 7
  virtual int32_t GetSjw(uint8_t* value) = 0;                                       // slot 8
  virtual int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) = 0;  // slot 9
  virtual int32_t IsMaxDlcRequired() = 0;                                           // slot 10
  virtual int32_t GetSecondarySamplePoint(uint8_t* value) = 0;                      // slot 11
  virtual int32_t GetTransceiverDelayCompensation(TA2LTransceiverDelayCompensation* value,
                                                  const char** keyword) = 0;        // slot 12

 protected:
  ~IfcA2L_CAN_FD() {}
};

/* "IA2L_DAQ_LIST_CAN_ID" */
class IfcA2L_DAQ_LIST_CAN_ID : public IfcA2L_Base {
 public:
  /* Written on success only. */
  virtual int32_t GetDaqListNumber(uint16_t* number) = 0;  // slot 4
  virtual int32_t IsVariable() = 0;                        // slot 5
  /* Zeroed first. */
  virtual int32_t GetFixedCanId(uint32_t* canId) = 0;      // slot 6

 protected:
  ~IfcA2L_DAQ_LIST_CAN_ID() {}
};

/* "IA2L_XCP_ON_CAN". Numeric outputs other than the version are zeroed
 * first; CAN identifiers are handed out with all 32 bits as written. */
class IfcA2L_XCP_ON_CAN : public IfcA2L_Base {
 public:
  /* Written on success only. */
  virtual int32_t GetVersion(uint16_t* version) = 0;                                // slot 4
  virtual int32_t GetCanIdBroadcast(uint32_t* canId) = 0;                           // slot 5
  virtual int32_t GetCanIdMaster(uint32_t* canId) = 0;                              // slot 6
  virtual int32_t GetCanIdSlave(uint32_t* canId) = 0;                               // slot 7
  virtual int32_t GetBaudrate(uint32_t* baudrate) = 0;                              // slot 8
  virtual int32_t GetSamplePoint(uint8_t* value) = 0;                               // slot 9
  virtual int32_t GetSampleRate(TXCPonCANSampleRate* value, const char** keyword) = 0;  // slot 10
  virtual int32_t GetBtlCycles(uint8_t* value) = 0;                                 // slot 11
  virtual int32_t GetSjw(uint8_t* value) = 0;                                       // slot 12
  virtual int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) = 0;  // slot 13
  virtual int32_t IsMaxDlcRequired() = 0;                                           // slot 14
  virtual int32_t GetMaxBusLoad(uint32_t* value) = 0;                               // slot 15
  virtual int32_t IsMeasurementSplitAllowed() = 0;                                  // slot 16
  virtual uint32_t GetDaqListCanIdCount() = 0;                                      // slot 17
  virtual IfcA2L_DAQ_LIST_CAN_ID* GetDaqListCanId(uint32_t index) = 0;              // slot 18
  virtual IfcA2L_CAN_FD* GetCanFd() = 0;                                            // slot 19

 protected:
  ~IfcA2L_XCP_ON_CAN() {}
};

/* "IA2L_XCP_ON_TCP_IP". The texts are quoted-string values only (null for
 * an unquoted value or none). GetPacketAlignment: 8, 16 or 32 bits, 8 when
 * absent or unknown. */
class IfcA2L_XCP_ON_TCP_IP : public IfcA2L_Base {
 public:
  /* Written on success only. */
  virtual int32_t GetVersion(uint16_t* version) = 0;  // slot 4
  virtual int32_t GetPort(uint16_t* port) = 0;        // slot 5
  virtual const char* GetAddress() = 0;               // slot 6
  virtual const char* GetHostName() = 0;              // slot 7
  virtual const char* GetIpv6Address() = 0;           // slot 8
  virtual uint32_t GetPacketAlignment() = 0;          // slot 9

 protected:
  ~IfcA2L_XCP_ON_TCP_IP() {}
};

/* "IA2L_XCP_ON_UDP_IP": the same operations as IfcA2L_XCP_ON_TCP_IP. */
class IfcA2L_XCP_ON_UDP_IP : public IfcA2L_Base {
 public:
  virtual int32_t GetVersion(uint16_t* version) = 0;  // slot 4
  virtual int32_t GetPort(uint16_t* port) = 0;        // slot 5
  virtual const char* GetAddress() = 0;               // slot 6
  virtual const char* GetHostName() = 0;              // slot 7
  virtual const char* GetIpv6Address() = 0;           // slot 8
  virtual uint32_t GetPacketAlignment() = 0;          // slot 9

 protected:
  ~IfcA2L_XCP_ON_UDP_IP() {}
};

/* "IA2L_XCP_ON_SxI" */
class IfcA2L_XCP_ON_SxI : public IfcA2L_Base {
 public:
  /* Written on success only. */
  virtual int32_t GetVersion(uint16_t* version) = 0;  // slot 4

 protected:
  ~IfcA2L_XCP_ON_SxI() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_XCP_H */
