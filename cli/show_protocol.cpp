// What the protocol objects say that "varnel show" and "varnel xcp"/"ccp"
// have in common: the XCP transport layers and segments, and the CCP
// sources, rasters and defined pages.
#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// Bit i selects kNames[i], so the order of the table is part of the format: 0x05 gives RAM and
// FLASH. Bits above 8 are ignored, and no bits give an empty array.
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
  // Each byte is printed in decimal without padding, so 0x010A becomes "1.10". Any result but
  // A2L_OK gives null.
  if (result != A2L_OK) return nullptr;
  return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

// COMMUNICATION_MODE_SUPPORTED: null when no mode is given (Mode 1).
Json CommunicationMode(int32_t result, const TA2LCommModeInfo& info) {
  // Mode alone decides here. A failed result does not suppress the description; it only matters
  // for the queue size below.
  if (info.Mode != 2 && info.Mode != 3) return nullptr;
  Json json = Json::object();
  switch (info.Mode) {
    case 2:
      json["mode"] = "BLOCK";
      json["master"] = info.Master != 0;
      json["slave"] = info.Slave != 0;
      // The two block limits are written only when master block mode is on; otherwise their keys
      // are absent rather than null.
      if (info.Master) {
        json["max_bs"] = info.MaxBs;
        json["min_st"] = info.MinSt;
      }
      break;
    case 3:
      json["mode"] = "INTERLEAVED";
      // The key stays in the object even when the result is not A2L_OK, with null as its value.
      json["queue_size"] = result == A2L_OK ? Json(info.QueueSize) : Json();
      break;
  }
  return json;
}

Json DescribeXcpSegment(IfcA2L_SEGMENT* segment) { return CatalogueJson::Of(segment); }

Json DescribeXcpOnCan(IfcA2L_XCP_ON_CAN* layer) { return CatalogueJson::Of(layer); }

Json DescribeXcpOnUdpIp(IfcA2L_XCP_ON_UDP_IP* layer) { return CatalogueJson::Of(layer); }

Json DescribeXcpOnTcpIp(IfcA2L_XCP_ON_TCP_IP* layer) { return CatalogueJson::Of(layer); }

Json DescribeXcpOnSxI(IfcA2L_XCP_ON_SxI* layer) { return CatalogueJson::Of(layer); }

// Every field but "memory" is null unless its bit in presentItems is set, so an absent value
// differs from a given 0. "memory" has no such bit and is an array in every case, empty when no
// attribute is set.
Json DescribeDefinedPage(const DefinedPageInfo& page) {
  const uint32_t bits = page.presentItems;
  return Json{{"page", (bits & A2L_DEFINED_PAGE_NUMBER) ? Json(page.pageNumber) : Json()},
              {"name", (bits & A2L_DEFINED_PAGE_NAME) ? Text(page.name) : Json()},
              {"address_extension", (bits & A2L_DEFINED_PAGE_ADDRESS_EXTENSION) ? Json(page.addressExtension) : Json()},
              {"address", (bits & A2L_DEFINED_PAGE_ADDRESS) ? Json(page.address) : Json()},
              {"length", (bits & A2L_DEFINED_PAGE_LENGTH) ? Json(page.length) : Json()},
              {"memory", PageAttributes(page.memoryAttributes)}};
}

Json DescribeRaster(IfcA2L_RASTER* raster) { return CatalogueJson::Of(raster); }

Json DescribeSource(IfcA2L_SOURCE* source) { return CatalogueJson::Of(source); }

}  // namespace varnel_cli
