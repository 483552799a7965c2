// The rules of check_rules.h. What other blocks read of conversion methods
// and record layouts is taken first (RuleDefinitions); then every block is
// read in Check: what a rule can decide from the block alone is reported
// there, and so is what needs a conversion method or record layout defined
// before it; what needs later blocks, memory segments, the whole group and
// function hierarchy or the addresses of all objects is kept in small records
// of views into the library's tree and decided in Finish, since an A2L file
// may define its objects in any order. A finding is thus reported where one
// pass in file order would report it, however the blocks are shared out.
#include "check_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "a2l_numbers.h"
#include "block_items.h"
#include "name_map.h"

namespace varnel_cli {

namespace {

// --- numbers ----------------------------------------------------------------

[[nodiscard]] std::optional<uint64_t> Address(const char* text) { return text ? Unsigned(text) : std::nullopt; }

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value == 0 ? 0.0 : value);  // no "-0"
  return text;
}

// --- data types ---------------------------------------------------------------

struct DataType {
  std::string_view name;
  uint8_t bytes;
  bool floating;
  double lowest, highest;  // of an integer type
};
constexpr DataType kDataTypes[] = {
    {"UBYTE", 1, false, 0, 255},
    {"SBYTE", 1, false, -128, 127},
    {"UWORD", 2, false, 0, 65535},
    {"SWORD", 2, false, -32768, 32767},
    {"ULONG", 4, false, 0, 4294967295.0},
    {"SLONG", 4, false, -2147483648.0, 2147483647.0},
    {"A_UINT64", 8, false, 0, 18446744073709551615.0},
    {"A_INT64", 8, false, -9223372036854775808.0, 9223372036854775807.0},
    {"FLOAT16_IEEE", 2, true, 0, 0},
    {"FLOAT32_IEEE", 4, true, 0, 0},
    {"FLOAT64_IEEE", 8, true, 0, 0},
};
constexpr uint8_t kNoType = 0xFF;

[[nodiscard]] uint8_t DataTypeOf(const char* text) {
  if (!text) return kNoType;
  for (uint8_t i = 0; i < std::size(kDataTypes); ++i)
    if (kDataTypes[i].name == text) return i;
  return kNoType;
}

// The axes of a characteristic by position: the keyword families of a record
// layout end in these.
constexpr char kAxisLetters[] = {'X', 'Y', 'Z', '4', '5'};
constexpr uint32_t kMaxAxes = std::size(kAxisLetters);

// The position of the axis letter that ends keyword after prefix
// ("AXIS_PTS_" and "AXIS_PTS_Y": 1), or -1.
[[nodiscard]] int AxisOf(std::string_view keyword, std::string_view prefix) {
  if (keyword.size() != prefix.size() + 1 || !keyword.starts_with(prefix)) return -1;
  for (uint32_t i = 0; i < kMaxAxes; ++i)
    if (keyword.back() == kAxisLetters[i]) return static_cast<int>(i);
  return -1;
}

// --- what Finish needs -------------------------------------------------------

// A conversion method: linear when it maps a raw value to the physical one as
// scale * raw + offset; the others are not simple enough to turn a raw range
// into a physical one.
struct Conversion {
  bool linear = false;
  double scale = 1, offset = 0;
  uint32_t at = 0;  // the place of its block among the module's
};

struct Layout {
  uint32_t at = 0;  // the place of its block among the module's
  bool fncValues = false;
  uint8_t fncType = kNoType;
  uint8_t axisPtsXType = kNoType;
  uint8_t axisPts = 0;       // one bit per axis position: AXIS_PTS_x
  uint8_t fixNoAxisPts = 0;  // FIX_NO_AXIS_PTS_x
  uint8_t axisRescale = 0;   // AXIS_RESCALE_x
};

// Limits to compare with the range of a data type after a conversion. A
// measurement names its data type; a characteristic's comes from its record
// layout's FNC_VALUES, an axis points object's from AXIS_PTS_X.
struct TypedLimits {
  enum class From : uint8_t { kObject, kFncValues, kAxisPtsX };
  CheckedObject object;
  const char* token;
  std::string_view conversion;
  std::string_view layout;
  From from;
  uint8_t type;  // kObject
  double lower, upper;
  const char* lowerText;
  const char* upperText;
};

// What a characteristic or axis points object needs of its record layout.
struct LayoutNeeds {
  CheckedObject object;
  const char* layout;  // the token of its name
  uint8_t stdAxes;     // one bit per axis position
  bool axisPts;        // an AXIS_PTS object
};

// An object at an address: its bytes when known (size 0: unknown), a VALUE
// characteristic's from its record layout.
struct Placed {
  CheckedObject object;
  const char* token;
  uint64_t address;
  uint64_t size;
  std::string_view valueLayout;
  bool calibration;  // a characteristic or axis points, not a measurement
};

struct Range {
  uint64_t begin, end;
};

// The end of size bytes from begin, at most the end of the address space.
[[nodiscard]] uint64_t End(uint64_t begin, uint64_t size) {
  return size > UINT64_MAX - begin ? UINT64_MAX : begin + size;
}

