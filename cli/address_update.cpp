/*
 * Plans the text edits that bring the objects of an A2L module into line with the variables of an
 * ELF file. Nothing is written here: edits, notes and counts are collected in the AddressUpdate
 * that is returned. PlanAddressUpdate walks the module's tree side by side with the blocks noted
 * in its text and hands each object to one Planner. The planner looks the variable up, compares it
 * with the values in the tree, and places an edit at the offset of the text item with the same
 * index, so tree and text must agree item for item. Groups and functions come last, once it is
 * known which objects were removed.
 */
#include "address_update.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <hostkit/block_index.h>

#include "a2l_numbers.h"
#include "block_items.h"
#include "block_text.h"

namespace varnel_cli {

namespace {

// The result of a keyword search that found nothing; kNoItem instead marks a column of the layout
// table that a kind does not use.
constexpr size_t kNone = BlockItems::kNone;
constexpr size_t kNoItem = static_cast<size_t>(-1);

// Where the values of an object kind stand among its items (the name is
// item 0); kNoItem for a value the kind does not have.
struct ObjectLayout {
  // The block keyword that selects the row, compared as a whole and with its case.
  std::string_view keyword;
  size_t address;     // kNoItem: in the ECU_ADDRESS keyword (MEASUREMENT)
  size_t positional;  // items before the optional keywords
  size_t datatype;
  size_t deposit;     // the record layout
  size_t conversion;
  size_t lowerLimit;  // the upper one follows it
  size_t count;       // AXIS_PTS' maximum number of points, BLOB's size
};

// Indexes count from the name. A CHARACTERISTIC has its type at 2, address at 3, record layout at
// 4, conversion at 6 and limits at 7 and 8, so 9 items are positional and its optional keywords
// are searched from item 9 on. A wrong index here would make an edit overwrite a neighbouring
// value.
constexpr ObjectLayout kLayouts[] = {
    {"MEASUREMENT", kNoItem, 8, 2, kNoItem, 3, 6, kNoItem},
    {"CHARACTERISTIC", 3, 9, kNoItem, 4, 6, 7, kNoItem},
    {"AXIS_PTS", 2, 10, kNoItem, 4, 6, 8, 7},
    {"BLOB", 2, 4, kNoItem, kNoItem, kNoItem, kNoItem, 3},
    {"INSTANCE", 3, 4, kNoItem, kNoItem, kNoItem, kNoItem, kNoItem},
};

// Returns nullptr for a keyword without a row, which is how the walk over the module tells the
// objects to update from its other blocks.
const ObjectLayout* LayoutOf(std::string_view keyword) {
  for (const ObjectLayout& layout : kLayouts)
    if (layout.keyword == keyword) return &layout;
  return nullptr;
}

// The A2L data type of a value the debug information describes; "" for a
// type that is no single value.
std::string_view DataTypeOf(const ElfValueType& type) {
  using Kind = ElfValueType::Kind;
  const bool isSigned = type.kind == Kind::kSigned;
  // A pointer counts as an unsigned number of its size. A size without a case, such as 3 or 16
  // bytes, falls through to the empty result at the end, which callers take as "no single value".
  if (type.kind == Kind::kSigned || type.kind == Kind::kUnsigned || type.kind == Kind::kPointer) {
    switch (type.size) {
      case 1: return isSigned ? "SBYTE" : "UBYTE";
      case 2: return isSigned ? "SWORD" : "UWORD";
      case 4: return isSigned ? "SLONG" : "ULONG";
      case 8: return isSigned ? "A_INT64" : "A_UINT64";
    }
  } else if (type.kind == Kind::kFloat) {
    switch (type.size) {
      case 2: return "FLOAT16_IEEE";
      case 4: return "FLOAT32_IEEE";
      case 8: return "FLOAT64_IEEE";
    }
  }
  return {};
}

// The raw values a type holds (a bit field's by its width).
std::optional<std::pair<double, double>> RawRange(const ElfValueType& type) {
  using Kind = ElfValueType::Kind;
  if (type.kind == Kind::kFloat) {
    if (type.size == 4) return std::pair(-double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max()));
    if (type.size == 8) return std::pair(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    // The largest finite half precision number; C++ has no numeric_limits entry for it among the
    // standard types float and double used above.
    if (type.size == 2) return std::pair(-65504.0, 65504.0);
    return {};
  }
  if (type.kind != Kind::kSigned && type.kind != Kind::kUnsigned && type.kind != Kind::kPointer) return {};
  // A bit field's own width wins over that of its storage: 5 unsigned bits give 0..31, whatever
  // integer holds them. A signed 16-bit value gives half = 32768 and so -32768..32767.
  const uint64_t bits = type.bitSize ? type.bitSize : type.size * 8;
  if (bits == 0 || bits > 64) return {};
  if (type.kind == Kind::kSigned) {
    const double half = std::ldexp(1.0, static_cast<int>(bits) - 1);
    return std::pair(-half, half - 1);
  }
  // ldexp instead of a shift, as 64 bits would overflow an integer shift. A double has 53 bits of
  // precision, so the 64-bit maximum rounds to 2^64; the slack in Limits allows for that.
  return std::pair(0.0, std::ldexp(1.0, static_cast<int>(bits)) - 1);
}

// Gives the fewest digits that read back as the same double, without the locale: 25.5 and not
// 25.500000.
std::string Shortest(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// "0x" and the value's hex digits in upper case, at least width of them.
std::string HexText(uint64_t value, size_t width) {
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value, 16);
  std::string digits(text, written.ptr);
  for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return "0x" + digits;
}
// At least eight digits, as for a 32-bit address: 0x1a2b becomes 0x00001A2B. A longer address
// keeps all its digits.
std::string HexAddress(uint64_t value) { return HexText(value, 8); }

// One planner serves the whole module. The members for the object at hand are refilled by each
// call of Object or RemoveFromLists, while the indexes of definitions and record layouts and the
// set of removed names last across calls. It holds references only, so everything passed to the
// constructor must outlive it.
class Planner {
 public:
  Planner(const Input& input, SourceLocator& notes, IfcA2LNode* module, const ElfVariables& elf,
          const AddressUpdateSettings& settings, AddressUpdate& out)
      : input_(input), notes_(notes), module_(module), elf_(elf), settings_(settings), out_(out), texts_(input, notes) {}

