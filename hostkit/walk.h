// The one walk over the catalogue: calls visitor(object, row) for every row
// of the object's interface, in catalogue order. What a row means (a JSON
// value, a check, a line of text) is the visitor's; a visitor that follows
// objects and lists calls Walk again on the objects it opens.
#ifndef VARNEL_HOSTKIT_WALK_H
#define VARNEL_HOSTKIT_WALK_H

#include <tuple>

#include "catalogue.h"

namespace hostkit {

// Whether the catalogue has rows for interface T.
template <class T, class = void>
inline constexpr bool kCatalogued = false;
template <class T>
inline constexpr bool kCatalogued<T, std::void_t<decltype(Catalogue<T>::kRows)>> = true;

template <class T, class Rows, class Visitor>
void WalkRows(T* object, const Rows& rows, Visitor& visitor) {
  std::apply([&](const auto&... row) { (visitor(object, row), ...); }, rows);
}

template <class T, class Visitor>
void Walk(T* object, Visitor& visitor) {
  WalkRows(object, Catalogue<T>::kRows, visitor);
}

// The rows of a part of an interface: a catalogue named by a tag type whose
// Object is the interface (Catalogue<CcpStation>).
template <class Part, class Visitor>
void WalkPart(typename Part::Object* object, Visitor& visitor) {
  WalkRows(object, Catalogue<Part>::kRows, visitor);
}

}  // namespace hostkit

#endif