// GROUP and SUB_GROUP, or FUNCTION and SUB_FUNCTION: members in file order,
// each with the names of its subs as a run of subNames.
struct Hierarchy {
  Hierarchy(const char* what, const char* subKeyword) : what(what), subKeyword(subKeyword) {}
  struct Member {
    CheckedObject object;
    bool root;
    uint32_t firstSub, subCount;
  };
  const char* what;        // "group"
  const char* subKeyword;  // "SUB_GROUP"
  std::vector<Member> members;
  std::vector<std::string_view> subNames;
  bool anyRoot = false;

  // The members of a later run, after these.
  void Append(const Hierarchy& later) {
    const uint32_t shift = static_cast<uint32_t>(subNames.size());
    for (Member member : later.members) {
      member.firstSub += shift;
      members.push_back(member);
    }
    subNames.insert(subNames.end(), later.subNames.begin(), later.subNames.end());
    anyRoot |= later.anyRoot;
  }
};

constexpr uint32_t kUnset = static_cast<uint32_t>(-1);

// The conversion of a method of that type as scale and offset, when it is
// that simple: IDENTICAL, LINEAR, and RAT_FUNC of degree 1, whose COEFFS
// a b c d e f map the physical x to the raw (a x² + b x + c) / (d x² + e x + f).
[[nodiscard]] std::optional<Conversion> Linear(const BlockItems& items, std::string_view kind, size_t optional) {
  if (kind == "IDENTICAL") return Conversion{true, 1, 0};
  if (kind == "LINEAR") {
    const size_t at = items.Keyword("COEFFS_LINEAR", optional);
    if (at == BlockItems::kNone) return {};
    const std::optional<double> a = Number(items.Text(at + 1)), b = Number(items.Text(at + 2));
    if (!a || !b || *a == 0) return {};
    return Conversion{true, *a, *b};
  }
  if (kind == "RAT_FUNC") {
    const size_t at = items.Keyword("COEFFS", optional);
    if (at == BlockItems::kNone) return {};
    double c[6];
    for (size_t i = 0; i < 6; ++i) {
      const std::optional<double> value = Number(items.Text(at + 1 + i));
      if (!value) return {};
      c[i] = *value;
    }
    // raw = (b x + c) / f, so x = (f raw - c) / b.
    if (c[0] != 0 || c[3] != 0 || c[4] != 0 || c[1] == 0 || c[5] == 0) return {};
    return Conversion{true, c[5] / c[1], -c[2] / c[1]};
  }
  return {};
}

// What the rules need of a record layout: the keywords of its items.
Layout LayoutOf(const BlockItems& items) {
  Layout layout;
  for (size_t i = 1; i < items.size(); ++i) {
    if (!items.IsValue(i)) continue;
    const std::string_view keyword = items.View(i);
    int axis = -1;
    if (keyword == "FNC_VALUES") {
      layout.fncValues = true;
      layout.fncType = DataTypeOf(items.Text(i + 2));
    } else if ((axis = AxisOf(keyword, "AXIS_PTS_")) >= 0) {
      layout.axisPts |= 1u << axis;
      if (axis == 0) layout.axisPtsXType = DataTypeOf(items.Text(i + 2));
    } else if ((axis = AxisOf(keyword, "FIX_NO_AXIS_PTS_")) >= 0) {
      layout.fixNoAxisPts |= 1u << axis;
    } else if ((axis = AxisOf(keyword, "AXIS_RESCALE_")) >= 0) {
      layout.axisRescale |= 1u << axis;
    }
  }
  return layout;
}

// COMPU_METHOD name "long identifier" conversion-type format unit, then the
// optional keywords and blocks.
constexpr size_t kCompuMethodOptional = 5;

}  // namespace

struct RuleDefinitions::Data {
  // The first COMPU_METHOD and RECORD_LAYOUT of each name in the shard of its
  // name. (A conversion by its place in a vector: the map's slots stay one
  // cache line.)
  struct Shard {
    BlockItems items;                        // of the shard's thread
    NameMap<uint32_t> conversionIndex;  // place + 1
    std::vector<Conversion> conversions;
    NameMap<Layout> layouts;
  };
  std::vector<Shard> shards;

  [[nodiscard]] const Conversion* FindConversion(std::string_view name) const {
    const uint32_t hash = NameMap<uint32_t>::Hash(name);
    const Shard& shard = shards[ShardOf(hash, static_cast<uint32_t>(shards.size()))];
    const uint32_t* index = shard.conversionIndex.find(name, hash);
    return index ? &shard.conversions[*index - 1] : nullptr;
  }
  [[nodiscard]] const Layout* FindLayout(std::string_view name) const {
    const uint32_t hash = NameMap<Layout>::Hash(name);
    return shards[ShardOf(hash, static_cast<uint32_t>(shards.size()))].layouts.find(name, hash);
  }
};

RuleDefinitions::RuleDefinitions(uint32_t shards) : data_(std::make_unique<Data>()) {
  data_->shards.resize(std::max<uint32_t>(shards, 1));
}

RuleDefinitions::~RuleDefinitions() = default;