  void Object(const SourceLocator::ModuleBlock& noted, IfcA2LNode* block, const ObjectLayout& layout);
  // Takes the removed objects' names out of the group and function lists.
  void RemoveFromLists(const SourceLocator::ModuleBlock& noted, IfcA2LNode* block);
  bool removedAny() const { return !removed_.empty(); }

 private:
  std::string Place() const {
    return (at_.file ? *at_.file : input_.name()) + ":" + std::to_string(at_.line) + ": ";
  }
  // Uses at_ and name_, so both must be set for the current block before anything is noted.
  void Note(const std::string& text) { out_.notes.push_back(Place() + name_ + ": " + text); }

  // The text of item i, in the file.
  void Replace(size_t i, std::string text) {
    const SourceLocator::Item& item = text_.items[i];
    // A text that is already right makes no edit. Object relies on this to count the object as
    // unchanged.
    if (tree_.View(i) == text) return;
    objectEdits_.push_back({item.file, item.offset, item.length, std::move(text)});
  }
  void SetNumber(size_t i, uint64_t value) {
    // Compares the numbers and not their spelling, so 0x1a stays when the address is 0x1A.
    // Otherwise the new value copies the old style: "0x0010" set to 0xABC becomes "0x0ABC". An old
    // text that is no unsigned number is replaced by an eight-digit hex one.
    const std::optional<uint64_t> old = Unsigned(tree_.View(i));
    if (old && *old == value) return;
    Replace(i, WrittenLike(tree_.View(i), value).value_or(HexAddress(value)));
  }
  // A keyword line to add after the positional items.
  void Insert(const std::string& line) { insertions_.push_back(line); }
  void FlushInsertions(const SourceLocator::ModuleBlock& noted, size_t after);

  // Gives the index of the value after an optional keyword. The search starts behind the
  // positional items, so that a name or description spelled like the keyword is not taken for it.
  // kNone also when the keyword has no value after it.
  size_t KeywordValue(std::string_view keyword, const ObjectLayout& layout) const {
    const size_t at = tree_.Keyword(keyword, layout.positional);
    return at != kNone && tree_.IsValue(at + 1) ? at + 1 : kNone;
  }
  void Full(const ElfVariable& variable, const ObjectLayout& layout);
  void Dimensions(const std::vector<uint64_t>& dimensions, const ObjectLayout& layout, bool insert);
  void BitMask(const ElfValueType& type, const ObjectLayout& layout);
  void ValueType(const ElfValueType& type, const ObjectLayout& layout, std::string_view item);
  void Limits(const ElfValueType& type, const ObjectLayout& layout);
  void Remove(const SourceLocator::ModuleBlock& noted, const ObjectLayout& layout);

