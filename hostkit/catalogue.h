// The catalogue of accessors: one row per accessor of an interface (its key,
// its member pointer and its shape, catalogue_rows.h), and the interface name
// the object reports. Catalogue<T>::kRows is what the walker (walk.h) goes
// through; adding an accessor to the library means adding its row here.
#ifndef VARNEL_HOSTKIT_CATALOGUE_H
#define VARNEL_HOSTKIT_CATALOGUE_H

#include <tuple>

#include <varnel/varnel.h>

#include "catalogue_rows.h"

namespace hostkit {

template <class T>
struct Catalogue;

template <>
struct Catalogue<IfcA2L_CAN_FD> {
  using T = IfcA2L_CAN_FD;
  static constexpr const char* kInterface = "IA2L_CAN_FD";
  static constexpr std::tuple kRows{
      Number<T, uint32_t>{"max_dlc", &T::GetMaxDlc},
      Number<T, uint32_t>{"data_transfer_baudrate", &T::GetDataTransferBaudrate},
      Number<T, uint8_t>{"sample_point", &T::GetSamplePoint},
      Number<T, uint8_t>{"btl_cycles", &T::GetBtlCycles},
      Number<T, uint8_t>{"sjw", &T::GetSjw},
      Enumeration<T, TA2LSyncEdgeXCPonCAN>{"sync_edge", &T::GetSyncEdge},
      Flag<T>{"max_dlc_required", &T::IsMaxDlcRequired},
      Number<T, uint8_t>{"secondary_sample_point", &T::GetSecondarySamplePoint},
      Enumeration<T, TA2LTransceiverDelayCompensation>{"transceiver_delay_compensation",
                                                      &T::GetTransceiverDelayCompensation},
  };
};

template <>
struct Catalogue<IfcA2L_DAQ_LIST_CAN_ID> {
  using T = IfcA2L_DAQ_LIST_CAN_ID;
  static constexpr const char* kInterface = "IA2L_DAQ_LIST_CAN_ID";
  static constexpr std::tuple kRows{
      Number<T, uint16_t>{"daq_list", &T::GetDaqListNumber},
      Flag<T>{"variable", &T::IsVariable},
      Number<T, uint32_t>{"can_id", &T::GetFixedCanId},
  };
};

template <>
struct Catalogue<IfcA2L_XCP_ON_CAN> {
  using T = IfcA2L_XCP_ON_CAN;
  static constexpr const char* kInterface = "IA2L_XCP_ON_CAN";
  static constexpr std::tuple kRows{
      Version<T>{"version", &T::GetVersion},
      Number<T, uint32_t>{"can_id_broadcast", &T::GetCanIdBroadcast},
      Number<T, uint32_t>{"can_id_master", &T::GetCanIdMaster},
      Number<T, uint32_t>{"can_id_slave", &T::GetCanIdSlave},
      Number<T, uint32_t>{"baudrate", &T::GetBaudrate},
      Number<T, uint8_t>{"sample_point", &T::GetSamplePoint},
      Enumeration<T, TXCPonCANSampleRate>{"sample_rate", &T::GetSampleRate},
      Number<T, uint8_t>{"btl_cycles", &T::GetBtlCycles},
      Number<T, uint8_t>{"sjw", &T::GetSjw},
      Enumeration<T, TA2LSyncEdgeXCPonCAN>{"sync_edge", &T::GetSyncEdge},
      Flag<T>{"max_dlc_required", &T::IsMaxDlcRequired},
      Number<T, uint32_t>{"max_bus_load", &T::GetMaxBusLoad},
      Flag<T>{"measurement_split_allowed", &T::IsMeasurementSplitAllowed},
      ObjectList<T, IfcA2L_DAQ_LIST_CAN_ID>{"daq_list_can_ids", &T::GetDaqListCanIdCount, &T::GetDaqListCanId, 32},
      Object<T, IfcA2L_CAN_FD>{"can_fd", &T::GetCanFd},
  };
};

// XCP on UDP/IP and on TCP/IP have the same accessors.
template <class T>
struct IpCatalogue {
  static constexpr std::tuple kRows{
      Version<T>{"version", &T::GetVersion},
      Number<T, uint16_t>{"port", &T::GetPort},
      Text<T>{"address", &T::GetAddress},
      Text<T>{"host_name", &T::GetHostName},
      Text<T>{"ipv6", &T::GetIpv6Address},
      Plain<T, uint32_t>{"packet_alignment_bits", &T::GetPacketAlignment, {8, 16, 32}},
  };
};

template <>
struct Catalogue<IfcA2L_XCP_ON_UDP_IP> : IpCatalogue<IfcA2L_XCP_ON_UDP_IP> {
  static constexpr const char* kInterface = "IA2L_XCP_ON_UDP_IP";
};

template <>
struct Catalogue<IfcA2L_XCP_ON_TCP_IP> : IpCatalogue<IfcA2L_XCP_ON_TCP_IP> {
  static constexpr const char* kInterface = "IA2L_XCP_ON_TCP_IP";
};

template <>
struct Catalogue<IfcA2L_XCP_ON_SxI> {
  using T = IfcA2L_XCP_ON_SxI;
  static constexpr const char* kInterface = "IA2L_XCP_ON_SxI";
  static constexpr std::tuple kRows{Version<T>{"version", &T::GetVersion}};
};

template <>
struct Catalogue<IfcA2L_RASTER> {
  using T = IfcA2L_RASTER;
  static constexpr const char* kInterface = "IA2L_RASTER";
  static constexpr std::tuple kRows{
      Text<T>{"name", &T::GetName},
      Text<T>{"short_name", &T::GetShortName},
      Number<T, uint8_t>{"event_channel", &T::GetEventChannel},
      Number<T, int16_t>{"scaling_unit", &T::GetScalingUnit},
      Number<T, int32_t>{"rate", &T::GetRate},
      NumberList<T, uint8_t>{"exclusive", &T::GetExclusiveCount, &T::GetExclusive, 32},
  };
};

template <>
struct Catalogue<IfcA2L_SOURCE> {
  using T = IfcA2L_SOURCE;
  static constexpr const char* kInterface = "IA2L_SOURCE";
  static constexpr std::tuple kRows{
      Text<T>{"name", &T::GetName},
      Number<T, int16_t>{"scaling_unit", &T::GetScalingUnit},
      Number<T, int32_t>{"rate", &T::GetRate},
      Number<T, uint16_t>{"daq_list", &T::GetDaqListNumber},
      Text<T>{"display_identifier", &T::GetDisplayIdentifier},
      Number<T, uint16_t>{"daq_list_length", &T::GetDaqListLength},
      FlaggedNumber<T, uint32_t>{"can_id_fixed", &T::GetCanIdFixed},
      Flag<T>{"can_id_variable", &T::IsCanIdVariable},
      Flag<T>{"reduction_allowed", &T::IsReductionAllowed},
      Number<T, uint8_t>{"first_pid", &T::GetFirstPid},
      ReferenceList<T, IfcA2L_RASTER>{{"rasters", &T::GetRasterCount, &T::GetRaster, 16}},
      ReferenceList<T, IfcA2L_SOURCE>{{"exclusive", &T::GetExclusiveCount, &T::GetExclusive, 16}},
  };
};

}  // namespace hostkit

#endif