void RuleDefinitions::Define(IfcA2LNode* block, const CheckedObject& object, uint32_t hash) {
  if (object.occurrence != 0 || !block) return;
  const bool conversion = object.keyword == "COMPU_METHOD";
  if (!conversion && object.keyword != "RECORD_LAYOUT") return;
  Data::Shard& shard = data_->shards[ShardOf(hash, static_cast<uint32_t>(data_->shards.size()))];
  shard.items.Read(block);
  if (conversion) {
    uint32_t& index = shard.conversionIndex.get(object.name, hash);
    if (index != 0) return;
    const char* type = shard.items.Text(2);
    Conversion found = type ? Linear(shard.items, type, kCompuMethodOptional).value_or(Conversion{}) : Conversion{};
    found.at = object.index;
    shard.conversions.push_back(found);
    index = static_cast<uint32_t>(shard.conversions.size());
  } else {
    Layout layout = LayoutOf(shard.items);
    layout.at = object.index;
    shard.layouts.get(object.name, hash) = layout;
  }
}

struct ModuleRules::State {
  State(const RuleDefinitions::Data& definitions, RuleSink* sink) : definitions(definitions), sink(sink) {}

  const RuleDefinitions::Data& definitions;
  RuleSink* sink;
  const BlockItems* items = nullptr;  // of the block being checked
  BlockItems inner;

  // What waits for a conversion method or a record layout defined after the
  // object; most files define those first, and then nothing waits.
  std::vector<TypedLimits> typedLimits;
  std::vector<LayoutNeeds> layoutNeeds;
  std::vector<Placed> placed;
  std::vector<Range> segments;
  Hierarchy groups{"group", "SUB_GROUP"};
  Hierarchy functions{"function", "SUB_FUNCTION"};
  // The runs appended to this one, in file order (moved, not copied).
  std::vector<std::unique_ptr<State>> later;

  template <class F>
  void ForEachRun(F&& f) {
    f(*this);
    for (auto& run : later) f(*run);
  }

  void Report(const char* category, const CheckedObject& object, const char* token, const std::string& message) {
    sink->Report(category, object, token, message);
  }

  // --- limits ------------------------------------------------------------------

  // The order of the limits at lower and lower + 1 and of EXTENDED_LIMITS
  // after them, and whether the extended ones enclose them. scope: "" or
  // "axis X " for an axis description. True when LIMITS parse and are in order.
  bool Limits(const CheckedObject& object, const BlockItems& block, size_t lower, const std::string& scope,
              double* lowerValue, double* upperValue) {
    const char* lowerText = block.Text(lower);
    const char* upperText = block.Text(lower + 1);
    const std::optional<double> low = Number(lowerText), high = Number(upperText);
    bool ordered = low && high;
    if (ordered && *low > *high) {
      Report("limits-order", object, lowerText, scope + "lower limit " + lowerText + " above upper limit " + upperText);
      ordered = false;
    }
    const size_t extended = block.Keyword("EXTENDED_LIMITS", lower + 2);
    if (extended != BlockItems::kNone) {
      const char* extLowerText = block.Text(extended + 1);
      const char* extUpperText = block.Text(extended + 2);
      const std::optional<double> extLow = Number(extLowerText), extHigh = Number(extUpperText);
      if (extLow && extHigh) {
        if (*extLow > *extHigh)
          Report("limits-order", object, "EXTENDED_LIMITS",
                 scope + "extended lower limit " + extLowerText + " above extended upper limit " + extUpperText);
        else if (ordered && (*extLow > *low || *extHigh < *high))
          Report("extended-limits", object, "EXTENDED_LIMITS",
                 scope + "EXTENDED_LIMITS " + extLowerText + " to " + extUpperText + " do not enclose LIMITS " +
                     lowerText + " to " + upperText);
      }
    }
    if (ordered) {
      *lowerValue = *low;
      *upperValue = *high;
    }
    return ordered;
  }

  void TypeLimits(const CheckedObject& object, const BlockItems& block, size_t lower, const char* token,
                  std::string_view conversion, std::string_view layout, TypedLimits::From from, uint8_t type) {
    double low = 0, high = 0;
    if (!Limits(object, block, lower, "", &low, &high)) return;
    if (from == TypedLimits::From::kObject && (type == kNoType || kDataTypes[type].floating)) return;
    const TypedLimits limits{
        object, token, conversion, layout, from, type, low, high, block.Text(lower), block.Text(lower + 1)};
    if (!LimitsAgainstType(limits, false)) typedLimits.push_back(limits);
  }

  // --- memory --------------------------------------------------------------------

