// The shapes of the blocks the library has no object for (UNIT, FRAME, BLOB,
// INSTANCE, TRANSFORMER, TYPEDEF_*, USER_RIGHTS, IF_DATA, ...): the names of
// their positional items and their optional keywords with the number of
// values of each, as the hosts describe such a block.
#ifndef VARNEL_HOSTKIT_BLOCK_SHAPES_H
#define VARNEL_HOSTKIT_BLOCK_SHAPES_H

#include <cstring>
#include <vector>

namespace hostkit {

// An optional keyword and the number of values after it (kRest: every item
// up to the next keyword or block).
struct Option {
  const char* keyword;
  int values;
};
inline constexpr int kRest = -1;

struct BlockShape {
  const char* keyword;
  std::vector<const char*> fields;  // names of the positional items
  std::vector<Option> options;
};

// What an object of each kind is written of.
inline const std::vector<BlockShape>& BlockShapes() {
  static const std::vector<Option> kAddressing = {
      {"ADDRESS_TYPE", 1},        {"CALIBRATION_ACCESS", 1}, {"DISPLAY_IDENTIFIER", 1}, {"ECU_ADDRESS_EXTENSION", 1},
      {"MAX_REFRESH", 2},         {"MODEL_LINK", 1},         {"SYMBOL_LINK", 2},        {"LAYOUT", 1},
      {"MATRIX_DIM", kRest},      {"READ_WRITE", 0}};
  static const std::vector<BlockShape> shapes = {
      {"UNIT",
       {"name", "long_identifier", "display", "type"},
       {{"REF_UNIT", 1}, {"SI_EXPONENTS", 7}, {"UNIT_CONVERSION", 2}}},
      {"FRAME", {"name", "long_identifier", "scaling_unit", "rate"}, {{"FRAME_MEASUREMENT", kRest}}},
      {"BLOB", {"name", "long_identifier", "address", "size"}, kAddressing},
      {"INSTANCE", {"name", "long_identifier", "type", "address"}, kAddressing},
      {"TRANSFORMER",
       {"name", "version", "dll_32", "dll_64", "timeout", "trigger", "inverse_transformer"},
       {}},
      {"TRANSFORMER_IN_OBJECTS", {}, {}},
      {"TRANSFORMER_OUT_OBJECTS", {}, {}},
      {"TYPEDEF_MEASUREMENT",
       {"name", "long_identifier", "datatype", "conversion", "resolution", "accuracy", "lower_limit", "upper_limit"},
       {{"ADDRESS_TYPE", 1}, {"BIT_MASK", 1}, {"BYTE_ORDER", 1}, {"DISCRETE", 0}, {"ERROR_MASK", 1}, {"FORMAT", 1},
        {"LAYOUT", 1}, {"MATRIX_DIM", kRest}, {"PHYS_UNIT", 1}}},
      {"TYPEDEF_CHARACTERISTIC",
       {"name", "long_identifier", "type", "record_layout", "max_diff", "conversion", "lower_limit", "upper_limit"},
       {{"BIT_MASK", 1}, {"BYTE_ORDER", 1}, {"DISCRETE", 0}, {"ENCODING", 1}, {"EXTENDED_LIMITS", 2}, {"FORMAT", 1},
        {"MATRIX_DIM", kRest}, {"NUMBER", 1}, {"PHYS_UNIT", 1}, {"STEP_SIZE", 1}}},
      {"TYPEDEF_AXIS",
       {"name", "long_identifier", "input_quantity", "record_layout", "max_diff", "conversion", "max_axis_points",
        "lower_limit", "upper_limit"},
       {{"BYTE_ORDER", 1}, {"DEPOSIT", 1}, {"EXTENDED_LIMITS", 2}, {"FORMAT", 1}, {"MONOTONY", 1}, {"PHYS_UNIT", 1},
        {"STEP_SIZE", 1}}},
      {"TYPEDEF_STRUCTURE",
       {"name", "long_identifier", "size"},
       {{"ADDRESS_TYPE", 1}, {"CONSISTENT_EXCHANGE", 0}, {"SYMBOL_TYPE_LINK", 1}}},
      {"STRUCTURE_COMPONENT",
       {"name", "type", "address_offset"},
       {{"ADDRESS_TYPE", 1}, {"LAYOUT", 1}, {"MATRIX_DIM", kRest}, {"SYMBOL_TYPE_LINK", 1}}},
      {"TYPEDEF_BLOB", {"name", "long_identifier", "size"}, {{"ADDRESS_TYPE", 1}}},
      {"USER_RIGHTS", {"name"}, {{"READ_ONLY", 0}}},
      {"ANNOTATION", {}, {{"ANNOTATION_LABEL", 1}, {"ANNOTATION_ORIGIN", 1}}},
      {"IF_DATA", {"name"}, {}},
  };
  return shapes;
}

inline const BlockShape* ShapeOf(const char* keyword) {
  for (const BlockShape& shape : BlockShapes())
    if (keyword && std::strcmp(shape.keyword, keyword) == 0) return &shape;
  return nullptr;
}

}  // namespace hostkit

#endif
