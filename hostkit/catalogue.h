// The catalogue of accessors: one row per accessor of an interface (its key,
// its member pointer and its shape, catalogue_rows.h), and the interface name
// the object reports. Catalogue<T>::kRows is what the walker (walk.h) goes
// through; adding an accessor to the library means adding its row here. A
// part of an interface (the module's CCP station settings and MOD_COMMON) has
// a catalogue of its own, named by a tag type whose Object is the interface.
#ifndef VARNEL_HOSTKIT_CATALOGUE_H
#define VARNEL_HOSTKIT_CATALOGUE_H

#include <tuple>
#include <type_traits>

#include <varnel/varnel.h>

#include "catalogue_rows.h"

namespace hostkit {

// Declared without a body, so asking for the catalogue of a type that has no specialization stops
// the build instead of yielding an empty list. Each specialization offers two things under fixed
// names, kInterface and kRows, and generic code relies on both. The rows are constexpr tuples
// because the row types differ from one accessor to the next. Their member pointers are resolved
// by the compiler, so renaming an accessor in the library breaks the build here and not at run
// time.
template <class T>
struct Catalogue;

// The data types an alignment is given for, by the name the CLI writes.
inline constexpr NamedIndex kAlignments[] = {
    {"BYTE", TA2LDatatype_UBYTE},        {"WORD", TA2LDatatype_UWORD},
    {"LONG", TA2LDatatype_ULONG},        {"FLOAT32_IEEE", TA2LDatatype_FLOAT32_IEEE},
    {"FLOAT64_IEEE", TA2LDatatype_FLOAT64_IEEE}, {"INT64", TA2LDatatype_A_UINT64}};

// The CAN FD settings hang below an XCP_ON_CAN object, whose can_fd row leads here. Both
// interfaces have their own sample point, BTL cycles, SJW and sync edge, so the same keys occur on
// both levels and mean different bit timings.
template <>
struct Catalogue<IfcA2L_CAN_FD> {
  using T = IfcA2L_CAN_FD;
  // The text starts with IA2L_, while the C++ type starts with IfcA2L_, so it cannot be produced
  // from the type's name and has to be kept in step by hand.
  static constexpr const char* kInterface = "IA2L_CAN_FD";
  // The second template argument of a Number row goes with the type the accessor writes. The
  // identifiers and baud rates are 32 bits wide and the bit timing values 8, so a row copied from
  // another accessor needs its type checked as well as its key.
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

// One entry of the daq_list_can_ids list of an XCP_ON_CAN object. It ties a DAQ list number to the
// way its CAN identifier is given.
template <>
struct Catalogue<IfcA2L_DAQ_LIST_CAN_ID> {
  using T = IfcA2L_DAQ_LIST_CAN_ID;
  static constexpr const char* kInterface = "IA2L_DAQ_LIST_CAN_ID";
  // The flag and the fixed identifier are independent rows: can_id is not tied to IsVariable by a
  // When row, as the virtual measurements are to IsVirtual. A reader of the result has to look at
  // variable before relying on can_id.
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
  // The rows go from plain values to nested objects. sample_rate is an Enumeration here because
  // XCP on CAN has an enum for it, while the CCP station settings further down give the same key
  // as a plain number. The DAQ list identifiers are reached by count and index, whereas can_fd is
  // a single object with no count accessor.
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
  // The member pointers are taken from T, so UDP and TCP get separate tuples of different types
  // although the text is written once. An accessor that exists on just one of the two interfaces
  // cannot be added here, since the other instantiation would no longer compile. It would have to
  // go into a tuple of that specialization, which then hides this one.
  static constexpr std::tuple kRows{
      Version<T>{"version", &T::GetVersion},
      Number<T, uint16_t>{"port", &T::GetPort},
      Text<T>{"address", &T::GetAddress},
      Text<T>{"host_name", &T::GetHostName},
      Text<T>{"ipv6", &T::GetIpv6Address},
      Plain<T, uint32_t>{"packet_alignment_bits", &T::GetPacketAlignment, {8, 16, 32}},
  };
};

// Takes kRows from the base, which is public because both are structs, and adds the interface
// name, the one thing that differs from TCP/IP.
template <>
struct Catalogue<IfcA2L_XCP_ON_UDP_IP> : IpCatalogue<IfcA2L_XCP_ON_UDP_IP> {
  static constexpr const char* kInterface = "IA2L_XCP_ON_UDP_IP";
};

// Same construction as for UDP/IP. The base is instantiated with the TCP interface, so no member
// pointer is shared between the two.
template <>
struct Catalogue<IfcA2L_XCP_ON_TCP_IP> : IpCatalogue<IfcA2L_XCP_ON_TCP_IP> {
  static constexpr const char* kInterface = "IA2L_XCP_ON_TCP_IP";
};

template <>
struct Catalogue<IfcA2L_XCP_ON_SxI> {
  using T = IfcA2L_XCP_ON_SxI;
  static constexpr const char* kInterface = "IA2L_XCP_ON_SxI";
  // A single row is still wrapped in a tuple: deduction from one element that is not itself a
  // tuple gives a tuple of size one, so code that goes through kRows needs no special case.
  static constexpr std::tuple kRows{Version<T>{"version", &T::GetVersion}};
};

// Rasters are also referred to by the sources below, so one raster can turn up under several of
// them.
template <>
struct Catalogue<IfcA2L_RASTER> {
  using T = IfcA2L_RASTER;
  static constexpr const char* kInterface = "IA2L_RASTER";
  // exclusive is a list of uint8_t numbers here, not of objects. The key of the same name on a
  // SOURCE refers to other SOURCE objects, so the two rows cannot be exchanged.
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
  // The last two rows are references, not parts of the source. The exclusive row leads back to the
  // interface it belongs to, so if the sources were written out in full, two that exclude each
  // other would lead to each other without end. The doubled braces are needed because the row
  // wraps another aggregate that holds the key, the accessors and the number.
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

// --- calibration objects -----------------------------------------------------

template <>
struct Catalogue<IfcA2L_MEASUREMENT> {
  using T = IfcA2L_MEASUREMENT;
  // The measurement's interface name, and not its keyword: the keyword MEASUREMENT comes from the
  // kind row below. The two texts are used apart, so changing one does not change the other.
  static constexpr const char* kInterface = "IA2L_MEASUREMENT";
  // An Enumeration accessor hands out a value and its keyword, as GetDatatype does in
  // examples/host.cpp. The 3 of the conversion matches its place among the block's items counted
  // from zero: name 0, long identifier 1, data type 2, conversion 3. The unit has no accessor on
  // the measurement, so its row goes through GetConversion to the method's GetUnit. GetEcuAddress
  // can give a result other than A2L_OK, so ecu_address may have no value. The names of a VIRTUAL
  // block start at item 0.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "MEASUREMENT"},
      GivenName<T>{"name", "element_of", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Enumeration<T, TA2LDatatype>{"datatype", &T::GetDatatype},
      WrittenName<T, IfcA2L_COMPU_METHOD>{"conversion", &T::GetConversion, {3}},
      ObjectText<T, IfcA2L_COMPU_METHOD>{"unit", &T::GetConversion, &IfcA2L_COMPU_METHOD::GetUnit},
      Number<T, uint32_t>{"resolution", &T::GetResolution},
      Number<T, double>{"accuracy", &T::GetAccuracy},
      LimitPair<T>{"limits", &T::GetLimits},
      Enumeration<T, TA2LByteOrder>{"byte_order", &T::GetByteOrder},
      Number<T, uint32_t>{"ecu_address", &T::GetEcuAddress},
      Number<T, int16_t>{"ecu_address_extension", &T::GetEcuAddressExtension},
      Number<T, uint32_t>{"kp_blob_size", &T::GetKpBlobSize},
      Flag<T>{"read_only", &T::IsReadOnly},
      Flag<T>{"virtual", &T::IsVirtual},
      When<T, WrittenNameList<T, IfcA2L_MEASUREMENT>>{
          &T::IsVirtual,
          {{"virtual_measurements", &T::GetVirtualCount, &T::GetVirtualMeasurement, 8, true}, "VIRTUAL", 0}},
      NumberAs<T, int32_t, uint32_t>{"bit_mask", &T::GetBitMask},
      MatrixDim<T>{"matrix_dim", &T::GetMatrixDim},
      Number<T, uint16_t>{"array_size", &T::GetArraySize},
  };
};

template <>
struct Catalogue<IfcA2L_AXIS_DESCR> {
  using T = IfcA2L_AXIS_DESCR;
  using Par = TA2LFixAxisPar;
  using Dist = TA2LFixAxisParDist;
  // An AXIS_DESCR has no name and no kind row: it is known by its axis letter within the
  // characteristic that holds it.
  static constexpr const char* kInterface = "IA2L_AXIS_DESCR";
  // The axis string has one character per axis, so index 0 is X and index 3 is 4. Items count from
  // the start of the block: attribute 0, input quantity 1, conversion 2. The references behind an
  // optional keyword are item 0 of that keyword instead. curve_axis_ref is looked up by name
  // through the module's GetCharacteristic. The two fixed axis records differ in their step: an
  // offset of 0 with a shift of 4 gives 0, 16, 32, while an offset of 0 with a distance of 100
  // gives 0, 100, 200.
  static constexpr std::tuple kRows{
      AxisLetter<T>{"axis", &T::GetAxisLetter, "XYZ45"},
      Enumeration<T, TA2LAxisType>{"attribute", &T::GetAttribute},
      WrittenName<T, IfcA2L_MEASUREMENT>{"input_quantity", &T::GetInputQuantity, {1, "NO_INPUT_QUANTITY"}},
      WrittenName<T, IfcA2L_COMPU_METHOD>{"conversion", &T::GetConversion, {2}},
      WrittenName<T, IfcA2L_AXIS_PTS>{"axis_pts_ref", &T::GetAxisPtsRef, {0, nullptr, "AXIS_PTS_REF"}},
      Lookup<T, IfcA2L_ECU, IfcA2L_CHARACTERISTIC>{
          "curve_axis_ref", {0, nullptr, "CURVE_AXIS_REF"}, &IfcA2L_ECU::GetCharacteristic, true},
      Reference<T, IfcA2L_RECORD_LAYOUT>{"record_layout", &T::GetRecordLayout},
      Number<T, uint16_t>{"max_axis_points", &T::GetMaxAxisPoints},
      LimitPair<T>{"limits", &T::GetLimits},
      LimitPair<T>{"extended_limits", &T::GetExtendedLimits},
      Enumeration<T, TA2LByteOrder>{"byte_order", &T::GetByteOrder},
      Enumeration<T, TA2LDepositMode>{"deposit", &T::GetDeposit},
      Enumeration<T, TA2LCalibrationAccess>{"calibration_access", &T::GetCalibrationAccess},
      MakeRecord("fix_axis_par", &T::GetFixAxisPar, Nest::kOnlyWhenOk, RecordValue<Par, double>{"offset", &Par::Offset},
                 RecordValue<Par, int32_t>{"shift", &Par::Shift},
                 RecordValue<Par, uint32_t>{"points", &Par::NumberOfAxisPoints}),
      MakeRecord("fix_axis_par_dist", &T::GetFixAxisParDist, Nest::kOnlyWhenOk,
                 RecordValue<Dist, double>{"offset", &Dist::Offset},
                 RecordValue<Dist, double>{"distance", &Dist::Distance},
                 RecordValue<Dist, uint32_t>{"points", &Dist::NumberOfAxisPoints}),
      ValueList<T>{"fix_axis_par_list", &T::GetFixAxisParList, "FIX_AXIS_PAR_LIST"},
  };
};

template <>
struct Catalogue<IfcA2L_CHARACTERISTIC> {
  using T = IfcA2L_CHARACTERISTIC;
  // The same interface serves values, curves, maps and the other types. The type row tells them
  // apart, and the tuple below is the same for all of them.
  static constexpr const char* kInterface = "IA2L_CHARACTERISTIC";
  // The record layout appears twice from one accessor: record_layout is its name, layout its
  // content. Items 4 and 6 follow from name 0, long identifier 1, type 2, address 3, layout 4,
  // maximum difference 5, conversion 6. In the virtual and dependent blocks item 0 is the formula,
  // so the names start at item 1, unlike the VIRTUAL block of a measurement. The bit mask pairs a
  // signed with an unsigned type: with bit 31 alone set it is -2147483648 in one and 2147483648 in
  // the other.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "CHARACTERISTIC"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Enumeration<T, TA2LCharacType>{"type", &T::GetType},
      Number<T, uint32_t>{"address", &T::GetAddress},
      Number<T, int16_t>{"ecu_address_extension", &T::GetEcuAddressExtension},
      WrittenName<T, IfcA2L_RECORD_LAYOUT>{"record_layout", &T::GetRecordLayout, {4}},
      Embedded<T, IfcA2L_RECORD_LAYOUT>{"layout", &T::GetRecordLayout},
      Number<T, double>{"max_diff", &T::GetMaxDiff},
      WrittenName<T, IfcA2L_COMPU_METHOD>{"conversion", &T::GetConversion, {6}},
      ObjectText<T, IfcA2L_COMPU_METHOD>{"unit", &T::GetConversion, &IfcA2L_COMPU_METHOD::GetUnit},
      LimitPair<T>{"limits", &T::GetLimits},
      LimitPair<T>{"extended_limits", &T::GetExtendedLimits},
      NumberAs<T, int32_t, uint32_t>{"bit_mask", &T::GetBitMask},
      Text<T>{"format", &T::GetFormat},
      Number<T, uint32_t>{"dp_blob_size", &T::GetDpBlobSize},
      Number<T, uint16_t>{"number", &T::GetNumber},
      Enumeration<T, TA2LByteOrder>{"byte_order", &T::GetByteOrder},
      Enumeration<T, TA2LCharacEncoding>{"encoding", &T::GetEncoding},
      Enumeration<T, TA2LCalibrationAccess>{"calibration_access", &T::GetCalibrationAccess},
      MatrixDim<T>{"matrix_dim", &T::GetMatrixDim},
      Flag<T>{"virtual", &T::IsVirtualCharacteristic},
      When<T, Text<T>>{&T::IsVirtualCharacteristic, {"virtual_formula", &T::GetVirtualCharacteristicFormula}},
      When<T, WrittenNameList<T, IfcA2L_CHARACTERISTIC>>{
          &T::IsVirtualCharacteristic,
          {{"virtual_characteristics", &T::GetVirtualCharacteristicCount, &T::GetVirtualCharacteristic, 8},
           "VIRTUAL_CHARACTERISTIC",
           1}},
      Flag<T>{"dependent", &T::IsDependentCharacteristic},
      When<T, Text<T>>{&T::IsDependentCharacteristic, {"dependent_formula", &T::GetDependentCharacteristicFormula}},
      When<T, WrittenNameList<T, IfcA2L_CHARACTERISTIC>>{
          &T::IsDependentCharacteristic,
          {{"dependent_characteristics", &T::GetDependentCharacteristicCount, &T::GetDependentCharacteristic, 8, true},
           "DEPENDENT_CHARACTERISTIC",
           1}},
      Axes<T, IfcA2L_AXIS_DESCR>{"axes", &T::GetAxisDescr, "XYZ45", "AXIS_DESCR"},
      VariantCoding<T, IfcA2L_VAR_CRITERION_OBJECT_LIST>{"variant_coding", &T::GetVarCriterionList, &T::GetName},
  };
};

// An axis stored as an object of its own, which an AXIS_DESCR refers to through axis_pts_ref. It
// has much in common with a characteristic, but its own max_axis_points and deposit, and no axes.
template <>
struct Catalogue<IfcA2L_AXIS_PTS> {
  using T = IfcA2L_AXIS_PTS;
  static constexpr const char* kInterface = "IA2L_AXIS_PTS";
  // Item numbers differ from those of a characteristic only in the middle: name 0, long identifier
  // 1, address 2, input quantity 3, layout 4, maximum difference 5, conversion 6. The input
  // quantity is found by that text through the module's GetMeasurement, whereas an AXIS_DESCR has
  // an accessor that gives the measurement itself. NO_INPUT_QUANTITY is the word written where an
  // axis has none, so it is not the name of a measurement.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "AXIS_PTS"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Number<T, uint32_t>{"address", &T::GetAddress},
      Number<T, int16_t>{"ecu_address_extension", &T::GetEcuAddressExtension},
      Lookup<T, IfcA2L_ECU, IfcA2L_MEASUREMENT>{
          "input_quantity", {3, "NO_INPUT_QUANTITY"}, &IfcA2L_ECU::GetMeasurement, false},
      WrittenName<T, IfcA2L_RECORD_LAYOUT>{"record_layout", &T::GetRecordLayout, {4}},
      Embedded<T, IfcA2L_RECORD_LAYOUT>{"layout", &T::GetRecordLayout},
      Number<T, double>{"max_diff", &T::GetMaxDiff},
      WrittenName<T, IfcA2L_COMPU_METHOD>{"conversion", &T::GetConversion, {6}},
      ObjectText<T, IfcA2L_COMPU_METHOD>{"unit", &T::GetConversion, &IfcA2L_COMPU_METHOD::GetUnit},
      Number<T, uint16_t>{"max_axis_points", &T::GetMaxAxisPoints},
      LimitPair<T>{"limits", &T::GetLimits},
      LimitPair<T>{"extended_limits", &T::GetExtendedLimits},
      Number<T, uint32_t>{"dp_blob_size", &T::GetDpBlobSize},
      Enumeration<T, TA2LByteOrder>{"byte_order", &T::GetByteOrder},
      Enumeration<T, TA2LDepositMode>{"deposit", &T::GetDeposit},
      Enumeration<T, TA2LCalibrationAccess>{"calibration_access", &T::GetCalibrationAccess},
      VariantCoding<T, IfcA2L_VAR_CRITERION_OBJECT_LIST>{"variant_coding", &T::GetVarCriterionList, &T::GetName},
  };
};

// The criteria of a variant coding, with the values each takes, and the
// address of every combination of them.
template <>
struct Catalogue<IfcA2L_VAR_CRITERION_OBJECT_LIST> {
  using T = IfcA2L_VAR_CRITERION_OBJECT_LIST;
  using Method = IfcA2L_COMPU_METHOD;
  using Table = IfcA2L_COMPU_VTAB;
  // This list is reached from the variant_coding rows of characteristics and axis points, which
  // share the one interface.
  static constexpr const char* kInterface = "IA2L_VAR_CRITERION_OBJECT_LIST";
  // Kept as a constant of its own because it is used twice below, as a row and inside the
  // combinations, and both must speak of the same criteria. A criterion is selected by a
  // characteristic or by a measurement, hence the two alternatives. Either way its texts are found
  // along the same path: conversion method, verbal table, number of pairs, pairs. The type is left
  // to auto because it depends on all these arguments.
  static constexpr auto kCriteria = MakeCriteria(
      "criteria", &T::GetCriterionCount, &T::GetCriterionObject, 1, 8,
      VerbalTable<Method, Table>{&Method::GetCompuVtab, &Table::GetNumberValuePairs, &Table::GetValuePairs},
      Criterion<IfcA2L_CHARACTERISTIC, Method>{"characteristic", &IfcA2L_CHARACTERISTIC::GetName,
                                               &IfcA2L_CHARACTERISTIC::GetConversion},
      Criterion<IfcA2L_MEASUREMENT, Method>{"measurement", &IfcA2L_MEASUREMENT::GetName,
                                            &IfcA2L_MEASUREMENT::GetConversion});
  // Two criteria with 2 and 3 values have 2 * 3 = 6 combinations, so the output grows with the
  // product and not with the sum. The criteria values have to be set before the address is read,
  // since the address belongs to the chosen combination. The const is removed from decltype
  // because a constexpr variable is const, and the row's parameter is the plain type. kCriteria
  // must stay declared above this line for the constant initializer to use it.
  static constexpr std::tuple kRows{
      kCriteria,
      Combinations<T, std::remove_const_t<decltype(kCriteria)>>{"combinations", kCriteria, &T::SetCriterionValue,
                                                                 &T::GetAddress},
  };
};

// Describes how a characteristic or an axis is laid out in memory. The aliases stand for the
// library's structs: most elements share TA2LRecElement, while function values, axis points and
// rescale pairs have more fields and structs of their own.
template <>
struct Catalogue<IfcA2L_RECORD_LAYOUT> {
  using T = IfcA2L_RECORD_LAYOUT;
  using E = TA2LRecElement;
  using Fnc = TA2LRecFncValues;
  using Pts = TA2LRecAxisPts;
  using Rescale = TA2LRecAxisRescale;
  static constexpr const char* kInterface = "IA2L_RECORD_LAYOUT";
  // position and data type, the fields of every element.
  static constexpr std::tuple kElement{RecordNumber<E, uint16_t>{"position", &E::Position, 0},
                                       RecordText<E>{"datatype", &E::DatatypeKeyword, 1}};
  // The number after each member pointer is the field's place in its element, counted from zero,
  // and it moves when a field comes between: index_order is 2 for axis_pts but 3 for axis_rescale,
  // where max_rescale_pairs takes 2. The axes group repeats its records for each letter of XYZ45.
  // fix_no_axis_pts holds a single number and is therefore a value and not a record. The 6 of the
  // alignment equals the number of entries in kAlignments, so a new alignment type changes both.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "RECORD_LAYOUT"},
      Text<T>{"name", &T::GetName},
      MakeRecord("fnc_values", &T::GetFncValues, Nest::kObjectWhenAny,
                 RecordNumber<Fnc, uint16_t>{"position", &Fnc::Position, 0},
                 RecordText<Fnc>{"datatype", &Fnc::DatatypeKeyword, 1},
                 RecordText<Fnc>{"index_mode", &Fnc::IndexModeKeyword, 2},
                 RecordText<Fnc>{"addressing", &Fnc::AddressingKeyword, 3}),
      MakeLetters<T>("axes", "XYZ45",
                     MakeLetterRecord("axis_pts", &T::GetAxisPts,
                                      std::tuple{RecordNumber<Pts, uint16_t>{"position", &Pts::Position, 0},
                                                 RecordText<Pts>{"datatype", &Pts::DatatypeKeyword, 1},
                                                 RecordText<Pts>{"index_order", &Pts::IndexOrderKeyword, 2},
                                                 RecordText<Pts>{"addressing", &Pts::AddressingKeyword, 3}}),
                     LetterValue<T, TA2LRecFixNoAxisPts, uint16_t>{"fix_no_axis_pts", &T::GetFixNoAxisPts,
                                                                   &TA2LRecFixNoAxisPts::Number},
                     MakeLetterRecord(
                         "axis_rescale", &T::GetAxisRescale,
                         std::tuple{RecordNumber<Rescale, uint16_t>{"position", &Rescale::Position, 0},
                                    RecordText<Rescale>{"datatype", &Rescale::DatatypeKeyword, 1},
                                    RecordNumber<Rescale, uint16_t>{"max_rescale_pairs", &Rescale::MaxRescalePairs, 2},
                                    RecordText<Rescale>{"index_order", &Rescale::IndexOrderKeyword, 3},
                                    RecordText<Rescale>{"addressing", &Rescale::AddressingKeyword, 4}}),
                     MakeLetterRecord("no_axis_pts", &T::GetNoAxisPts, kElement),
                     MakeLetterRecord("src_addr", &T::GetSrcAddr, kElement),
                     MakeLetterRecord("rip_addr", &T::GetRipAddr, kElement),
                     MakeLetterRecord("no_rescale", &T::GetNoRescale, kElement),
                     MakeLetterRecord("shift_op", &T::GetShiftOp, kElement),
                     MakeLetterRecord("offset", &T::GetOffset, kElement),
                     MakeLetterRecord("dist_op", &T::GetDistOp, kElement)),
      MakeRecord("identification", &T::GetIdentification, Nest::kObjectWhenAny, kElement),
      MakeRecordList("reserved", &T::GetReservedCount, &T::GetReserved, 16, true, kElement),
      Indexed<T, int32_t, uint16_t>{"alignment", &T::GetAlignment, kAlignments, 6},
  };
};