  // An object of the block in items whose optional part starts at optional,
  // for the memory rules. They leave out address 0, which generators write
  // before the linker has placed an object (such objects would all overlap),
  // and addresses with an extension: those lie in an address space of their
  // own (a memory type, or in some XCP drivers an event's stack frame) that
  // neither the segments nor the other objects share.
  void Place(const CheckedObject& object, const char* token, const std::optional<uint64_t>& address, uint64_t size,
             std::string_view valueLayout, bool calibration, size_t optional) {
    if (!address || *address == 0) return;
    if (const char* extension = items->After("ECU_ADDRESS_EXTENSION", optional)) {
      const std::optional<double> value = Number(extension);
      if (!value || *value != 0) return;
    }
    // A VALUE's size from a record layout defined before it is known now.
    if (!valueLayout.empty()) {
      if (const Layout* layout = FindLayout(valueLayout); Before(layout, object, false)) {
        if (layout->fncType != kNoType) size = kDataTypes[layout->fncType].bytes;
        valueLayout = {};
      }
    }
    placed.push_back({object, token, *address, size, valueLayout, calibration});
  }

  // --- the blocks ----------------------------------------------------------------

  // MEASUREMENT name "long identifier" datatype conversion resolution accuracy
  // lower upper, then the optional keywords.
  void Measurement(const CheckedObject& object) {
    constexpr size_t kOptional = 8;
    const char* dataType = items->Text(2);
    const uint8_t type = DataTypeOf(dataType);
    TypeLimits(object, *items, 6, dataType, items->View(3), {}, TypedLimits::From::kObject, type);

    const size_t addressAt = items->Keyword("ECU_ADDRESS", kOptional);
    const std::optional<uint64_t> address =
        addressAt == BlockItems::kNone ? std::nullopt : Address(items->Text(addressAt + 1));
    if (!address || items->HasBlock("VIRTUAL", kOptional)) return;
    // Bit fields share their bytes, and an object reached through a pointer
    // lies elsewhere: their sizes stay unknown.
    uint64_t size = 0;
    const char* addressType = items->After("ADDRESS_TYPE", kOptional);
    if (type != kNoType && !items->HasKeyword("BIT_MASK", kOptional) &&
        (!addressType || std::string_view(addressType) == "DIRECT")) {
      const std::optional<uint64_t> count = Elements(kOptional);
      if (count) size = *count * kDataTypes[type].bytes;
    }
    Place(object, "ECU_ADDRESS", address, size, {}, false, kOptional);
  }

  // The number of elements of MATRIX_DIM (a 0 counts as 1, as older files
  // write unused dimensions), else of ARRAY_SIZE, else 1; none for a count
  // no memory holds.
  [[nodiscard]] std::optional<uint64_t> Elements(size_t from) const {
    constexpr uint64_t kMost = uint64_t(1) << 32;
    const size_t matrix = items->Keyword("MATRIX_DIM", from);
    if (matrix != BlockItems::kNone) {
      uint64_t count = 1;
      size_t i = matrix + 1;
      for (; i < items->size() && i <= matrix + 3 && items->IsValue(i); ++i) {
        const std::optional<uint64_t> dimension = Unsigned(items->View(i));
        if (!dimension || *dimension > kMost) return {};
        count *= std::max<uint64_t>(*dimension, 1);
        if (count > kMost) return {};
      }
      return i == matrix + 1 ? std::nullopt : std::optional<uint64_t>(count);
    }
    if (const char* arraySize = items->After("ARRAY_SIZE", from)) {
      const std::optional<uint64_t> count = Unsigned(arraySize);
      return count && *count <= kMost ? count : std::nullopt;
    }
    return 1;
  }

  struct CharacteristicType {
    std::string_view name;
    int32_t axes;  // -1: none expected, and a size needed
  };
  static constexpr CharacteristicType kCharacteristicTypes[] = {
      {"VALUE", 0},  {"CURVE", 1},  {"MAP", 2},      {"CUBOID", 3},
      {"CUBE_4", 4}, {"CUBE_5", 5}, {"VAL_BLK", -1}, {"ASCII", -1},
  };

  // CHARACTERISTIC name "long identifier" type address record-layout max-diff
  // conversion lower upper, then the optional keywords and blocks.
  void Characteristic(const CheckedObject& object) {
    constexpr size_t kOptional = 9;
    const char* type = items->Text(2);
    const char* layout = items->Text(4);
    TypeLimits(object, *items, 7, layout, items->View(6), items->View(4), TypedLimits::From::kFncValues, kNoType);

    // The axis descriptions: their own rules, and what they need of the layout.
    uint32_t axes = 0, fixed = 0;
    uint8_t stdAxes = 0;
    for (size_t i = kOptional; i < items->size(); ++i) {
      if (!items->IsBlock(i) || items->View(i) != "AXIS_DESCR") continue;
      inner.Read(items->Node(i));
      if (inner.View(0) == "FIX_AXIS") ++fixed;
      if (AxisDescr(object, axes) && axes < kMaxAxes) stdAxes |= 1u << axes;
      ++axes;
    }
    Axes(object, type, axes, fixed, kOptional);
    if (layout && items->IsValue(4)) NeedLayout({object, layout, stdAxes, false});

    const std::optional<uint64_t> address = Address(items->Text(3));
    if (items->HasBlock("VIRTUAL_CHARACTERISTIC", kOptional)) return;
    const bool sized = type && std::string_view(type) == "VALUE" && !items->HasKeyword("BIT_MASK", kOptional);
    Place(object, items->Text(3), address, 0, sized ? items->View(4) : std::string_view(), true, kOptional);
  }

