/* varnel public interface: CCP sources and rasters.
 *
 * The RASTER and SOURCE blocks of a module's IF_DATA ASAP1B_CCP block. The
 * module hands them out by index (GetRaster, GetSource) and a SOURCE by the
 * DAQ list number of its QP_BLOB (GetSourceByDaqList). A SOURCE's QP_BLOB may
 * be written as a block or as a flat keyword followed by its values; both
 * read the same. Result codes: A2L_OK, A2L_E_ABSENT (item absent or
 * unreadable), A2L_E_INVALID_ARGUMENT (the SOURCE has no QP_BLOB). This
 * header compiles as C++11. */
#ifndef VARNEL_CCP_H
#define VARNEL_CCP_H

#include "base.h"

#ifdef __cplusplus

/* "IA2L_RASTER": one event channel of the ECU. */
class IfcA2L_RASTER : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                                    // slot 4
  virtual const char* GetShortName() = 0;                               // slot 5
  /* Written on success only. */
  virtual int32_t GetEventChannel(uint8_t* channel) = 0;                // slot 6
  virtual int32_t GetScalingUnit(int16_t* unit) = 0;                    // slot 7
  /* Zeroed first. */
  virtual int32_t GetRate(int32_t* rate) = 0;                           // slot 8
  virtual uint32_t GetExclusiveCount() = 0;                             // slot 9
  /* The index-th EXCLUSIVE channel; written on success only. */
  virtual int32_t GetExclusive(uint32_t index, uint8_t* channel) = 0;  // slot 10

 protected:
  ~IfcA2L_RASTER() {}
};

/* "IA2L_SOURCE": one DAQ list of the ECU. */
class IfcA2L_SOURCE : public IfcA2L_Base {
 public:
  virtual const char* GetName() = 0;                       // slot 4
  /* Written on success only. */
  virtual int32_t GetScalingUnit(int16_t* unit) = 0;       // slot 5
  /* Zeroed first, as every output below. */
  virtual int32_t GetRate(int32_t* rate) = 0;              // slot 6
  virtual int32_t GetDaqListNumber(uint16_t* number) = 0;  // slot 7
  virtual const char* GetDisplayIdentifier() = 0;          // slot 8
  virtual int32_t GetDaqListLength(uint16_t* length) = 0;  // slot 9
  /* Returns 1 when CAN_ID_FIXED was read, else 0 (a flag, no result code). */
  virtual int32_t GetCanIdFixed(uint32_t* canId) = 0;      // slot 10
  virtual int32_t IsCanIdVariable() = 0;                   // slot 11
  virtual int32_t IsReductionAllowed() = 0;                // slot 12
  virtual int32_t GetFirstPid(uint8_t* pid) = 0;           // slot 13
  virtual uint32_t GetRasterCount() = 0;                   // slot 14
  /* The module's RASTER whose event channel is the index-th RASTER entry. */
  virtual IfcA2L_RASTER* GetRaster(uint32_t index) = 0;    // slot 15
  virtual uint32_t GetExclusiveCount() = 0;                // slot 16
  /* The module's SOURCE whose DAQ list number is the index-th EXCLUSIVE
   * entry. */
  virtual IfcA2L_SOURCE* GetExclusive(uint32_t index) = 0;  // slot 17

 protected:
  ~IfcA2L_SOURCE() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_CCP_H */