// COMPU_TAB and COMPU_VTAB: the same accessors, pairs of numbers or texts.
template <class T, class B>
struct TableCatalogue {
  // B decides at compile time what kind of table this is. With double the kind is COMPU_TAB and a
  // pair is in and out; with const char* it is COMPU_VTAB and a pair is in and text. Any type
  // other than double falls into the second case, so a third sort of table would be labelled
  // COMPU_VTAB unless these conditions are extended.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", std::is_same_v<B, double> ? "COMPU_TAB" : "COMPU_VTAB"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Enumeration<T, TA2LConvType>{"conversion_type", &T::GetConversionType},
      Text<T>{"default_value", &T::GetDefaultValue},
      ValuePairs<T, B>{"pairs", {"in", std::is_same_v<B, double> ? "out" : "text"}, &T::GetNumberValuePairs,
                       &T::GetValuePairs},
  };
};

// B is double, which selects the numeric labels in TableCatalogue. It also has to agree with the
// output type of this interface's GetValuePairs.
template <>
struct Catalogue<IfcA2L_COMPU_TAB> : TableCatalogue<IfcA2L_COMPU_TAB, double> {
  static constexpr const char* kInterface = "IA2L_COMPU_TAB";
};

// B is const char*, so the second half of each pair is a text. This is the table type the variant
// criteria above take their value names from.
template <>
struct Catalogue<IfcA2L_COMPU_VTAB> : TableCatalogue<IfcA2L_COMPU_VTAB, const char*> {
  static constexpr const char* kInterface = "IA2L_COMPU_VTAB";
};