  // Named blocks of the module, by name, collected when first needed.
  IfcA2LNode* Definition(std::string_view keyword, std::string_view name);
  std::optional<std::pair<double, double>> Linear(std::string_view conversion);
  struct LayoutValues {
    std::string_view datatype;  // of its one value item ("" when it has none)
    std::string shape;          // every other item
  };
  LayoutValues RecordLayoutValues(IfcA2LNode* layout, std::string_view item);
  // The first record layout in file order of that value item, data type and
  // shape of the others, or "".
  std::string_view RecordLayoutLike(std::string_view item, std::string_view datatype, const std::string& shape);

  const Input& input_;
  SourceLocator& notes_;
  IfcA2LNode* module_;
  const ElfVariables& elf_;
  const AddressUpdateSettings& settings_;
  AddressUpdate& out_;
  InputTexts texts_;

  // The object at hand.
  BlockItems tree_;
  // Where each item of tree_ stands in the files. Item i here is item i of tree_, which holds only
  // after the sizes were compared.
  SourceLocator::BlockItems text_;
  std::string name_;
  SourceLocation at_;
  // Edits of the current object, kept apart from out_.edits until the object is done, so that an
  // empty list means nothing changed.
  std::vector<TextEdit> objectEdits_;
  std::vector<std::string> insertions_;

