// The shapes of a catalogue row: what an accessor hands out and how a walker
// reads it. A row holds the key (the JSON name the varnel program gives the
// value) and the member pointer of the accessor.
#ifndef VARNEL_HOSTKIT_CATALOGUE_ROWS_H
#define VARNEL_HOSTKIT_CATALOGUE_ROWS_H

#include <cstdint>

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

// const char* Get(): a text, or null.
template <class T>
struct Text {
  const char* key;
  const char* (T::*get)();
};

// int32_t Is(): a flag, 0 or 1.
template <class T>
struct Flag {
  const char* key;
  int32_t (T::*get)();
};

// C* Get(): one object of its own catalogue, or null.
template <class T, class C>
struct Object {
  const char* key;
  C* (T::*get)();
};

// Count() and Get(i): a list of objects, each described by its own
// catalogue. limit bounds what a checking walk opens.
template <class T, class C>
struct ObjectList {
  const char* key;
  uint32_t (T::*count)();
  C* (T::*get)(uint32_t);
  uint32_t limit;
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

}  // namespace hostkit

#endif
