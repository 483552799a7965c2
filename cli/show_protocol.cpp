// What the protocol objects say that "varnel show" and "varnel xcp"/"ccp"
// have in common: the XCP transport layers, and the CCP sources, rasters and
// defined pages.
#include "describe.h"

namespace varnel_cli {

namespace {

template <class T>
Json IpLayer(T* layer) {
  Json json = Json::object();
  uint16_t value = 0;
  int32_t result = layer->GetVersion(&value);
  json["version"] = XcpVersion(result, value);
  json["port"] = ValueOf(layer, &T::GetPort);
  json["address"] = Text(layer->GetAddress());
  json["host_name"] = Text(layer->GetHostName());
  json["ipv6"] = Text(layer->GetIpv6Address());
  json["packet_alignment_bits"] = layer->GetPacketAlignment();
  return json;
}

Json CanFd(IfcA2L_CAN_FD* fd) {
  Json json = Json::object();
  json["max_dlc"] = ValueOf(fd, &IfcA2L_CAN_FD::GetMaxDlc);
  json["data_transfer_baudrate"] = ValueOf(fd, &IfcA2L_CAN_FD::GetDataTransferBaudrate);
  json["sample_point"] = ValueOf(fd, &IfcA2L_CAN_FD::GetSamplePoint);
  json["btl_cycles"] = ValueOf(fd, &IfcA2L_CAN_FD::GetBtlCycles);
  json["sjw"] = ValueOf(fd, &IfcA2L_CAN_FD::GetSjw);
  json["sync_edge"] = KeywordOf(fd, &IfcA2L_CAN_FD::GetSyncEdge);
  json["max_dlc_required"] = Flag(fd->IsMaxDlcRequired());
  json["secondary_sample_point"] = ValueOf(fd, &IfcA2L_CAN_FD::GetSecondarySamplePoint);
  json["transceiver_delay_compensation"] = KeywordOf(fd, &IfcA2L_CAN_FD::GetTransceiverDelayCompensation);
  return json;
}

Json PageAttributes(uint32_t bits) {
  static const char* const kNames[] = {"RAM", "ROM", "FLASH", "EEPROM", "RAM_INIT_BY_ECU", "RAM_INIT_BY_TOOL",
                                       "AUTO_FLASH_BACK", "FLASH_BACK", "DEFAULT"};
  Json names = Json::array();
  for (uint32_t i = 0; i < 9; ++i)
    if (bits & (1u << i)) names.push_back(kNames[i]);
  return names;
}

}  // namespace

// A protocol version word 0x0104 as "1.4".
Json XcpVersion(int32_t result, uint16_t version) {
  if (result != A2L_OK) return nullptr;
  return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

Json DescribeXcpOnCan(IfcA2L_XCP_ON_CAN* can) {
  Json json = Json::object();
  uint16_t version = 0;
  int32_t result = can->GetVersion(&version);
  json["version"] = XcpVersion(result, version);
  json["can_id_broadcast"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetCanIdBroadcast);
  json["can_id_master"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetCanIdMaster);
  json["can_id_slave"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetCanIdSlave);
  json["baudrate"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetBaudrate);
  json["sample_point"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetSamplePoint);
  json["sample_rate"] = KeywordOf(can, &IfcA2L_XCP_ON_CAN::GetSampleRate);
  json["btl_cycles"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetBtlCycles);
  json["sjw"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetSjw);
  json["sync_edge"] = KeywordOf(can, &IfcA2L_XCP_ON_CAN::GetSyncEdge);
  json["max_dlc_required"] = Flag(can->IsMaxDlcRequired());
  json["max_bus_load"] = ValueOf(can, &IfcA2L_XCP_ON_CAN::GetMaxBusLoad);
  json["measurement_split_allowed"] = Flag(can->IsMeasurementSplitAllowed());
  Json ids = Json::array();
  for (uint32_t i = 0; i < can->GetDaqListCanIdCount(); ++i) {
    Ref<IfcA2L_DAQ_LIST_CAN_ID> id(can->GetDaqListCanId(i));
    if (!id) continue;
    uint16_t list = 0;
    result = id->GetDaqListNumber(&list);
    Json entry = Json{{"daq_list", Value(result, list)}, {"variable", Flag(id->IsVariable())}};
    entry["can_id"] = ValueOf(id, &IfcA2L_DAQ_LIST_CAN_ID::GetFixedCanId);
    ids.push_back(entry);
  }
  json["daq_list_can_ids"] = ids;
  Ref<IfcA2L_CAN_FD> fd(can->GetCanFd());
  json["can_fd"] = fd ? CanFd(fd.get()) : Json();
  return json;
}

Json DescribeXcpOnUdpIp(IfcA2L_XCP_ON_UDP_IP* layer) { return IpLayer(layer); }

Json DescribeXcpOnTcpIp(IfcA2L_XCP_ON_TCP_IP* layer) { return IpLayer(layer); }

Json DescribeXcpOnSxI(IfcA2L_XCP_ON_SxI* layer) {
  uint16_t version = 0;
  const int32_t result = layer->GetVersion(&version);
  return Json{{"version", XcpVersion(result, version)}};
}

Json DescribeDefinedPage(const DefinedPageInfo& page) {
  const uint32_t bits = page.presentItems;
  return Json{{"page", (bits & A2L_DEFINED_PAGE_NUMBER) ? Json(page.pageNumber) : Json()},
              {"name", (bits & A2L_DEFINED_PAGE_NAME) ? Text(page.name) : Json()},
              {"address_extension", (bits & A2L_DEFINED_PAGE_ADDRESS_EXTENSION) ? Json(page.addressExtension) : Json()},
              {"address", (bits & A2L_DEFINED_PAGE_ADDRESS) ? Json(page.address) : Json()},
              {"length", (bits & A2L_DEFINED_PAGE_LENGTH) ? Json(page.length) : Json()},
              {"memory", PageAttributes(page.memoryAttributes)}};
}

Json DescribeRaster(IfcA2L_RASTER* raster) {
  Json json = Json::object();
  json["name"] = Text(raster->GetName());
  json["short_name"] = Text(raster->GetShortName());
  json["event_channel"] = ValueOf(raster, &IfcA2L_RASTER::GetEventChannel);
  json["scaling_unit"] = ValueOf(raster, &IfcA2L_RASTER::GetScalingUnit);
  json["rate"] = ValueOf(raster, &IfcA2L_RASTER::GetRate);
  Json exclusive = Json::array();
  for (uint32_t i = 0; i < raster->GetExclusiveCount(); ++i) {
    uint8_t other = 0;
    int32_t result = raster->GetExclusive(i, &other);
    exclusive.push_back(Value(result, other));
  }
  json["exclusive"] = exclusive;
  return json;
}

Json DescribeSource(IfcA2L_SOURCE* source) {
  Json json = Json::object();
  json["name"] = Text(source->GetName());
  json["scaling_unit"] = ValueOf(source, &IfcA2L_SOURCE::GetScalingUnit);
  json["rate"] = ValueOf(source, &IfcA2L_SOURCE::GetRate);
  json["daq_list"] = ValueOf(source, &IfcA2L_SOURCE::GetDaqListNumber);
  json["display_identifier"] = Text(source->GetDisplayIdentifier());
  json["daq_list_length"] = ValueOf(source, &IfcA2L_SOURCE::GetDaqListLength);
  uint32_t canId = 0;
  json["can_id_fixed"] = source->GetCanIdFixed(&canId) ? Json(canId) : Json();
  json["can_id_variable"] = Flag(source->IsCanIdVariable());
  json["reduction_allowed"] = Flag(source->IsReductionAllowed());
  json["first_pid"] = ValueOf(source, &IfcA2L_SOURCE::GetFirstPid);
  Json rasters = Json::array();
  for (uint32_t i = 0; i < source->GetRasterCount(); ++i) rasters.push_back(NameOf(source->GetRaster(i)));
  json["rasters"] = rasters;
  Json exclusive = Json::array();
  for (uint32_t i = 0; i < source->GetExclusiveCount(); ++i) exclusive.push_back(NameOf(source->GetExclusive(i)));
  json["exclusive"] = exclusive;
  return json;
}

}  // namespace varnel_cli