// Not built on TableCatalogue, because its entries have three parts and it has no conversion_type
// row.
template <>
struct Catalogue<IfcA2L_COMPU_VTAB_RANGE> {
  using T = IfcA2L_COMPU_VTAB_RANGE;
  static constexpr const char* kInterface = "IA2L_COMPU_VTAB_RANGE";
  // An entry is a lower bound, an upper bound and a text. One triple such as 0, 9, cold covers
  // what would take ten pairs for whole numbers in a COMPU_VTAB.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "COMPU_VTAB_RANGE"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Text<T>{"default_value", &T::GetDefaultValue},
      ValueTriples<T>{"triples", &T::GetNumberValueTriples, &T::GetValueTriples},
  };
};

// Characteristics, measurements and axes refer to this object by name in their conversion rows.
// Where they have a unit row, it is read from here as well.
template <>
struct Catalogue<IfcA2L_COMPU_METHOD> {
  using T = IfcA2L_COMPU_METHOD;
  using S = TA2LCoeffs;
  static constexpr const char* kInterface = "IA2L_COMPU_METHOD";
  // The six coefficients belong together: for a rational function the raw value is (a*x*x + b*x +
  // c) / (d*x*x + e*x + f) of the physical value x. With b = 10, f = 1 and the others 0, a
  // physical 2.5 becomes raw 25. The direction is easily mistaken, as the formula leads from
  // physical to raw. Each of the three sorts of table has its own accessor and so its own key.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "COMPU_METHOD"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Enumeration<T, TA2LConvType>{"conversion_type", &T::GetConversionType},
      MakeRecord("coefficients", &T::GetCoeffs, Nest::kObjectWhenOk, RecordValue<S, double>{"a", &S::a},
                 RecordValue<S, double>{"b", &S::b}, RecordValue<S, double>{"c", &S::c},
                 RecordValue<S, double>{"d", &S::d}, RecordValue<S, double>{"e", &S::e},
                 RecordValue<S, double>{"f", &S::f}),
      Text<T>{"formula", &T::GetFormula},
      Text<T>{"formula_inv", &T::GetFormulaInv},
      Text<T>{"unit", &T::GetUnit},
      Object<T, IfcA2L_COMPU_TAB>{"compu_tab", &T::GetCompuTab, true},
      Object<T, IfcA2L_COMPU_VTAB>{"compu_vtab", &T::GetCompuVtab, true},
      Object<T, IfcA2L_COMPU_VTAB_RANGE>{"compu_vtab_range", &T::GetCompuVtabRange, true},
  };
};

