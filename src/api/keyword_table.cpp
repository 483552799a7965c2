// ToEnum: a small two-way keyword/value table.
#include "api/keyword_table.h"

#include <new>
#include <string_view>

namespace {
// Static storage keeps this pointer valid even after the table is gone.
const char kUnknown[] = "Unknown";
}

ToEnum::~ToEnum() = default;

bool ToEnum::LookupValue(const std::string& text, int32_t& value) const {
  // A key may itself have been added with -1, so only the return value tells whether the text was
  // found.
  value = -1;
  auto it = valueByText_.find(text);
  if (it == valueByText_.end()) return false;
  value = it->second;
  return true;
}

bool ToEnum::LookupValueText(const char* text, int32_t& value) const {
  value = -1;
  if (!text) return false;
  auto it = valueByText_.find(std::string_view(text));
  if (it == valueByText_.end()) return false;
  value = it->second;
  return true;
}

bool ToEnum::GetTextAsString(int32_t value, std::string& text) const {
  const char* found = nullptr;
  bool known = GetTextFound(value, found);
  try {
    // GetTextFound sets the pointer on both paths, so it is not null here. False with an empty
    // text means out of memory, false with "Unknown" an unknown value.
    text = found;
  } catch (const std::bad_alloc&) {
    text.clear();
    return false;
  }
  return known;
}

bool ToEnum::GetTextFound(int32_t value, const char*& text) const {
  auto it = textByValue_.find(value);
  if (it == textByValue_.end()) {
    text = kUnknown;
    return false;
  }
  text = it->second.c_str();
  return true;
}

const char* ToEnum::TextOf(int32_t value) const {
  const char* text = nullptr;
  GetTextFound(value, text);
  return text;
}

bool ToEnum::Add(const char* text, int32_t value) {
  if (!text || !*text) return false;
  std::string_view key(text);
  if (valueByText_.find(key) != valueByText_.end()) return false;
  try {
    auto inserted = valueByText_.emplace(std::string(key), value).first;
    // After Add("A", 0) and Add("B", 0), both texts give 0, but 0 still gives "A".
    if (textByValue_.find(value) == textByValue_.end()) {
      try {
        textByValue_.emplace(value, inserted->first);
      } catch (...) {
        // Undoes the first insertion so that the maps stay in step; the rethrow ends in the outer
        // handler, which returns false.
        valueByText_.erase(inserted);
        throw;
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ToEnum::AddNext(const char* text) {
  // Counts texts, not values: after Add("A", 1), AddNext("B") also uses 1, and TextOf(1) stays
  // "A".
  return Add(text, static_cast<int32_t>(valueByText_.size()));
}

void ToEnum::Clear() {
  valueByText_.clear();
  textByValue_.clear();
}