  // fixed: how many of the axes are FIX_AXIS, with which some files name the
  // dimensions of a VAL_BLK; those are accepted there.
  void Axes(const CheckedObject& object, const char* type, uint32_t axes, uint32_t fixed, size_t optional) {
    const CharacteristicType* known = nullptr;
    for (const CharacteristicType& t : kCharacteristicTypes)
      if (type && t.name == type) known = &t;
    if (!known) return;
    const auto plural = [](uint32_t n) {
      return std::to_string(n) + (n == 1 ? " axis description" : " axis descriptions");
    };
    if (known->axes >= 0 && axes != static_cast<uint32_t>(known->axes)) {
      Report("axes", object, type,
             std::string(type) + (known->axes == 0 ? " takes no axis description" : " needs " + plural(known->axes)) +
                 ", has " + std::to_string(axes));
    } else if (known->axes < 0) {
      if (axes != fixed)
        Report("axes", object, type, std::string(type) + " takes no axis description, has " + std::to_string(axes));
      if (!items->HasKeyword("MATRIX_DIM", optional) && !items->HasKeyword("NUMBER", optional))
        Report("axes", object, type, std::string(type) + " without MATRIX_DIM or NUMBER");
    }
  }

  // AXIS_DESCR attribute input-quantity conversion max-axis-points lower
  // upper, then the optional keywords, in inner. position: 0 for X. True for a
  // STD_AXIS.
  bool AxisDescr(const CheckedObject& object, uint32_t position) {
    constexpr size_t kOptional = 6;
    const char* attribute = inner.Text(0);
    if (!attribute) return false;
    const std::string_view kind(attribute);
    const char* missing = nullptr;
    if ((kind == "COM_AXIS" || kind == "RES_AXIS") && !inner.HasKeyword("AXIS_PTS_REF", kOptional))
      missing = "AXIS_PTS_REF";
    else if (kind == "CURVE_AXIS" && !inner.HasKeyword("CURVE_AXIS_REF", kOptional))
      missing = "CURVE_AXIS_REF";
    else if (kind == "FIX_AXIS" && !inner.HasKeyword("FIX_AXIS_PAR", kOptional) &&
             !inner.HasKeyword("FIX_AXIS_PAR_DIST", kOptional) && !inner.HasBlock("FIX_AXIS_PAR_LIST", kOptional))
      missing = "FIX_AXIS_PAR, FIX_AXIS_PAR_DIST or FIX_AXIS_PAR_LIST";
    if (missing) Report("axis-reference", object, attribute, std::string(attribute) + " without " + missing);

    const std::string letter =
        position < kMaxAxes ? std::string(1, kAxisLetters[position]) : std::to_string(position + 1);
    const std::string scope = "axis " + letter + " ";
    double low = 0, high = 0;
    Limits(object, inner, 4, scope, &low, &high);
    return kind == "STD_AXIS";
  }

  // AXIS_PTS name "long identifier" address input-quantity record-layout
  // max-diff conversion max-axis-points lower upper, then the optional keywords.
  void AxisPts(const CheckedObject& object) {
    constexpr size_t kOptional = 10;
    const char* layout = items->Text(4);
    TypeLimits(object, *items, 8, layout, items->View(6), items->View(4), TypedLimits::From::kAxisPtsX, kNoType);
    if (layout && items->IsValue(4)) NeedLayout({object, layout, 0, true});
    const std::optional<uint64_t> address = Address(items->Text(2));
    Place(object, items->Text(2), address, 0, {}, true, kOptional);
  }

  void CompuMethod(const CheckedObject& object) {
    constexpr size_t kOptional = kCompuMethodOptional;
    const char* type = items->Text(2);
    if (!type) return;
    const std::string_view kind(type);
    const char* missing = nullptr;
    if ((kind == "TAB_INTP" || kind == "TAB_NOINTP" || kind == "TAB_VERB") &&
        !items->HasKeyword("COMPU_TAB_REF", kOptional))
      missing = "COMPU_TAB_REF";
    else if (kind == "RAT_FUNC" && !items->HasKeyword("COEFFS", kOptional))
      missing = "COEFFS";
    else if (kind == "LINEAR" && !items->HasKeyword("COEFFS_LINEAR", kOptional))
      missing = "COEFFS_LINEAR";
    else if (kind == "FORM" && !items->HasBlock("FORMULA", kOptional))
      missing = "FORMULA";
    if (missing) Report("conversion", object, type, std::string(type) + " conversion without " + missing);
  }

  void Group(const CheckedObject& object) { Member(groups, object); }
  void Function(const CheckedObject& object) { Member(functions, object); }

