/*
 * Turns an ordered JSON value into the program's output, either as a JSON dump or as indented
 * text. Emit() picks the form; for text, TextRenderer walks the value through Object() and Item(),
 * which call themselves and each other with a growing indent. Values that IsOneLine() accepts are
 * formatted by OneLine() and Scalar(). An integer appears in hex when the key it stands under is
 * in HexKeys() and it is not negative.
 */
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <set>

namespace varnel_cli {

namespace {

// Integers under these keys are addresses, identifiers or codes: shown in hex.
const std::set<std::string, std::less<>>& HexKeys() {
  // The transparent comparator std::less<> lets IsHexKey() look up a string_view directly; with
  // the default comparator that call would not compile.
  static const std::set<std::string, std::less<>> keys = {
      "address", "ecu_address", "addresses", "addr_epk", "bit_mask", "cro", "dto", "can_id", "can_id_broadcast",
      "can_id_master", "can_id_slave", "can_id_fixed", "source", "destination", "code", "optional_commands",
      "station_address", "ecu_calibration_offset", "size", "length"};
  return keys;
}

bool IsHexKey(std::string_view key) { return HexKeys().count(key) != 0; }

// snake_case keys become words; A2L keywords and names (upper-case first
// letter) stay as they are.
std::string Label(std::string_view key) {
  std::string label(key);
  if (!label.empty() && label[0] >= 'A' && label[0] <= 'Z') return label;
  std::replace(label.begin(), label.end(), '_', ' ');
  return label;
}

std::string Number(double value) {
  // Negative zero compares equal to 0, so this assignment replaces it with the positive one.
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  // to_chars writes the shortest digits that read back as the same double and adds no terminating
  // null, so the string is built from the end pointer it returns.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The hex flag matters only for integers. Null becomes "-" and an empty string becomes two quotes,
// so the two stay distinguishable and the result is not empty for either.
std::string Scalar(const Json& value, bool hex) {
  switch (value.type()) {
    case Json::value_t::null:
      return "-";
    case Json::value_t::boolean:
      return value.get<bool>() ? "yes" : "no";
    case Json::value_t::string: {
      // One value, one line: control characters (escapes such as \n in an
      // A2L string) are shown as blanks.
      std::string text = value.get<std::string>();
      // The cast keeps UTF-8 bytes from 0x80 up from counting as negative where char is signed;
      // they would otherwise be blanked as control characters.
      for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
      return text.empty() ? "\"\"" : text;
    }
    case Json::value_t::number_unsigned:
      return hex ? Hex(value.get<uint64_t>()) : std::to_string(value.get<uint64_t>());
    case Json::value_t::number_integer: {
      // A value built from a signed type is a number_integer even when it is positive, so hex has
      // to be handled here too. Negative values stay decimal: -1 prints as "-1", not as sixteen F
      // digits.
      const int64_t v = value.get<int64_t>();
      return (hex && v >= 0) ? Hex(static_cast<uint64_t>(v)) : std::to_string(v);
    }
    case Json::value_t::number_float:
      return Number(value.get<double>());
    default:
      return value.dump();
  }
}

// An empty array counts as a scalar list, because all_of is true for no elements.
bool IsScalarList(const Json& value) {
  return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return !v.is_structured(); });
}

bool IsInlineObject(const Json& value) {
  return value.is_object() && !value.empty() && value.size() <= 8 &&
         std::all_of(value.begin(), value.end(), [](const Json& v) { return !v.is_structured(); });
}

// The key decides hex for a scalar and for each item of an array; in an object each inner key
// decides for its own value. For example, {"min": 0, "max": 5} gives "min 0, max 5". Nested values
// are expected to be ruled out by the caller.
std::string OneLine(const std::string& key, const Json& value) {
  const bool hex = IsHexKey(key);
  if (!value.is_structured()) return Scalar(value, hex);
  if (value.empty()) return "-";
  std::string text;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (!text.empty()) text += ", ";
      text += Scalar(item, hex);
    }
    return text;
  }
  for (const auto& [innerKey, inner] : value.items()) {
    if (!text.empty()) text += ", ";
    text += Label(innerKey) + " " + Scalar(inner, IsHexKey(innerKey));
  }
  return text;
}


// Scalars, lists of scalars and small records take one line.
bool IsOneLine(const Json& value) {
  // The 72-character limit applies to small records only. A list of scalars counts as one line at
  // any length, since Object() passes it through Wrap().
  return !value.is_structured() || IsScalarList(value) || value.empty() ||
         (IsInlineObject(value) && OneLine("", value).size() <= 72);
}

class TextRenderer {
 public:
  explicit TextRenderer(std::ostream& out) : out_(out) {}

  void Document(const Json& document) {
    if (document.is_object()) {
      Object(document, 0, nullptr);
    } else if (document.is_array()) {
      for (const auto& item : document) Item(item, 0);
    } else {
      out_ << Scalar(document, false) << '\n';
    }
  }