// --- module objects ------------------------------------------------------------

template <>
struct Catalogue<IfcA2L_GROUP> {
  using T = IfcA2L_GROUP;
  static constexpr const char* kInterface = "IA2L_GROUP";
  // A member row takes a count, a name accessor and one or more accessors for the object behind
  // the name. Characteristics have two of these, because the name in such a list can belong to a
  // CHARACTERISTIC or to an AXIS_PTS. Subgroups are again groups, which makes the hierarchy a
  // matter of references between groups and not of nesting.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "GROUP"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Flag<T>{"root", &T::IsRoot},
      MakeMembers("ref_characteristics", &T::GetRefCharacteristicCount, &T::GetRefCharacteristicName,
                  &T::GetRefCharacteristic, &T::GetRefAxisPts),
      MakeMembers("ref_measurements", &T::GetRefMeasurementCount, &T::GetRefMeasurementName, &T::GetRefMeasurement),
      MakeMembers("sub_groups", &T::GetSubGroupCount, &T::GetSubGroupName, &T::GetSubGroup),
      MakeMembers("functions", &T::GetFunctionListCount, &T::GetFunctionListName, &T::GetFunctionListFunction),
  };
};

// Like a group, a function collects names of other objects, but it separates what it defines from
// what it merely refers to, and its measurements by direction.
template <>
struct Catalogue<IfcA2L_FUNCTION> {
  using T = IfcA2L_FUNCTION;
  static constexpr const char* kInterface = "IA2L_FUNCTION";
  // Both characteristic lists need the second accessor for axis points, each from its own family:
  // GetDefAxisPts with the Def accessors, GetRefAxisPts with the Ref ones. Mixing them would
  // compile, since the signatures are alike, and resolve names against the wrong list. The version
  // key is served by GetFunctionVersion.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "FUNCTION"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Text<T>{"version", &T::GetFunctionVersion},
      MakeMembers("def_characteristics", &T::GetDefCharacteristicCount, &T::GetDefCharacteristicName,
                  &T::GetDefCharacteristic, &T::GetDefAxisPts),
      MakeMembers("ref_characteristics", &T::GetRefCharacteristicCount, &T::GetRefCharacteristicName,
                  &T::GetRefCharacteristic, &T::GetRefAxisPts),
      MakeMembers("in_measurements", &T::GetInMeasurementCount, &T::GetInMeasurementName, &T::GetInMeasurement),
      MakeMembers("loc_measurements", &T::GetLocMeasurementCount, &T::GetLocMeasurementName, &T::GetLocMeasurement),
      MakeMembers("out_measurements", &T::GetOutMeasurementCount, &T::GetOutMeasurementName, &T::GetOutMeasurement),
      MakeMembers("sub_functions", &T::GetSubFunctionCount, &T::GetSubFunctionName, &T::GetSubFunction),
  };
};