  // GROUP name "long identifier" [ROOT] ... SUB_GROUP; FUNCTION name "long
  // identifier" ... SUB_FUNCTION.
  void Member(Hierarchy& hierarchy, const CheckedObject& object) {
    if (object.occurrence != 0) return;
    Hierarchy::Member member{object, false, static_cast<uint32_t>(hierarchy.subNames.size()), 0};
    for (size_t i = 2; i < items->size(); ++i) {
      if (items->IsBlock(i)) {
        if (items->View(i) != hierarchy.subKeyword) continue;
        inner.Read(items->Node(i));
        for (size_t k = 0; k < inner.size(); ++k)
          if (inner.IsValue(k)) hierarchy.subNames.push_back(inner.View(k));
      } else if (items->View(i) == "ROOT" && items->IsValue(i)) {
        member.root = true;
      }
    }
    member.subCount = static_cast<uint32_t>(hierarchy.subNames.size()) - member.firstSub;
    hierarchy.anyRoot |= member.root;
    hierarchy.members.push_back(member);
  }

  // MOD_PAR: MEMORY_SEGMENT name "long identifier" prg-type memory-type
  // attribute address size offset×5.
  void ModPar(const CheckedObject&) {
    for (size_t i = 1; i < items->size(); ++i) {
      if (!items->IsBlock(i) || items->View(i) != "MEMORY_SEGMENT") continue;
      inner.Read(items->Node(i));
      const std::optional<uint64_t> address = Address(inner.Text(5)), size = Address(inner.Text(6));
      if (address && size) segments.push_back({*address, End(*address, *size)});
    }
  }

  // --- the rules over the module ------------------------------------------------

  // The record layout of that name; before the object at that place only,
  // unless final.
  [[nodiscard]] const Layout* FindLayout(std::string_view name) const { return definitions.FindLayout(name); }
  [[nodiscard]] static bool Before(const Layout* layout, const CheckedObject& object, bool final) {
    return layout && (final || layout->at < object.index);
  }

  void NeedLayout(const LayoutNeeds& needs) {
    if (!LayoutHas(needs, false)) layoutNeeds.push_back(needs);
  }

  // Whether the record layout has what the object needs; false when it is
  // not known yet, and final is false: the object waits for Finish.
  bool LayoutHas(const LayoutNeeds& needs, bool final) {
    const Layout* layout = FindLayout(needs.layout);
    if (!Before(layout, needs.object, final)) return final;  // a reference finding in the end
    const std::string_view name(needs.layout);
    if (needs.axisPts) {
      // Axis points of a RES_AXIS are rescale pairs instead.
      if (!(layout->axisPts & 1) && !(layout->axisRescale & 1))
        Report("record-layout", needs.object, needs.layout,
               "record layout " + std::string(name) + " without AXIS_PTS_X");
      return true;
    }
    if (!layout->fncValues)
      Report("record-layout", needs.object, needs.layout, "record layout " + std::string(name) + " without FNC_VALUES");
    for (uint32_t axis = 0; axis < kMaxAxes; ++axis) {
      const uint8_t bit = 1u << axis;
      if (!(needs.stdAxes & bit) || (layout->axisPts & bit) || (layout->fixNoAxisPts & bit)) continue;
      const char letter = kAxisLetters[axis];
      Report("record-layout", needs.object, needs.layout,
             std::string("STD_AXIS axis ") + letter + " without AXIS_PTS_" + letter + " in record layout " +
                 std::string(name));
    }
    return true;
  }

  // The limits against the range of their data type after the conversion;
  // false when the conversion method or the record layout is not known yet,
  // and final is false: the object waits for Finish.
  bool LimitsAgainstType(const TypedLimits& limits, bool final) {
    uint8_t type = limits.type;
    if (limits.from != TypedLimits::From::kObject) {
      const Layout* layout = FindLayout(limits.layout);
      if (!Before(layout, limits.object, final)) return final;
      type = limits.from == TypedLimits::From::kFncValues ? layout->fncType : layout->axisPtsXType;
    }
    if (type == kNoType || kDataTypes[type].floating) return true;
    Conversion conversion{true, 1, 0};
    if (limits.conversion != "NO_COMPU_METHOD") {
      const Conversion* found = definitions.FindConversion(limits.conversion);
      if (!found || (!final && found->at >= limits.object.index)) return final;  // a reference finding in the end
      conversion = *found;
      if (!conversion.linear) return true;  // not simple enough
    }
    const DataType& dataType = kDataTypes[type];
    const double a = conversion.scale * dataType.lowest + conversion.offset;
    const double b = conversion.scale * dataType.highest + conversion.offset;
    const double lowest = std::min(a, b), highest = std::max(a, b);
    // Half a raw step, and six significant digits: a limit that rounds to
    // the edge of the range is what generators write for it (4294967295
    // as 4.29497e+09).
    const auto tolerance = [&](double edge) { return std::abs(conversion.scale) / 2 + 5e-6 * std::abs(edge); };
    if (limits.lower >= lowest - tolerance(lowest) && limits.upper <= highest + tolerance(highest)) return true;
    std::string what(dataType.name);
    if (limits.from != TypedLimits::From::kObject) what += " of record layout " + std::string(limits.layout);
    Report("limits-type", limits.object, limits.token,
           std::string("limits ") + limits.lowerText + " to " + limits.upperText + " outside what " + what +
               " holds after the conversion (" + Decimal(lowest) + " to " + Decimal(highest) + ")");
    return true;
  }