 private:
  // Prints one line; the first line of a list item starts with "- ".
  void Line(int indent, const std::string* firstPrefix, bool& first, const std::string& text) {
    // The prefix replaces the indentation once; clearing first makes the later lines of the same
    // item use plain spaces, which line up behind the "- ".
    if (first && firstPrefix) {
      out_ << *firstPrefix;
    } else {
      out_ << std::string(indent, ' ');
    }
    first = false;
    out_ << text << '\n';
  }

  // Wraps a long comma-separated list so that continuation lines start at the
  // value column.
  std::string Wrap(const std::string& text, size_t column) {
    constexpr size_t kWidth = 100;
    // Text without a ", " has no place to break and is returned whole, even when it is too long.
    if (column + text.size() <= kWidth || text.find(", ") == std::string::npos) return text;
    std::string wrapped;
    size_t lineLength = column;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(", ", start);
      const bool last = end == std::string::npos;
      // The piece keeps its comma but not the blank after it, which is added back only if the next
      // piece stays on the same line.
      std::string piece = text.substr(start, last ? std::string::npos : end + 1 - start);
      // A lineLength above column means the line already holds a piece. The 1 is the joining
      // blank: at length 95 a piece of 4 fits exactly (100), while one of 5 starts a new line. The
      // first piece of a line is written whatever its length.
      if (lineLength > column && lineLength + 1 + piece.size() > kWidth) {
        while (!wrapped.empty() && wrapped.back() == ' ') wrapped.pop_back();
        wrapped += '\n' + std::string(column, ' ');
        lineLength = column;
      } else if (lineLength > column) {
        wrapped += ' ';
        ++lineLength;
      }
      wrapped += piece;
      lineLength += piece.size();
      start = last ? text.size() : end + 2;
    }
    return wrapped;
  }

  // Values of one-line entries are aligned within each run of them.
  void Object(const Json& object, int indent, const std::string* firstPrefix) {
    bool first = true;
    // Only an empty top-level document gets here; nested empty objects are printed as one-line
    // values.
    if (object.empty()) {
      Line(indent, firstPrefix, first, "-");
      return;
    }
    size_t width = 0;
    bool inRun = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string key = it.key();
      const Json& value = it.value();
      const std::string label = Label(key);
      if (!IsOneLine(value)) {
        inRun = false;
      } else if (!inRun) {
        // Look ahead to the end of the run for its longest label before printing the first entry.
        // The next value that needs several lines ends the run, so a long label further down does
        // not widen this one.
        inRun = true;
        width = 0;
        for (auto run = it; run != object.end() && IsOneLine(run.value()); ++run)
          width = std::max(width, Label(run.key()).size());
      }
      if (IsOneLine(value)) {
        // Colon and padding make each label width + 2 long. With labels "name" and "ecu address"
        // the width is 11, so "name:" gets 8 blanks and its value starts at column 13 plus the
        // indent, where Wrap() continues it.
        const size_t column = indent + width + 2;
        std::string text = label + ":" + std::string(width - label.size() + 1, ' ');
        Line(indent, firstPrefix, first, text + Wrap(OneLine(key, value), column));
      } else if (value.is_object()) {
        Line(indent, firstPrefix, first, label + ":");
        Object(value, indent + 2, nullptr);
      } else {
        // What remains is an array with at least one nested value, printed as one item per
        // element.
        Line(indent, firstPrefix, first, label + ":");
        for (const auto& item : value) Item(item, indent + 2);
      }
    }
  }

  void Item(const Json& item, int indent) {
    const std::string prefix = std::string(indent, ' ') + "- ";
    if (IsInlineObject(item)) {
      // Small records (a value pair, a combination) fit on one line.
      std::string text = OneLine("", item);
      // A record too long for one line falls through to the multi-line form below.
      if (text.size() + prefix.size() <= 90) {
        out_ << prefix << text << '\n';
        return;
      }
    }
    if (item.is_object() && !item.empty()) {
      // The prefix is indent + 2 characters long, so the entries after the first align with it.
      Object(item, indent + 2, &prefix);
    } else if (item.is_array() && !IsScalarList(item)) {
      out_ << prefix << '\n';
      for (const auto& inner : item) Item(inner, indent + 2);
    } else {
      out_ << prefix << OneLine("", item) << '\n';
    }
  }

  std::ostream& out_;
};

}  // namespace

Json Text(const char* text) { return text ? Json(Utf8(text)) : Json(); }

std::string Hex(uint64_t value) {
  // The longest result is "0x", 16 digits and the null, 19 characters.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
  return buffer;
}

void RenderText(const Json& document, std::ostream& out) { TextRenderer(out).Document(document); }

void Emit(const Json& document, bool json, std::ostream& out) {
  if (json) {
    // Texts are converted with Utf8() when the document is built; the replace
    // handler only guards against a text that was not.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    RenderText(document, out);
  }
  out.flush();
}

}  // namespace varnel_cli