// Joins two descriptions of the same memory: the MEMORY_SEGMENT of MOD_PAR and, through its last
// row, the SEGMENT of the XCP description.
template <>
struct Catalogue<IfcA2L_MEMORY_SEGMENT> {
  using T = IfcA2L_MEMORY_SEGMENT;
  using S = TA2LAddrMapping;
  static constexpr const char* kInterface = "IA2L_MEMORY_SEGMENT";
  // The address mappings are read as plain structs here, with source 0, destination 1 and length 2
  // as field numbers. The XCP segment offers its own mappings as IfcA2L_ADDRESS_MAPPING objects
  // instead, so the two lists use different rows although the keys inside them are the same.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "MEMORY_SEGMENT"},
      Text<T>{"name", &T::GetName},
      Text<T>{"long_identifier", &T::GetLongIdentifier},
      Enumeration<T, TA2LMSegPrgType>{"prg_type", &T::GetPrgType},
      Enumeration<T, TA2LMSegMemType>{"memory_type", &T::GetMemoryType},
      Enumeration<T, TA2LMSegAttribute>{"attribute", &T::GetAttribute},
      Number<T, uint32_t>{"address", &T::GetAddress},
      Number<T, uint32_t>{"size", &T::GetSize},
      Offsets<T>{"offsets", &T::GetOffsets},
      MakeRecordList("address_mappings", &T::GetAddressMappingCount, &T::GetAddressMapping, 16, false,
                     std::tuple{RecordNumber<S, uint32_t>{"source", &S::SourceAddress, 0},
                                RecordNumber<S, uint32_t>{"destination", &S::DestinationAddress, 1},
                                RecordNumber<S, uint32_t>{"length", &S::Length, 2}}),
      Alone<T, Object<T, IfcA2L_SEGMENT>>{{"xcp_segment", &T::GetSegment}},
  };
};

template <>
struct Catalogue<IfcA2L_MEMORY_LAYOUT> {
  using T = IfcA2L_MEMORY_LAYOUT;
  static constexpr const char* kInterface = "IA2L_MEMORY_LAYOUT";
  // A layout has no name, so there is neither a name nor a kind row. prg_type uses TA2LPrgType, a
  // different enum from the TA2LMSegPrgType of a memory segment under the same key, and values of
  // the two must not be compared.
  static constexpr std::tuple kRows{
      Enumeration<T, TA2LPrgType>{"prg_type", &T::GetPrgType},
      Number<T, uint32_t>{"address", &T::GetAddress},
      Number<T, uint32_t>{"size", &T::GetSize},
      Offsets<T>{"offsets", &T::GetOffsets},
  };
};

template <>
struct Catalogue<IfcA2L_CALIBRATION_METHOD> {
  using T = IfcA2L_CALIBRATION_METHOD;
  static constexpr const char* kInterface = "IA2L_CALIBRATION_METHOD";
  // The name is read from GetMethod, as there is no GetName row here. The two reserved accessors
  // carry a result code and no value: A2L_OK for the first, A2L_E_ABSENT for the second. If the
  // library gives them a meaning, these rows have to change with it.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "CALIBRATION_METHOD"},
      Text<T>{"name", &T::GetMethod, "method"},
      Number<T, uint32_t>{"version", &T::GetVersion},
      Fixed<T>{"reserved1", &T::Reserved1, A2L_OK},
      Fixed<T>{"reserved2", &T::Reserved2, A2L_E_ABSENT},
  };
};

