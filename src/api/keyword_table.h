// ToEnum: a small two-way keyword/value table.
//
// Protocol accessors build one on the spot from their keyword list, look the
// item's text up once and drop it:
//
//   ToEnum table;
//   table.Add("BYTE_ORDER_MSB_LAST", 0);
//   table.Add("BYTE_ORDER_MSB_FIRST", 1);
//   int32_t value;
//   if (!table.LookupValueText(text, value)) value = kDefault;
//
// A text maps to the value it was first added with; a value maps back to the
// first text added with it. Texts are compared byte for byte, case-sensitive.
// Lookups by text do not allocate. No operation throws: an Add that runs out
// of memory returns false and leaves the table as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ToEnum {
 public:
  // Byte-wise order (std::string compares as unsigned char), a prefix before
  // the longer text; transparent so that plain texts are looked up without a
  // temporary string.
  using ValueByText = std::map<std::string, int32_t, std::less<>>;
  using TextByValue = std::map<int32_t, std::string>;

  ToEnum() = default;
  ToEnum(const ToEnum&) = delete;
  ToEnum& operator=(const ToEnum&) = delete;
  virtual ~ToEnum();  // slots 0, 1

  // value = -1; when text is a key, value = its value and true.
  virtual bool LookupValue(const std::string& text, int32_t& value) const;  // slot 2
  // The same for a NUL-terminated text; a null text is treated as no key.
  virtual bool LookupValueText(const char* text, int32_t& value) const;  // slot 3
  // text = the text of the value, or "Unknown" and false.
  virtual bool GetTextAsString(int32_t value, std::string& text) const;  // slot 4
  // The same as a pointer into the table (valid while the table lives and is
  // not cleared) or to the constant "Unknown".
  virtual bool GetTextFound(int32_t value, const char*& text) const;  // slot 5
  // The text of the value, or "Unknown".
  virtual const char* TextOf(int32_t value) const;  // slot 6
  // False, without change, for a null or empty text or one already added.
  virtual bool Add(const char* text, int32_t value);  // slot 7
  // Add with the value equal to the number of texts before the call.
  virtual bool AddNext(const char* text);  // slot 8
  virtual void Clear();  // slot 9
  virtual const TextByValue& GetTextByValueMap() const { return textByValue_; }  // slot 10
  virtual const ValueByText& GetValueByTextMap() const { return valueByText_; }  // slot 11

 private:
  ValueByText valueByText_;
  TextByValue textByValue_;
};
