// The shapes of a catalogue row: what an accessor hands out and how a walker
// reads it. A row holds the key (the JSON name the varnel program gives the
// value) and the member pointer of the accessor.
#ifndef VARNEL_HOSTKIT_CATALOGUE_ROWS_H
#define VARNEL_HOSTKIT_CATALOGUE_ROWS_H

#include <cstdint>
#include <tuple>

namespace hostkit {

// int32_t Get(V*): a number, or an absent value (result code).
template <class T, class V>
struct Number {
  const char* key;
  int32_t (T::*get)(V*);
};

// int32_t Get(uint16_t*): an XCP version word 0x0104, read as "1.4".
template <class T>
struct Version {
  const char* key;
  int32_t (T::*get)(uint16_t*);
};

// V Get(): a number handed out directly, one of the allowed values (0: any).
template <class T, class V>
struct Plain {
  const char* key;
  V (T::*get)();
  V allowed[3];
};

// int32_t Get(V*) whose result is a flag: the value is there when it is 1.
template <class T, class V>
struct FlaggedNumber {
  const char* key;
  int32_t (T::*get)(V*);
};

// int32_t Get(E*, const char**): an enumeration with its keyword.
template <class T, class E>
struct Enumeration {
  const char* key;
  int32_t (T::*get)(E*, const char**);
};

// const char* Get(): a text, or null; partKey: the key when the object is
// described as a part of another (Parts), when it differs.
template <class T>
struct Text {
  const char* key;
  const char* (T::*get)();
  const char* partKey = nullptr;
};

// int32_t Is(): a flag, 0 or 1.
template <class T>
struct Flag {
  const char* key;
  int32_t (T::*get)();
};

// C* Get(): one object of its own catalogue, or null; optional: the key is
// only written when the object is there.
template <class T, class C>
struct Object {
  const char* key;
  C* (T::*get)();
  bool optional = false;
};

// C* Get(): an object written by the label of its record (a text field of
// the record its catalogue reads first); the key is only written when the
// object is there.
template <class T, class C, class S>
struct Label {
  const char* key;
  C* (T::*get)();
  int32_t (C::*record)(S*);
  const char* S::*label;
  uint32_t bit;
};

// Count() and Get(i): a list of objects, each described by its own
// catalogue. limit bounds what a checking walk opens; farEnd: the walk also
// asks for index UINT32_MAX.
template <class T, class C>
struct ObjectList {
  const char* key;
  uint32_t (T::*count)();
  C* (T::*get)(uint32_t);
  uint32_t limit;
  bool farEnd = false;
};

// The same for objects the list refers to: described by their names.
template <class T, class C>
struct ReferenceList : ObjectList<T, C> {};

// Count() and int32_t Get(i, V*): a list of numbers.
template <class T, class V>
struct NumberList {
  const char* key;
  uint32_t (T::*count)();
  int32_t (T::*get)(uint32_t, V*);
  uint32_t limit;
};

// --- calibration objects ---------------------------------------------------

// A fixed text (the kind of the object).
template <class T>
struct Constant {
  const char* key;
  const char* value;
};

// const char* GetName(): the name; a host that opened the object by another
// name (an array element) writes that one and this as the one it is an
// element of.
template <class T>
struct GivenName {
  const char* key;
  const char* elementKey;
  const char* (T::*get)();
};

// int32_t Get(V*): a number written as W (a mask as unsigned).
template <class T, class V, class W>
struct NumberAs {
  const char* key;
  int32_t (T::*get)(V*);
};

// int32_t Get(double* lower, double* upper).
template <class T>
struct LimitPair {
  const char* key;
  int32_t (T::*get)(double*, double*);
};

// int32_t Get(uint32_t* x, uint32_t* y, uint32_t* z).
template <class T>
struct MatrixDim {
  const char* key;
  int32_t (T::*get)(uint32_t*, uint32_t*, uint32_t*);
};

// Where the object's block writes a name: item `item` (none when it is the
// keyword `none`), or, with a keyword, the first value after it.
struct WrittenAt {
  uint32_t item;
  const char* none = nullptr;
  const char* keyword = nullptr;
};

// C* Get(): an object the block refers to by name: its name, or the name as
// written with "(not found)" when the accessor finds none.
template <class T, class C>
struct WrittenName {
  const char* key;
  C* (T::*get)();
  WrittenAt at;
};

// C* Get(): an object referred to, by its name (null when there is none).
template <class T, class C>
struct Reference {
  const char* key;
  C* (T::*get)();
};

// A name the block writes that the object has no accessor for, looked up
// in the module (M, C* M::find(name)): the name, or the name with
// "(not found)"; optional: the key is only written when the block has one.
template <class T, class M, class C>
struct Lookup {
  const char* key;
  WrittenAt at;
  C* (M::*find)(const char*);
  bool optional;
};

// int32_t GetAxisLetter(): the letter, one of `letters` or 0.
template <class T>
struct AxisLetter {
  const char* key;
  int32_t (T::*get)();
  const char* letters;
};

// C* Get(letter): the axes of the object, by letter until one is missing,
// each with the n-th `block` of the object's block.
template <class T, class C>
struct Axes {
  const char* key;
  C* (T::*get)(int32_t);
  const char* letters;
  const char* block;
};

// int32_t Get(double* values, int16_t count): as many values as the block
// `block` of the object's block has items; written when it succeeds.
template <class T>
struct ValueList {
  const char* key;
  int32_t (T::*get)(double*, int16_t);
  const char* block;
};

// L* Get(): the variant coding of the object, described by its own
// catalogue; name: the object's name, which the block of the list (the
// VAR_CHARACTERISTIC of that name) is found by.
template <class T, class L>
struct VariantCoding {
  const char* key;
  L* (T::*get)();
  const char* (T::*name)();
};

// --- variant coding ----------------------------------------------------------

// One interface C a criterion object may have: written under key by its
// name; its conversion (M) gives the values the criterion takes.
template <class C, class M>
struct Criterion {
  const char* key;
  const char* (C::*name)();
  M* (C::*conversion)();
};

// The verbal table V of a conversion M: the raw values and texts of its
// pairs, the values a criterion takes.
template <class M, class V>
struct VerbalTable {
  V* (M::*table)();
  int32_t (V::*count)(int16_t*);
  int32_t (V::*pairs)(double*, const char**);
};

// Count() and B* Get(i): the criteria of a variant coding, each one of the
// interfaces of `kinds`, told apart by its interface name (the list holds a
// reference of its own on each, so it is no new object); named in the items
// of the list's block from `offset` on. limit bounds what a checking walk
// opens.
template <class T, class B, class M, class V, class... C>
struct Criteria {
  const char* key;
  uint32_t (T::*count)();
  B* (T::*get)(uint32_t);
  uint32_t offset;
  uint32_t limit;
  VerbalTable<M, V> values;
  std::tuple<Criterion<C, M>...> kinds;
};
template <class T, class B, class M, class V, class... C>
constexpr Criteria<T, B, M, V, C...> MakeCriteria(const char* key, uint32_t (T::*count)(), B* (T::*get)(uint32_t),
                                                  uint32_t offset, uint32_t limit, VerbalTable<M, V> values,
                                                  Criterion<C, M>... kinds) {
  return {key, count, get, offset, limit, values, {kinds...}};
}

// void Select(i, raw value) and int32_t Address(uint32_t*): the address of
// every combination of the values the criteria (the row R) take, the first
// criterion varying fastest; A2L_E_FORBIDDEN_VARIANT for a forbidden one.
template <class T, class R>
struct Combinations {
  const char* key;
  R criteria;
  void (T::*select)(uint32_t, double);
  int32_t (T::*address)(uint32_t*);
};

// A text of the object an accessor hands out (the unit of the conversion);
// the object itself is another row's.
template <class T, class C>
struct ObjectText {
  const char* key;
  C* (T::*get)();
  const char* (C::*text)();
};

// A list of objects the block names in the items of its sub-block `block`
// from `offset` on: their names, or the names as written with "(not found)".
template <class T, class C>
struct WrittenNameList : ObjectList<T, C> {
  const char* block;
  uint32_t offset;
};

// A row written only when the flag `when` is 1 (a checking walk reads it
// always).
template <class T, class R>
struct When {
  int32_t (T::*when)();
  R row;
};

// int32_t Count(int16_t*) and int32_t Get(double* in, B* out): the value
// pairs of a table (B a number or a text), each under the two names.
template <class T, class B>
struct ValuePairs {
  const char* key;
  const char* names[2];
  int32_t (T::*count)(int16_t*);
  int32_t (T::*get)(double*, B*);
};

// int32_t Count(int16_t*) and int32_t Get(lower, upper, lower is integer,
// upper is integer, texts): the ranges of a table with their texts.
template <class T>
struct ValueTriples {
  const char* key;
  int32_t (T::*count)(int16_t*);
  int32_t (T::*get)(double*, double*, uint8_t*, uint8_t*, const char**);
};

// --- module objects ----------------------------------------------------------

// Count() and const char* Name(int32_t): the members a group or function
// lists by name, with the accessors that open them by index (G: member
// pointers C* (T::*)(int32_t)).
template <class T, class... G>
struct Members {
  const char* key;
  uint32_t (T::*count)();
  const char* (T::*name)(int32_t);
  std::tuple<G...> getters;
};
template <class T, class... G>
constexpr Members<T, G...> MakeMembers(const char* key, uint32_t (T::*count)(), const char* (T::*name)(int32_t),
                                       G... getters) {
  return {key, count, name, {getters...}};
}

// int32_t Get(int32_t offsets[5]).
template <class T>
struct Offsets {
  const char* key;
  int32_t (T::*get)(int32_t*);
};

// Objects listed as parts of this one: each without its kind and without the
// rows it only writes when described alone (Alone).
template <class T, class C>
struct Parts : ObjectList<T, C> {};

// A row written only when its object is described alone, not as a part.
template <class T, class R>
struct Alone {
  R row;
};

// E* Names(kind) and C* Get(name): the objects of one kind, by the names an
// enumerator hands out, described as parts.
template <class T, class E, class C>
struct ByName {
  const char* key;
  E* (T::*names)(const char*);
  const char* kind;
  C* (T::*get)(const char*);
  uint32_t limit;
};

// E* Names(kind): the name enumerators of the object, for a host that lists
// names, and the getter by name a checking walk tries them with (nothing is
// written).
template <class T, class E, class C>
struct NameEnumerators {
  E* (T::*names)(const char*);
  const char* kinds[5];
  C* (T::*get)(const char*);
};

// int32_t Get(): an accessor with a fixed result (nothing is written).
template <class T>
struct Fixed {
  const char* key;
  int32_t (T::*get)();
  int32_t result;
};

// --- records: a struct whose ValidMask has one bit per field read ----------

// A number field, there when its bit is set.
template <class S, class V>
struct RecordNumber {
  const char* key;
  V S::*member;
  uint32_t bit;
};

// A text field (a keyword or a name), there when its bit is set.
template <class S>
struct RecordText {
  const char* key;
  const char* S::*member;
  uint32_t bit;
};

// A field of a record without a mask.
template <class S, class V>
struct RecordValue {
  const char* key;
  V S::*member;
};

// A field outside the mask, read as a flag (non-zero).
template <class S, class V>
struct RecordFlag {
  const char* key;
  V S::*member;
};

// The valid bits of a record (0 for a record without them).
template <class S>
constexpr uint32_t MaskOf(const S& record) {
  if constexpr (requires { record.ValidMask; })
    return record.ValidMask;
  else
    return 0;
}

// How the fields of a record are written: into the object itself, as an
// object of their own under the key, as that object only when the record was
// read (result OK or any bit set) and null otherwise, as that object only
// when any bit is set and else not at all, or as that object when the
// accessor succeeds and null otherwise, or only when it succeeds and else
// not at all.
enum class Nest { kFlat, kObject, kObjectWhenRead, kObjectWhenAny, kObjectWhenOk, kOnlyWhenOk };

// int32_t Get(S*): a record, its fields in order.
template <class T, class S, class... F>
struct Record {
  const char* key;
  int32_t (T::*get)(S*);
  Nest nest;
  std::tuple<F...> fields;
};
template <class T, class S, class... F>
constexpr Record<T, S, F...> MakeRecord(const char* key, int32_t (T::*get)(S*), Nest nest, F... fields) {
  return {key, get, nest, {fields...}};
}
template <class T, class S, class... F>
constexpr Record<T, S, F...> MakeRecord(const char* key, int32_t (T::*get)(S*), Nest nest, std::tuple<F...> fields) {
  return {key, get, nest, fields};
}

// Count() and int32_t Get(i, S*): a list of records; farEnd: a checking
// walk also asks for index UINT32_MAX.
template <class T, class S, class... F>
struct RecordList {
  const char* key;
  uint32_t (T::*count)();
  int32_t (T::*get)(uint32_t, S*);
  uint32_t limit;
  bool farEnd;
  std::tuple<F...> fields;
};
template <class T, class S, class... F>
constexpr RecordList<T, S, F...> MakeRecordList(const char* key, uint32_t (T::*count)(),
                                               int32_t (T::*get)(uint32_t, S*), uint32_t limit, bool farEnd,
                                               std::tuple<F...> fields) {
  return {key, count, get, limit, farEnd, fields};
}

// --- accessors by axis letter ('X', 'Y', 'Z', '4', '5') -----------------------

// int32_t Get(letter, S*): a record of one axis, written when any bit is set.
template <class T, class S, class... F>
struct LetterRecord {
  const char* key;
  int32_t (T::*get)(int32_t, S*);
  std::tuple<F...> fields;
};
template <class T, class S, class... F>
constexpr LetterRecord<T, S, F...> MakeLetterRecord(const char* key, int32_t (T::*get)(int32_t, S*),
                                                   std::tuple<F...> fields) {
  return {key, get, fields};
}

// int32_t Get(letter, S*): one field of a record of one axis, written when
// the accessor succeeds.
template <class T, class S, class V>
struct LetterValue {
  const char* key;
  int32_t (T::*get)(int32_t, S*);
  V S::*member;
};

// The letter rows of every axis: an object per letter that has any, under
// the letter.
template <class T, class... R>
struct Letters {
  const char* key;
  const char* letters;
  std::tuple<R...> rows;
};
template <class T, class... R>
constexpr Letters<T, R...> MakeLetters(const char* key, const char* letters, R... rows) {
  return {key, letters, {rows...}};
}

// int32_t Get(index, V*) for a few named indices (the alignment of each
// data type), written as an object of the names.
struct NamedIndex {
  const char* name;
  int32_t index;
};
template <class T, class I, class V>
struct Indexed {
  const char* key;
  int32_t (T::*get)(I, V*);
  const NamedIndex* items;
  uint32_t count;
};

// C* Get(): an object described by its own catalogue without its kind and
// name (the object itself is another row's).
template <class T, class C>
struct Embedded {
  const char* key;
  C* (T::*get)();
};

// --- XCP -----------------------------------------------------------------

// int32_t Get(i, int32_t* code, const char** text): keywords by index until
// the text is null; a keyword the library does not know gives a text and a
// failing result. limit bounds what a checking walk asks for.
template <class T>
struct KeywordSequence {
  const char* key;
  int32_t (T::*get)(uint32_t, int32_t*, const char**);
  uint32_t limit;
};

// int32_t Get(TA2LCommModeInfo*): COMMUNICATION_MODE_SUPPORTED.
template <class T, class M>
struct CommunicationMode {
  const char* key;
  int32_t (T::*get)(M*);
};

// --- CCP station settings ----------------------------------------------------

// int32_t Get(V*, V*): two numbers read together, written as "first.second".
template <class T, class V>
struct DottedPair {
  const char* key;
  int32_t (T::*get)(V*, V*);
};

// int32_t Get(V*, V*): two numbers read together, under two keys.
template <class T, class V>
struct NumberPair {
  const char* keys[2];
  int32_t (T::*get)(V*, V*);
};

// int32_t Get(occurrence, V*): the occurrences of a keyword of the object's
// block, counted in that block; written as W.
template <class T, class V, class W>
struct Occurrences {
  const char* key;
  int32_t (T::*get)(uint32_t, V*);
  const char* keyword;
};

// int32_t Get(const char**, const char**, const char**): three texts read
// together, under their names; the record is there when read or when any
// text is.
template <class T>
struct TextTriple {
  const char* key;
  const char* names[3];
  int32_t (T::*get)(const char**, const char**, const char**);
};

// int32_t Get(const char**): a keyword without a value of its own.
template <class T>
struct Keyword {
  const char* key;
  int32_t (T::*get)(const char**);
};

}  // namespace hostkit

#endif