template <>
struct Catalogue<IfcA2L_MOD_PAR> {
  using T = IfcA2L_MOD_PAR;
  static constexpr const char* kInterface = "IA2L_MOD_PAR";
  // Calibration methods are the one list here without count and index accessors: a name enumerator
  // gives their names, and GetCalibrationMethod turns each name into an object. The
  // NameEnumerators row asks for other kinds, so CALIBRATION_METHOD is named only in the ByName
  // row. Layouts and segments are reached by index. addr_epk is a list because a module can state
  // several addresses for its EPK.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "MOD_PAR"},
      Text<T>{"comment", &T::GetComment},
      Text<T>{"version", &T::GetVersion},
      Text<T>{"supplier", &T::GetSupplier},
      Text<T>{"customer", &T::GetCustomer},
      Text<T>{"customer_no", &T::GetCustomerNo},
      Text<T>{"user", &T::GetUser},
      Text<T>{"phone_no", &T::GetPhoneNo},
      Text<T>{"ecu", &T::GetEcu},
      Text<T>{"cpu_type", &T::GetCpuType},
      Text<T>{"epk", &T::GetEpk},
      NumberList<T, uint32_t>{"addr_epk", &T::GetAddrEpkCount, &T::GetAddrEpk, 16},
      Number<T, uint16_t>{"no_of_interfaces", &T::GetNoOfInterfaces},
      Number<T, int32_t>{"ecu_calibration_offset", &T::GetEcuCalibrationOffset},
      NameEnumerators<T, IfcA2L_ObjectEnumerator2, IfcA2L_CALIBRATION_METHOD>{
          &T::GetNameEnumerator,
          {"MEMORY_SEGMENT", "MEMORY_LAYOUT", "SYSTEM_CONSTANT", "", "NOPE"},
          &T::GetCalibrationMethod},
      ByName<T, IfcA2L_ObjectEnumerator2, IfcA2L_CALIBRATION_METHOD>{
          "calibration_methods", &T::GetNameEnumerator, "CALIBRATION_METHOD", &T::GetCalibrationMethod, 8},
      ObjectList<T, IfcA2L_MEMORY_LAYOUT>{"memory_layouts", &T::GetMemoryLayoutCount, &T::GetMemoryLayout, 32},
      Parts<T, IfcA2L_MEMORY_SEGMENT>{{"memory_segments", &T::GetMemorySegmentCount, &T::GetMemorySegment, 32}},
  };
};

// The MOD_COMMON settings of a module: a part of IfcA2L_ECU.
struct ModCommon {
  using Object = IfcA2L_ECU;
};

// A type can have one specialization only, so the two parts of IfcA2L_ECU are told apart by tag
// types. T is the interface and not the tag, because the accessors are members of the interface.
template <>
struct Catalogue<ModCommon> {
  using T = IfcA2L_ECU;
  static constexpr const char* kInterface = "IA2L_ECU";
  // These are the settings for the module as a whole. The alignment row uses the same six types as
  // a record layout, but with uint32_t and int16_t where the layout has int32_t and uint16_t: the
  // two GetAlignment accessors differ in signature, so the row cannot be copied from one to the
  // other.
  static constexpr std::tuple kRows{
      Constant<T>{"kind", "MOD_COMMON"},
      Text<T>{"comment", &T::GetModCommonComment},
      Enumeration<T, TA2LByteOrder>{"byte_order", &T::GetByteOrder},
      Enumeration<T, TA2LDepositMode>{"deposit", &T::GetDeposit},
      Indexed<T, uint32_t, int16_t>{"alignment", &T::GetAlignment, kAlignments, 6},
  };
};

// --- XCP protocol objects --------------------------------------------------

template <>
struct Catalogue<IfcA2L_PROTOCOL_LAYER> {
  using T = IfcA2L_PROTOCOL_LAYER;
  using S = TA2LProtocolLayerInfo;
  // This name belongs to the object itself; the rows below reach two library structs,
  // TA2LProtocolLayerInfo and TA2LCommModeInfo, through its accessors.
  static constexpr const char* kInterface = "IA2L_PROTOCOL_LAYER";
  // Two rows read the same GetParameters struct. The first puts T1 to T7 into a nested
  // timeouts_ms, the second adds the remaining fields to the protocol layer itself, which is why
  // it has no key. The field numbers run on across both, 0 to 6 and then 7 to 10, because they
  // count within the one struct and not within the row. MAX_CTO fits in 8 bits, while MAX_DTO
  // needs 16.
  static constexpr std::tuple kRows{
      Version<T>{"version", &T::GetVersion},
      MakeRecord("timeouts_ms", &T::GetParameters, Nest::kObject, RecordNumber<S, uint16_t>{"T1", &S::T1, 0},
                 RecordNumber<S, uint16_t>{"T2", &S::T2, 1}, RecordNumber<S, uint16_t>{"T3", &S::T3, 2},
                 RecordNumber<S, uint16_t>{"T4", &S::T4, 3}, RecordNumber<S, uint16_t>{"T5", &S::T5, 4},
                 RecordNumber<S, uint16_t>{"T6", &S::T6, 5}, RecordNumber<S, uint16_t>{"T7", &S::T7, 6}),
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordNumber<S, uint8_t>{"max_cto", &S::MaxCto, 7},
                 RecordNumber<S, uint16_t>{"max_dto", &S::MaxDto, 8},
                 RecordText<S>{"byte_order", &S::ByteOrderKeyword, 9},
                 RecordText<S>{"address_granularity", &S::AddressGranularityKeyword, 10}),
      KeywordSequence<T>{"optional_commands", &T::GetOptionalCmd, 64},
      Text<T>{"seed_and_key_external_function", &T::GetSeedAndKeyExternalFunction},
      CommunicationMode<T, TA2LCommModeInfo>{"communication_mode", &T::GetCommunicationMode},
  };
};

template <>
struct Catalogue<IfcA2L_TIMESTAMP_SUPPORTED> {
  using T = IfcA2L_TIMESTAMP_SUPPORTED;
  using S = TA2LTimestampInfo;
  static constexpr const char* kInterface = "IA2L_TIMESTAMP_SUPPORTED";
  // ticks has no meaning without the unit: 10 ticks of a 1 ms unit make one timestamp step 10 ms
  // long. Size and unit are given as keywords and not as numbers.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordNumber<S, uint16_t>{"ticks", &S::TimestampTicks, 0},
                 RecordText<S>{"size", &S::TimestampSizeKeyword, 1},
                 RecordText<S>{"unit", &S::TimestampUnitKeyword, 2}),
      Flag<T>{"fixed", &T::IsTimestampFixed},
  };
};

template <>
struct Catalogue<IfcA2L_EVENT> {
  using T = IfcA2L_EVENT;
  using S = TA2LEventInfo;
  static constexpr const char* kInterface = "IA2L_EVENT";
  // time_cycle and time_unit are read together. The XCP unit code 6 stands for 1 ms, so cycle 10
  // with unit 6 is an event every 10 ms, and a cycle of 0 marks an event that is not cyclic. Here
  // the unit is a number, unlike the keyword of the timestamp. consistency is an Enumeration over
  // int32_t, since no enum type is used for it.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordText<S>{"name", &S::Name, 0},
                 RecordText<S>{"short_name", &S::ShortName, 1},
                 RecordNumber<S, uint16_t>{"channel", &S::ChannelNumber, 2},
                 RecordText<S>{"type", &S::EventTypeKeyword, 3},
                 RecordNumber<S, uint8_t>{"max_daq_list", &S::MaxDaqList, 4},
                 RecordNumber<S, uint8_t>{"time_cycle", &S::TimeCycle, 5},
                 RecordNumber<S, uint8_t>{"time_unit", &S::TimeUnit, 6},
                 RecordNumber<S, uint8_t>{"priority", &S::Priority, 7}),
      Enumeration<T, int32_t>{"consistency", &T::GetConsistency},
  };
};