  hostkit::BlockIndex definitions_;
  // Names of the objects whose removal was really planned; an object that could not be removed is
  // not in it and stays in the lists.
  std::unordered_set<std::string> removed_;
  // By value keyword (FNC_VALUES or AXIS_PTS_X), then by data type and shape joined with a NUL,
  // the layout's name. The names are views into the tree's texts, so the tree must stay unchanged
  // while the planner is in use.
  std::unordered_map<std::string, std::unordered_map<std::string, std::string_view>> layoutsByShape_;
};

std::string_view Planner::RecordLayoutLike(std::string_view item, std::string_view datatype, const std::string& shape) {
  auto [byShape, added] = layoutsByShape_.try_emplace(std::string(item));
  // The module is scanned once per value keyword, on the first question about it. try_emplace
  // keeps the entry that is there, so among equal layouts the first in the file wins.
  if (added) {
    for (uint32_t i = 0;; ++i) {
      IfcA2LNode* node = module_->GetItem(i);
      if (!node) break;
      if (node->GetKind() != e_LBlock || std::string_view("RECORD_LAYOUT") != node->GetText()) continue;
      IfcA2LNode* named = node->GetItem(0);
      const LayoutValues values = RecordLayoutValues(node, item);
      if (named && named->GetText() && !values.datatype.empty())
        byShape->second.try_emplace(std::string(values.datatype) + '\0' + values.shape, named->GetText());
    }
  }
  auto it = byShape->second.find(std::string(datatype) + '\0' + shape);
  return it == byShape->second.end() ? std::string_view() : it->second;
}

IfcA2LNode* Planner::Definition(std::string_view keyword, std::string_view name) {
  return definitions_.Find(module_, std::string(keyword).c_str(), std::string(name).c_str());
}

// Scale and offset of a conversion from raw to physical values that is a
// straight line; nothing for any other.
std::optional<std::pair<double, double>> Planner::Linear(std::string_view conversion) {
  if (conversion == "NO_COMPU_METHOD") return std::pair(1.0, 0.0);
  IfcA2LNode* method = Definition("COMPU_METHOD", conversion);
  if (!method) return {};
  BlockItems items;
  items.Read(method);
  const std::string_view type = items.View(2);
  // Reads the n-th value after a keyword, counted from 1. The first five items of a COMPU_METHOD
  // are positional (name, description, type, format, unit), hence the search from item 5.
  const auto coefficient = [&](std::string_view keyword, size_t n) {
    const char* text = items.After(keyword, 5, n);
    return text ? Number(text) : std::nullopt;
  };
  if (type == "IDENTICAL") return std::pair(1.0, 0.0);
  if (type == "LINEAR") {
    const auto a = coefficient("COEFFS_LINEAR", 1), b = coefficient("COEFFS_LINEAR", 2);
    if (a && b) return std::pair(*a, *b);
  } else if (type == "RAT_FUNC") {
    // raw = (a p² + b p + c) / (d p² + e p + f): a line when a, d, e are 0.
    std::optional<double> c[6];
    for (size_t i = 0; i < 6; ++i) c[i] = coefficient("COEFFS", i + 1);
    for (const auto& value : c)
      if (!value) return {};
    // With those three at 0 the formula is raw = (b p + c) / f, so p = (f / b) raw - c / b. The
    // coefficients 0 10 0 0 0 1 give scale 0.1 and offset 0: raw 25 is 2.5. b is a divisor here
    // and f one in the formula, so neither may be 0.
    if (*c[0] == 0 && *c[3] == 0 && *c[4] == 0 && *c[1] != 0 && *c[5] != 0) return std::pair(*c[5] / *c[1], -*c[2] / *c[1]);
  }
  return {};
}

Planner::LayoutValues Planner::RecordLayoutValues(IfcA2LNode* layout, std::string_view item) {
  BlockItems items;
  items.Read(layout);
  LayoutValues values;
  const size_t at = items.Keyword(item, 1);
  // Starts at 1 so that the layout's name is no part of the shape; two layouts that differ only in
  // name must compare equal.
  for (size_t i = 1; i < items.size(); ++i) {
    // After the keyword come the position and then the data type, so "FNC_VALUES 1 UWORD
    // COLUMN_DIR DIRECT" has UWORD at + 2. A placeholder takes its place in the shape, which lets
    // the same layout with SWORD match.
    if (at != kNone && i == at + 2) {
      values.datatype = items.View(i);
      values.shape += '\1';
    } else {
      values.shape += items.View(i);
    }
    // Closes each item, so that "1" "23" and "12" "3" do not run together into one shape, and
    // keeps a block apart from a plain word of the same text.
    values.shape += items.IsBlock(i) ? '\3' : '\2';
  }
  return values;
}

void Planner::ValueType(const ElfValueType& type, const ObjectLayout& layout, std::string_view item) {
  const std::string_view wanted = DataTypeOf(type);
  if (wanted.empty() || !tree_.IsName(layout.deposit)) return;
  const std::string_view deposit = tree_.View(layout.deposit);
  IfcA2LNode* current = Definition("RECORD_LAYOUT", deposit);
  if (!current) return;
  const LayoutValues values = RecordLayoutValues(current, item);
  // Nothing to do when the layout has no such value item or already holds the wanted type. The
  // layout itself is never edited, since other objects may refer to it; the object is pointed to
  // another one instead.
  if (values.datatype.empty() || values.datatype == wanted) return;
  // Another record layout of the module like this one but for the new type.
  if (const std::string_view other = RecordLayoutLike(item, wanted, values.shape); !other.empty()) {
    Replace(layout.deposit, std::string(other));
    return;
  }
  Note("record layout " + std::string(deposit) + " holds " + std::string(values.datatype) + " values, the ELF's are " +
       std::string(wanted) + "; no record layout of the module holds " + std::string(wanted) +
       " values the same way (not changed)");
}

void Planner::Dimensions(const std::vector<uint64_t>& dimensions, const ObjectLayout& layout, bool insert) {
  for (uint64_t d : dimensions)
    if (d == 0) return;  // a bound the debug information leaves open
  uint64_t values = 1;
  for (uint64_t d : dimensions) values *= d;
  const size_t matrix = tree_.Keyword("MATRIX_DIM", layout.positional);
  if (matrix != kNone) {
    // Counts the numbers really written after MATRIX_DIM, at most three; the count stops at the
    // next keyword.
    size_t written = 0;
    while (written < 3 && tree_.IsValue(matrix + 1 + written) && Unsigned(tree_.View(matrix + 1 + written))) ++written;
    std::vector<uint64_t> wanted = dimensions;
    // A scalar is written as one element, so an old MATRIX_DIM 4 becomes 1.
    if (wanted.empty()) wanted.push_back(1);
    if (written < wanted.size()) {
      Note("MATRIX_DIM has " + std::to_string(written) + " values, the ELF's array " + std::to_string(wanted.size()) +
           " dimensions (not changed)");
      return;
    }
    // For an ELF array [4][8], "MATRIX_DIM 4 4 1" is padded to 4 8 1 and only the second number is
    // edited. Two written values would stay two.
    wanted.resize(written, 1);  // the dimensions of a version that writes all three
    for (size_t i = 0; i < written; ++i) SetNumber(matrix + 1 + i, wanted[i]);
    return;
  }
  // These keywords hold one total instead of the dimensions: [4][8] gives 32, a scalar 1. The
  // first one found is set, and no MATRIX_DIM is added beside it.
  for (std::string_view keyword : {"ARRAY_SIZE", "NUMBER"}) {
    const size_t count = KeywordValue(keyword, layout);
    if (count == kNone) continue;
    SetNumber(count, values);
    return;
  }
  if (!dimensions.empty() && insert) {
    std::string line = "MATRIX_DIM";
    for (uint64_t d : dimensions) line += " " + std::to_string(d);
    Insert(line);
  }
}

void Planner::BitMask(const ElfValueType& type, const ObjectLayout& layout) {
  if (type.bitSize == 0 || type.bitSize + type.bitOffset > 64) return;
  // Shifting a 64-bit number by 64 is undefined in C++, so the full width has its own case. 5 bits
  // at offset 3 give the field 0x1F and the mask 0xF8.
  const uint64_t field = type.bitSize == 64 ? ~uint64_t{0} : (uint64_t{1} << type.bitSize) - 1;
  const uint64_t mask = field << type.bitOffset;
  const size_t at = KeywordValue("BIT_MASK", layout);
  if (at != kNone) SetNumber(at, mask);
  else Insert("BIT_MASK " + HexText(mask, 1));
}

void Planner::Limits(const ElfValueType& type, const ObjectLayout& layout) {
  if (layout.lowerLimit == kNoItem || layout.conversion == kNoItem) return;
  const auto raw = RawRange(type);
  // Without a straight-line conversion the raw range cannot be carried over to physical values,
  // and the limits are not judged at all.
  const auto line = raw ? Linear(tree_.View(layout.conversion)) : std::nullopt;
  const auto lower = Number(tree_.Text(layout.lowerLimit)), upper = Number(tree_.Text(layout.lowerLimit + 1));
  if (!line || !lower || !upper) return;
  const double a = line->first * raw->first + line->second, b = line->first * raw->second + line->second;
  // A negative scale swaps the two ends: raw 0..255 with scale -1 is 0..-255, so low is -255.
  const double low = std::min(a, b), high = std::max(a, b);
  // Allows for rounding in the conversion: one part in 10^9 of the bound, or 1e-9 for bounds below
  // 1. A UBYTE with scale 0.1 allows 0..25.5; an upper limit of 30 is noted. Limits are only
  // reported, never edited.
  const auto slack = [](double x) { return 1e-9 * std::max(1.0, std::fabs(x)); };
  if (*lower >= low - slack(low) && *upper <= high + slack(high)) return;
  const std::string_view datatype = DataTypeOf(type);
  const std::string what = type.bitSize ? std::to_string(type.bitSize) + "-bit field" : std::string(datatype);
  Note("limits " + std::string(tree_.View(layout.lowerLimit)) + ".." + std::string(tree_.View(layout.lowerLimit + 1)) +
       " do not fit " + what + " (" + Shortest(low) + ".." + Shortest(high) + ")");
}

void Planner::Full(const ElfVariable& variable, const ObjectLayout& layout) {
  const ElfValueType& type = variable.type;
  const std::string_view keyword = layout.keyword;
  // Handled before the test for debug information, because a BLOB needs only a size in bytes, and
  // the symbol's size serves when there is no type or the type is a bit field. A size of 0 leaves
  // the old number.
  if (keyword == "BLOB") {
    uint64_t bytes = type.size;
    for (uint64_t d : type.dimensions) bytes *= d;
    if (!variable.fromDebugInfo || type.bitSize) bytes = variable.symbolSize;
    if (bytes && tree_.IsValue(layout.count)) SetNumber(layout.count, bytes);
    return;
  }
  if (!variable.fromDebugInfo || type.kind == ElfValueType::Kind::kUnknown || keyword == "INSTANCE") return;
  // False for a struct or union, for which there is no data type to write and no range to check
  // the limits against.
  const bool value = !DataTypeOf(type).empty();
  if (keyword == "MEASUREMENT") {
    if (value) Replace(layout.datatype, std::string(DataTypeOf(type)));
    else Note("the ELF's variable is no single value but a struct or union (data type not changed)");
    Dimensions(type.dimensions, layout, true);
  } else if (keyword == "CHARACTERISTIC") {
    ValueType(type, layout, "FNC_VALUES");
    const std::string_view kind = tree_.View(2);
    if (kind == "VAL_BLK" || kind == "ASCII") Dimensions(type.dimensions, layout, true);
    else if (kind == "VALUE" && !type.dimensions.empty()) Note("a VALUE, but the ELF's variable is an array");
  } else if (keyword == "AXIS_PTS") {
    ValueType(type, layout, "AXIS_PTS_X");
    // Only a one-dimensional array with a known bound tells the number of axis points; for any
    // other shape the old maximum stays.
    if (type.dimensions.size() == 1 && type.dimensions[0] && tree_.IsValue(layout.count))
      SetNumber(layout.count, type.dimensions[0]);
  }
  if (keyword == "MEASUREMENT" || keyword == "CHARACTERISTIC") BitMask(type, layout);
  if (value) Limits(type, layout);
}

void Planner::FlushInsertions(const SourceLocator::ModuleBlock& noted, size_t after) {
  if (insertions_.empty()) return;
  std::string error;
  const std::string* text = texts_.Of(noted.file, &error);
  const SourceLocator::Item& anchor = text_.items[after];
  // The indentation and line ends are taken from the text of the block's own file. An anchor in
  // another file has offsets that do not apply to that text, so the lines are dropped with a note.
  if (!text || anchor.file != noted.file) {
    Note("cannot add " + insertions_.front() + (text ? "" : ": " + error));
    insertions_.clear();
    return;
  }
  // Each on a line of its own, indented like the anchor's line (or deeper
  // than the block's /begin when on its line), ended like it.
  const uint64_t end = anchor.offset + anchor.length;
  // At offset 0 there is nothing before the anchor to search, and offset - 1 would wrap around.
  // When no line break is found, npos + 1 is 0, the start of the file.
  const size_t lineStart = anchor.offset == 0 ? 0 : text->rfind('\n', anchor.offset - 1) + 1;
  size_t indentEnd = lineStart;
  while (indentEnd < text->size() && ((*text)[indentEnd] == ' ' || (*text)[indentEnd] == '\t')) ++indentEnd;
  std::string indent = text->substr(lineStart, indentEnd - lineStart);
  // True when the block begins on the anchor's line: the indentation found is then that of /begin,
  // and the new lines go two blanks deeper.
  if (lineStart <= noted.offset) indent += "  ";
  const size_t lineEnd = text->find('\n', end);
  const std::string eol = lineEnd != std::string::npos && lineEnd > 0 && (*text)[lineEnd - 1] == '\r' ? "\r\n" : "\n";
  std::string inserted;
  if (lineEnd != std::string::npos && OnlyComment(std::string_view(*text).substr(end, lineEnd - end))) {
    // The lines go after the anchor's line, which keeps its comment.
    for (const std::string& line : insertions_) inserted += indent + line + eol;
    objectEdits_.push_back({anchor.file, lineEnd + 1, 0, std::move(inserted)});
  } else {
    // The line break goes before each line here, since the anchor's line has more on it than a
    // comment or has no end. What followed the anchor then follows the last inserted line.
    for (const std::string& line : insertions_) inserted += eol + indent + line;
    objectEdits_.push_back({anchor.file, end, 0, std::move(inserted)});
  }
  insertions_.clear();
}

void Planner::Remove(const SourceLocator::ModuleBlock& noted, const ObjectLayout& layout) {
  std::string error;
  const std::string* text = texts_.Of(noted.file, &error);
  const SourceLocator::Item& last = text_.items.back();
  // The last item lies before the block's closing words, so the end is searched from there. A file
  // without text also gives npos, and the return below keeps text from being used as a null
  // pointer.
  const size_t end = text && last.file == noted.file ? EndOfBlock(*text, last.offset + last.length, layout.keyword)
                                                     : std::string::npos;
  if (end == std::string::npos) {
    Note("cannot be removed: the end of its block was not found" + (text ? "" : ": " + error));
    return;
  }
  // The whole lines it takes, when it has them to itself.
  size_t begin = noted.offset, stop = end;
  const bool lineStart = StartsLine(*text, noted.offset, &begin);
  while (stop < text->size() && ((*text)[stop] == ' ' || (*text)[stop] == '\t')) ++stop;
  const bool lineEnd = stop == text->size() || (*text)[stop] == '\n' || (*text)[stop] == '\r';
  // When the block has its lines to itself, the indentation before it and one line break (\n or
  // \r\n) after it go too, so no empty line is left. Otherwise just the block is cut and its
  // neighbours stay as they are.
  if (lineStart && lineEnd) {
    if (stop < text->size() && (*text)[stop] == '\r') ++stop;
    if (stop < text->size() && (*text)[stop] == '\n') ++stop;
  } else {
    begin = noted.offset;
    stop = end;
  }
  out_.edits.push_back({noted.file, begin, stop - begin, ""});
  removed_.insert(name_);
}

void Planner::Object(const SourceLocator::ModuleBlock& noted, IfcA2LNode* block, const ObjectLayout& layout) {
  tree_.Read(block);
  name_ = tree_.Text(0) ? tree_.Text(0) : "";
  at_ = notes_.NameOf(noted);
  objectEdits_.clear();
  insertions_.clear();
  // A virtual measurement is computed from others and has no variable in the ELF to look up.
  if (layout.keyword == "MEASUREMENT" && tree_.HasBlock("VIRTUAL", 0)) {
    ++out_.skipped;
    return;
  }
  if (tree_.size() < layout.positional) {
    Note("too few values to be updated");
    ++out_.skipped;
    return;
  }
  text_ = notes_.ItemsOf(input_, noted);
  // Every edit below takes its place from text_ by an index of tree_. With different counts an
  // edit would land on the wrong word, so the object is left alone.
  if (!text_.unreadable.empty() || text_.items.size() != tree_.size()) {
    Note("cannot be updated: " + (text_.unreadable.empty() ? "its text does not read as the tree does" : text_.unreadable));
    ++out_.skipped;
    return;
  }

  ElfLookup found;
  uint64_t address = 0;
  bool typeAtAddress = true;
  const size_t link = tree_.Keyword("SYMBOL_LINK", layout.positional);
  if (link != kNone && tree_.Text(link + 1)) {
    found = elf_.FindSymbol(tree_.View(link + 1));
    const std::optional<double> offset = Number(tree_.Text(link + 2));
    // The offset may be negative. Converted to unsigned it wraps, and the sum wraps back: 0x1000
    // with offset -4 gives 0xFFC. No readable offset counts as 0.
    const int64_t shift = offset ? static_cast<int64_t>(*offset) : 0;
    address = found.variable.address + static_cast<uint64_t>(shift);
    // The variable's type describes what stands at its start. With a shift the object lies
    // somewhere inside, so only its address is updated.
    typeAtAddress = shift == 0;
  } else {
    found = elf_.Find(name_);
    address = found.variable.address;
  }
  if (!found) {
    // Depends on the wording of the lookup's error; a change of that message must be made here as
    // well.
    if (found.error.find("need debug information") != std::string::npos) ++out_.needDebugInfo;
    out_.notFound.push_back({name_, found.error, at_});
    if (settings_.removeMissing) Remove(noted, layout);
    return;
  }
  if (found.variable.ambiguous) Note("several static variables of the ELF carry this name; the first was taken");

  if (layout.address != kNoItem) {
    // A positional address is edited in place and never inserted, unlike ECU_ADDRESS, which is an
    // optional keyword and can be added.
    if (tree_.IsValue(layout.address)) SetNumber(layout.address, address);
  } else if (const size_t value = KeywordValue("ECU_ADDRESS", layout); value != kNone) {
    SetNumber(value, address);
  } else {
    Insert("ECU_ADDRESS " + HexAddress(address));
  }
  if (settings_.full && typeAtAddress) Full(found.variable, layout);
  // Must come after all calls of Insert and before the test for edits: it turns the collected
  // lines into one edit behind the last positional item. Otherwise an object that only gains a
  // line would count as unchanged.
  FlushInsertions(noted, layout.positional - 1);

  if (objectEdits_.empty()) {
    ++out_.unchanged;
    return;
  }
  ++out_.updated;
  for (TextEdit& edit : objectEdits_) out_.edits.push_back(std::move(edit));
}

void Planner::RemoveFromLists(const SourceLocator::ModuleBlock& noted, IfcA2LNode* block) {
  static constexpr std::string_view kLists[] = {"REF_CHARACTERISTIC", "REF_MEASUREMENT", "DEF_CHARACTERISTIC",
                                                "IN_MEASUREMENT",     "OUT_MEASUREMENT", "LOC_MEASUREMENT"};
  tree_.Read(block);
  name_ = tree_.Text(0) ? tree_.Text(0) : "";
  at_ = notes_.NameOf(noted);
  bool lists = false;
  for (size_t i = 0; i < tree_.size(); ++i)
    if (tree_.IsBlock(i) && std::find(std::begin(kLists), std::end(kLists), tree_.View(i)) != std::end(kLists)) lists = true;
  // Asked before the text is read, so that a group without such lists costs no reading and makes
  // no note.
  if (!lists) return;
  text_ = notes_.ItemsOf(input_, noted);
  if (!text_.unreadable.empty() || text_.items.size() != tree_.size()) {
    Note("the removed objects it lists stay listed: " +
         (text_.unreadable.empty() ? "its text does not read as the tree does" : text_.unreadable));
    return;
  }
  std::string error;
  const std::string* text = texts_.Of(noted.file, &error);
  if (!text) return;
  for (size_t i = 0; i < tree_.size(); ++i) {
    if (!tree_.IsBlock(i) || std::find(std::begin(kLists), std::end(kLists), tree_.View(i)) == std::end(kLists)) continue;
    BlockItems list;
    list.Read(tree_.Node(i));
    // The list is a block inside the block, so its own items are located by a second call and
    // compared in number with the tree again; a list that does not agree is passed over.
    const SourceLocator::BlockItems names = notes_.ItemsOf(input_, text_.items[i]);
    if (!names.unreadable.empty() || names.items.size() != list.size()) continue;
    for (size_t j = 0; j < list.size(); ++j) {
      if (!list.IsName(j) || !removed_.count(std::string(list.View(j)))) continue;
      const SourceLocator::Item& item = names.items[j];
      if (item.file != noted.file) continue;
      // Taking the blanks before the name leaves one separator: "A B C" without B becomes "A C".
      uint64_t begin = item.offset;  // with the blanks before it
      while (begin > 0 && IsBlank((*text)[begin - 1])) --begin;
      out_.edits.push_back({item.file, begin, item.offset + item.length - begin, ""});
    }
  }
}

}  // namespace

AddressUpdate PlanAddressUpdate(const Input& input, SourceLocator& notes,
                                const std::vector<SourceLocator::ModuleBlock>& blocks, IfcA2LNode* module,
                                const ElfVariables& elf, const AddressUpdateSettings& settings) {
  AddressUpdate update;
  Planner planner(input, notes, module, elf, settings, update);
  std::vector<std::pair<size_t, IfcA2LNode*>> lists;  // groups and functions
  // Index into blocks of the next block of the tree. It advances for every block, also those not
  // updated, because blocks holds them all in the same order; plain items of the module are not
  // counted.
  size_t noted = 0;
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* node = module->GetItem(i);
    if (!node) break;
    if (node->GetKind() != e_LBlock) continue;
    if (noted >= blocks.size()) {
      // The edits planned up to here stay in the result, so a caller has to look at error before
      // it uses them.
      update.error = "the module's blocks were not all found in its text";
      return update;
    }
    const std::string_view keyword = node->GetText() ? node->GetText() : "";
    if (const ObjectLayout* layout = LayoutOf(keyword)) planner.Object(blocks[noted], node, *layout);
    else if (keyword == "GROUP" || keyword == "FUNCTION") lists.emplace_back(noted, node);
    ++noted;
  }
  // Runs after the whole walk because a group may stand before the objects it lists, and removed_
  // is complete only now.
  if (planner.removedAny())
    for (const auto& [index, node] : lists) planner.RemoveFromLists(blocks[index], node);
  return update;
}

}  // namespace varnel_cli