  // Every calibration object in a memory segment, when the module declares
  // any: the segments merged and sorted, an address found by binary search.
  // Files describe in MEMORY_SEGMENTs the memory that is calibrated and
  // flashed, seldom the RAM that measurements live in.
  void MemorySegments(const std::vector<const Placed*>& placed) {
    if (segments.empty()) return;
    std::sort(segments.begin(), segments.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    std::vector<Range> merged;
    for (const Range& segment : segments) {
      if (!merged.empty() && segment.begin <= merged.back().end)
        merged.back().end = std::max(merged.back().end, segment.end);
      else
        merged.push_back(segment);
    }
    for (const Placed* object : placed) {
      if (!object->calibration) continue;
      auto after = std::upper_bound(merged.begin(), merged.end(), object->address,
                                    [](uint64_t address, const Range& r) { return address < r.begin; });
      if (after != merged.begin() && object->address < std::prev(after)->end) continue;
      Report("memory-segment", object->object, object->token,
             "address " + Hex(object->address) + " outside every MEMORY_SEGMENT");
    }
  }

  // Overlapping byte ranges, sorted by address: each range is compared with
  // the one that reaches furthest among those before it, so every object is
  // reported at most once beside the one it overlaps.
  void Overlaps(const std::vector<const Placed*>& placed) {
    struct Span {
      uint64_t begin, end;
      uint32_t object;  // in placed, which is file order
    };
    std::vector<Span> spans;
    spans.reserve(placed.size());
    for (uint32_t i = 0; i < placed.size(); ++i) {
      const Placed& object = *placed[i];
      uint64_t size = object.size;
      if (!object.valueLayout.empty()) {
        const Layout* layout = FindLayout(object.valueLayout);
        if (layout && layout->fncType != kNoType) size = kDataTypes[layout->fncType].bytes;
      }
      if (size != 0) spans.push_back({object.address, End(object.address, size), i});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return std::tie(a.begin, a.object) < std::tie(b.begin, b.object); });
    for (size_t i = 1, reach = 0; i < spans.size(); ++i) {
      const Span& span = spans[i];
      const Span& furthest = spans[reach];
      if (span.begin < furthest.end) {
        const Placed& later = *placed[std::max(span.object, furthest.object)];
        const Placed& earlier = *placed[std::min(span.object, furthest.object)];
        Report("memory-overlap", later.object, later.token,
               "bytes " + Hex(span.begin) + " to " + Hex(std::min(span.end, furthest.end) - 1) + " overlap " +
                   std::string(earlier.object.keyword) + " " + std::string(earlier.object.name));
      }
      if (span.end > furthest.end) reach = i;
    }
  }

  // Cycles through the subs, once per strongly connected set, at its first
  // member in file order with the shortest way round from it; then the groups
  // no root reaches.
  void Hierarchies() {
    const std::vector<uint32_t> groupEdges = Edges(groups);
    Cycles(groups, groupEdges);
    Orphans(groups, groupEdges);
    Cycles(functions, Edges(functions));
  }

  // Per member, its subs as member indexes (kUnset for a name that is no
  // member), in the runs of subNames.
  static std::vector<uint32_t> Edges(const Hierarchy& hierarchy) {
    NameMap<uint32_t> index;  // name to member + 1
    index.reserve(hierarchy.members.size());
    for (uint32_t i = 0; i < hierarchy.members.size(); ++i) {
      uint32_t& member = index[hierarchy.members[i].object.name];
      if (member == 0) member = i + 1;
    }
    std::vector<uint32_t> edges(hierarchy.subNames.size(), kUnset);
    for (size_t i = 0; i < edges.size(); ++i)
      if (const uint32_t* member = index.find(hierarchy.subNames[i])) edges[i] = *member - 1;
    return edges;
  }