// One ODT of a DAQ list, reached from the odts row of the list below, with its entries as plain
// structs.
template <>
struct Catalogue<IfcA2L_ODT> {
  using T = IfcA2L_ODT;
  using S = TA2LOdtEntryInfo;
  static constexpr const char* kInterface = "IA2L_ODT";
  // Entries are a record list and not an object list: GetOdtEntry fills a TA2LOdtEntryInfo, so
  // there is no entry interface and no catalogue for one. The address and its extension together
  // locate the data of an entry.
  static constexpr std::tuple kRows{
      Number<T, uint8_t>{"odt", &T::GetOdtNumber},
      MakeRecordList("entries", &T::GetOdtEntryCount, &T::GetOdtEntry, 64, false,
                     std::tuple{RecordNumber<S, uint8_t>{"entry", &S::EntryNumber, 0},
                                RecordNumber<S, uint32_t>{"address", &S::Address, 1},
                                RecordNumber<S, uint8_t>{"extension", &S::AddressExtension, 2},
                                RecordNumber<S, uint8_t>{"bytes", &S::Size, 3},
                                RecordNumber<S, uint8_t>{"bit_offset", &S::BitOffset, 4}}),
  };
};

template <>
struct Catalogue<IfcA2L_DAQ_LIST> {
  using T = IfcA2L_DAQ_LIST;
  static constexpr const char* kInterface = "IA2L_DAQ_LIST";
  // event_fixed and fixed_event look alike but differ: the first is a number, the second the name
  // of an event object. The Label row goes from GetFixedEvent through that object's GetParameters
  // to its Name, and its 0 is the number Name has in the catalogue of IfcA2L_EVENT, so both must
  // change together. Giving just the name avoids repeating the event, which is listed in full
  // under the DAQ object.
  static constexpr std::tuple kRows{
      Number<T, uint16_t>{"daq_list", &T::GetDaqListNumber},
      Enumeration<T, int32_t>{"type", &T::GetDaqListType},
      Number<T, uint8_t>{"max_odt", &T::GetMaxOdt},
      Number<T, uint8_t>{"max_odt_entries", &T::GetMaxOdtEntries},
      Number<T, uint8_t>{"first_pid", &T::GetFirstPid},
      Number<T, uint16_t>{"event_fixed", &T::GetEventFixed},
      Label<T, IfcA2L_EVENT, TA2LEventInfo>{"fixed_event", &T::GetFixedEvent, &IfcA2L_EVENT::GetParameters,
                                             &TA2LEventInfo::Name, 0},
      ObjectList<T, IfcA2L_ODT>{"odts", &T::GetOdtCount, &T::GetOdt, 32},
  };
};

// The root of the acquisition settings: events and DAQ lists are held here side by side, and a
// list points to its event by reference.
template <>
struct Catalogue<IfcA2L_DAQ> {
  using T = IfcA2L_DAQ;
  using S = TA2LDaqInfo;
  using Stim = TA2LStimInfo;
  static constexpr const char* kInterface = "IA2L_DAQ";
  // The fields 0 to 9 come from TA2LDaqInfo and are placed directly in this object. stim reads
  // another struct with another accessor, so its numbers start again at 0, and its flag has none.
  // Both structs have a granularity and a maximum ODT entry size, one for each direction, which is
  // why stim is nested: flat, the two pairs of keys would collide.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordText<S>{"config_type", &S::ConfigTypeKeyword, 0},
                 RecordNumber<S, uint16_t>{"max_daq", &S::MaxDaq, 1},
                 RecordNumber<S, uint16_t>{"max_event_channel", &S::MaxEventChannel, 2},
                 RecordNumber<S, uint8_t>{"min_daq", &S::MinDaq, 3},
                 RecordText<S>{"optimisation_type", &S::OptimisationTypeKeyword, 4},
                 RecordText<S>{"address_extension", &S::AddressExtensionKeyword, 5},
                 RecordText<S>{"identification_field", &S::IdentificationFieldTypeKeyword, 6},
                 RecordText<S>{"granularity_odt_entry_size", &S::GranularityOdtEntrySizeDaqKeyword, 7},
                 RecordNumber<S, uint8_t>{"max_odt_entry_size", &S::MaxOdtEntrySizeDaq, 8},
                 RecordText<S>{"overload_indication", &S::OverloadIndicationKeyword, 9}),
      Flag<T>{"prescaler_supported", &T::IsPrescalerSupported},
      Flag<T>{"resume_supported", &T::IsResumeSupported},
      Flag<T>{"pid_off_supported", &T::IsPidOffSupported},
      MakeRecord("stim", &T::GetStimParameters, Nest::kObjectWhenRead,
                 RecordText<Stim>{"granularity_odt_entry_size", &Stim::GranularityOdtEntrySizeStimKeyword, 0},
                 RecordNumber<Stim, uint8_t>{"max_odt_entry_size", &Stim::MaxOdtEntrySizeStim, 1},
                 RecordFlag<Stim, uint32_t>{"bit_stim_supported", &Stim::BitStimSupported}),
      Object<T, IfcA2L_TIMESTAMP_SUPPORTED>{"timestamp", &T::GetTimestampSupported},
      ObjectList<T, IfcA2L_EVENT>{"events", &T::GetEventCount, &T::GetEvent, 32, true},
      ObjectList<T, IfcA2L_DAQ_LIST>{"daq_lists", &T::GetDaqListCount, &T::GetDaqList, 32},
  };
};

template <>
struct Catalogue<IfcA2L_PAG> {
  using T = IfcA2L_PAG;
  using S = TA2LPagInfo;
  static constexpr const char* kInterface = "IA2L_PAG";
  // GetParameters fills a struct even for this single field, so the row is a record and not a
  // Number.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordNumber<S, uint8_t>{"max_segments", &S::MaxSegments, 0}),
      Flag<T>{"freeze_supported", &T::IsFreezeSupported},
  };
};

template <>
struct Catalogue<IfcA2L_SECTOR> {
  using T = IfcA2L_SECTOR;
  using S = TA2LSectorInfo;
  static constexpr const char* kInterface = "IA2L_SECTOR";
  // The numbers 0 to 6 follow the order of the fields in the row. address and length are 32 bits
  // wide and the other numbers 8, so a sector number or a sequence number stays within 255.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordText<S>{"name", &S::Name, 0},
                 RecordNumber<S, uint8_t>{"sector", &S::SectorNumber, 1},
                 RecordNumber<S, uint32_t>{"address", &S::Address, 2},
                 RecordNumber<S, uint32_t>{"length", &S::Length, 3},
                 RecordNumber<S, uint8_t>{"clear_sequence", &S::ClearSequenceNumber, 4},
                 RecordNumber<S, uint8_t>{"program_sequence", &S::ProgramSequenceNumber, 5},
                 RecordNumber<S, uint8_t>{"program_method", &S::ProgramMethod, 6}),
  };
};