  void Cycles(const Hierarchy& hierarchy, const std::vector<uint32_t>& edges) {
    const std::vector<Hierarchy::Member>& members = hierarchy.members;
    const uint32_t n = static_cast<uint32_t>(members.size());
    // Tarjan's strongly connected components, without recursion: hierarchies
    // can be deep.
    std::vector<uint32_t> order(n, kUnset), low(n, 0), component(n, kUnset), stack;
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // member, next sub
    uint32_t counter = 0, components = 0;
    for (uint32_t start = 0; start < n; ++start) {
      if (order[start] != kUnset) continue;
      order[start] = low[start] = counter++;
      stack.push_back(start);
      calls.push_back({start, 0});
      while (!calls.empty()) {
        auto& [v, next] = calls.back();
        if (next < members[v].subCount) {
          const uint32_t w = edges[members[v].firstSub + next++];
          if (w == kUnset) continue;
          if (order[w] == kUnset) {
            order[w] = low[w] = counter++;
            stack.push_back(w);
            calls.push_back({w, 0});
          } else if (component[w] == kUnset) {
            low[v] = std::min(low[v], order[w]);
          }
          continue;
        }
        const uint32_t done = v;
        calls.pop_back();
        if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
        if (low[done] != order[done]) continue;
        for (uint32_t w = kUnset; w != done;) {
          w = stack.back();
          stack.pop_back();
          component[w] = components;
        }
        ++components;
      }
    }
    // A component is a cycle when its first member finds a way back to itself:
    // it has two members, or one that is its own sub.
    std::vector<uint32_t> first(components, kUnset);
    for (uint32_t v = 0; v < n; ++v)
      if (first[component[v]] == kUnset) first[component[v]] = v;
    std::vector<uint32_t> parent(n, kUnset), queue;
    for (uint32_t v = 0; v < n; ++v) {
      if (first[component[v]] != v) continue;
      // The shortest way from v back to itself inside its component.
      queue.assign(1, v);
      uint32_t last = kUnset;
      for (size_t head = 0; head < queue.size() && last == kUnset; ++head) {
        const uint32_t u = queue[head];
        for (uint32_t k = 0; k < members[u].subCount; ++k) {
          const uint32_t w = edges[members[u].firstSub + k];
          if (w == kUnset || component[w] != component[v]) continue;
          if (w == v) {
            last = u;
            break;
          }
          if (parent[w] != kUnset) continue;
          parent[w] = u;
          queue.push_back(w);
        }
      }
      if (last == kUnset) continue;  // a lone member that is not its own sub
      std::vector<uint32_t> path;
      for (uint32_t u = last; u != v; u = parent[u]) path.push_back(u);
      std::string message = std::string(hierarchy.what) + " cycle: " + std::string(members[v].object.name);
      for (auto it = path.rbegin(); it != path.rend(); ++it) message += " > " + std::string(members[*it].object.name);
      message += " > " + std::string(members[v].object.name);
      Report("hierarchy-cycle", members[v].object, hierarchy.subKeyword, message);
    }
  }

  void Orphans(const Hierarchy& hierarchy, const std::vector<uint32_t>& edges) {
    if (!hierarchy.anyRoot) return;
    const std::vector<Hierarchy::Member>& members = hierarchy.members;
    std::vector<bool> reached(members.size(), false);
    std::vector<uint32_t> queue;
    for (uint32_t v = 0; v < members.size(); ++v)
      if (members[v].root) {
        reached[v] = true;
        queue.push_back(v);
      }
    for (size_t head = 0; head < queue.size(); ++head) {
      const Hierarchy::Member& member = members[queue[head]];
      for (uint32_t k = 0; k < member.subCount; ++k) {
        const uint32_t w = edges[member.firstSub + k];
        if (w == kUnset || reached[w]) continue;
        reached[w] = true;
        queue.push_back(w);
      }
    }
    for (uint32_t v = 0; v < members.size(); ++v)
      if (!reached[v])
        Report("hierarchy-orphan", members[v].object, nullptr,
               std::string("not reached from any ROOT ") + hierarchy.what + " through " + hierarchy.subKeyword);
  }
};

ModuleRules::ModuleRules(const RuleDefinitions& definitions, RuleSink* sink)
    : state_(std::make_unique<State>(*definitions.data_, sink)) {}

ModuleRules::~ModuleRules() = default;

void ModuleRules::Check(const BlockItems& items, const CheckedObject& object) {
  // The blocks the rules read, each read once; the others are not touched.
  // (Record layouts are read when defined.)
  using Rule = void (State::*)(const CheckedObject&);
  static constexpr std::pair<std::string_view, Rule> kRules[] = {
      {"MEASUREMENT", &State::Measurement}, {"CHARACTERISTIC", &State::Characteristic},
      {"AXIS_PTS", &State::AxisPts},        {"COMPU_METHOD", &State::CompuMethod},
      {"GROUP", &State::Group},             {"FUNCTION", &State::Function},
      {"MOD_PAR", &State::ModPar},
  };
  for (const auto& [keyword, rule] : kRules) {
    if (object.keyword != keyword) continue;
    state_->items = &items;
    (state_.get()->*rule)(object);
    state_->items = nullptr;
    return;
  }
}

void ModuleRules::Append(ModuleRules&& later) {
  State& to = *state_;
  for (auto& run : later.state_->later) to.later.push_back(std::move(run));
  later.state_->later.clear();
  to.later.push_back(std::move(later.state_));
}

void ModuleRules::Finish() {
  State& s = *state_;
  s.ForEachRun([&](State& run) {
    for (const LayoutNeeds& needs : run.layoutNeeds) s.LayoutHas(needs, true);
  });
  s.ForEachRun([&](State& run) {
    for (const TypedLimits& limits : run.typedLimits) s.LimitsAgainstType(limits, true);
  });
  // The runs' objects and hierarchies, in file order.
  std::vector<const Placed*> placed;
  s.ForEachRun([&](State& run) {
    for (const Placed& object : run.placed) placed.push_back(&object);
  });
  s.ForEachRun([&](State& run) {
    if (&run == &s) return;
    s.segments.insert(s.segments.end(), run.segments.begin(), run.segments.end());
    s.groups.Append(run.groups);
    s.functions.Append(run.functions);
  });
  s.MemorySegments(placed);
  s.Overlaps(placed);
  s.Hierarchies();
}

}  // namespace varnel_cli