template <>
struct Catalogue<IfcA2L_PGM> {
  using T = IfcA2L_PGM;
  using S = TA2LPgmInfo;
  static constexpr const char* kInterface = "IA2L_PGM";
  // communication_mode uses the same row type and struct as the protocol layer, but is read from
  // the programming settings and can differ from them. max_sectors comes from the parameters,
  // while the sectors list has a count accessor of its own, so the two need not agree.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat, RecordText<S>{"mode", &S::PgmModeKeyword, 0},
                 RecordNumber<S, uint8_t>{"max_sectors", &S::MaxSectors, 1},
                 RecordNumber<S, uint8_t>{"max_cto_pgm", &S::MaxCtoPgm, 2}),
      CommunicationMode<T, TA2LCommModeInfo>{"communication_mode", &T::GetCommunicationMode},
      ObjectList<T, IfcA2L_SECTOR>{"sectors", &T::GetSectorCount, &T::GetSector, 32},
  };
};

// A page of an XCP segment. Its three access rules, for the ECU, for XCP reads and for XCP writes,
// have separate enums and cannot stand in for one another.
template <>
struct Catalogue<IfcA2L_PAGE> {
  using T = IfcA2L_PAGE;
  static constexpr const char* kInterface = "IA2L_PAGE";
  static constexpr std::tuple kRows{
      Number<T, uint8_t>{"page", &T::GetPageNumber},
      Enumeration<T, TXCP_ECU_ACCESS_MODE>{"ecu_access", &T::GetEcuAccess},
      Enumeration<T, TXCP_READ_ACCESS_MODE>{"xcp_read_access", &T::GetXcpReadAccess},
      Enumeration<T, TXCP_WRITE_ACCESS_MODE>{"xcp_write_access", &T::GetXcpWriteAccess},
      Number<T, uint8_t>{"init_segment", &T::GetInitSegment},
  };
};

template <>
struct Catalogue<IfcA2L_ADDRESS_MAPPING> {
  using T = IfcA2L_ADDRESS_MAPPING;
  static constexpr const char* kInterface = "IA2L_ADDRESS_MAPPING";
  // A mapping moves a whole range by a constant distance. With source 0x1000, destination 0x8000
  // and length 0x100, address 0x1010 becomes 0x8010, and 0x1100 is the first address no longer
  // covered.
  static constexpr std::tuple kRows{
      Number<T, uint32_t>{"source", &T::GetSourceAddress},
      Number<T, uint32_t>{"destination", &T::GetDestinationAddress},
      Number<T, uint32_t>{"length", &T::GetLength},
  };
};

// Reached through a memory segment's xcp_segment row, and itself the owner of the pages and of the
// address mappings catalogued above.
template <>
struct Catalogue<IfcA2L_SEGMENT> {
  using T = IfcA2L_SEGMENT;
  using S = TA2LSegmentInfo;
  static constexpr const char* kInterface = "IA2L_SEGMENT";
  // pages and page_list come from different places: the first is the PageCount field of the
  // parameters, the second is counted by GetPageCount. A difference between them is therefore
  // possible and stays visible in the result. external_function is a row of its own beside the
  // checksum type, so neither depends on the other being present.
  static constexpr std::tuple kRows{
      MakeRecord(nullptr, &T::GetParameters, Nest::kFlat,
                 RecordNumber<S, uint8_t>{"segment_number", &S::SegmentNumber, 0},
                 RecordNumber<S, uint8_t>{"pages", &S::PageCount, 1},
                 RecordNumber<S, uint8_t>{"address_extension", &S::AddressExtension, 2},
                 RecordNumber<S, uint8_t>{"compression_method", &S::CompressionMethod, 3},
                 RecordNumber<S, uint8_t>{"encryption_method", &S::EncryptionMethod, 4}),
      Enumeration<T, TXCP_CHECKSUM_ENUM>{"checksum", &T::GetChecksumType},
      Number<T, uint32_t>{"max_block_size", &T::GetMaxBlockSize},
      Text<T>{"external_function", &T::GetExternalFunction},
      Number<T, uint32_t>{"pgm_verify", &T::GetPgmVerify},
      ObjectList<T, IfcA2L_PAGE>{"page_list", &T::GetPageCount, &T::GetPage, 32},
      ObjectList<T, IfcA2L_ADDRESS_MAPPING>{"address_mappings", &T::GetAddressMappingCount, &T::GetAddressMapping, 32},
  };
};

// --- the CCP station settings of a module ----------------------------------

// A part of IfcA2L_ECU: the settings of IF_DATA ASAP1B_CCP (the TP_BLOB,
// SEED_KEY, CHECKSUM). Walked with WalkPart<CcpStation>.
struct CcpStation {
  using Object = IfcA2L_ECU;
};

// The second part of IfcA2L_ECU, selected by its tag in the same way as MOD_COMMON.
template <>
struct Catalogue<CcpStation> {
  using T = IfcA2L_ECU;
  // Equal to the name in the MOD_COMMON catalogue, since both parts belong to the same object. The
  // name alone does not tell the parts apart.
  static constexpr const char* kInterface = "IA2L_ECU";
  // GetCanIds gives both identifiers in one call, so one row writes two keys, cro first and dto
  // second. GetSeedKey likewise gives three texts, and the order of the keys has to match the
  // order of its arguments, because all three have the same type and a swap would not be noticed.
  // station_byte_order is the order of the CCP station and is separate from the module's
  // byte_order in MOD_COMMON. The sync edge has an enum of its own, different from that of XCP on
  // CAN.
  static constexpr std::tuple kRows{
      DottedPair<T, int32_t>{"version", &T::GetCcpVersion},
      NumberPair<T, uint32_t>{{"cro", "dto"}, &T::GetCanIds},
      Number<T, int16_t>{"station_address", &T::GetStationAddress},
      Enumeration<T, TA2LByteOrder>{"station_byte_order", &T::GetStationByteOrder},
      Number<T, uint32_t>{"baudrate", &T::GetBaudrate},
      Number<T, uint8_t>{"sample_point", &T::GetSamplePoint},
      Number<T, uint8_t>{"sample_rate", &T::GetSampleRate},
      Number<T, uint8_t>{"btl_cycles", &T::GetBtlCycles},
      Number<T, uint8_t>{"sjw", &T::GetSjw},
      Enumeration<T, TA2LSyncEdgeCCP>{"sync_edge", &T::GetSyncEdge},
      Flag<T>{"bytes_only", &T::IsBytesOnly},
      Flag<T>{"resume_supported", &T::IsResumeSupported},
      Flag<T>{"store_supported", &T::IsStoreSupported},
      Occurrences<T, int16_t, uint16_t>{"optional_commands", &T::GetOptionalCommand, "OPTIONAL_CMD"},
      TextTriple<T>{"seed_key", {"calibration", "measurement", "programming"}, &T::GetSeedKey},
      Keyword<T>{"checksum", &T::GetChecksum},
  };
};

}  // namespace hostkit

#endif
