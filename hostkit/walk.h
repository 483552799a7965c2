// The one walk over the catalogue: calls visitor(object, row) for every row
// of the object's interface, in catalogue order. What a row means (a JSON
// value, a check, a line of text) is the visitor's; a visitor that follows
// objects and lists calls Walk again on the objects it opens.
#ifndef VARNEL_HOSTKIT_WALK_H
#define VARNEL_HOSTKIT_WALK_H

#include <string>
#include <tuple>
#include <vector>

#include <varnel/ref.h>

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

// The raw values and texts of the verbal table of a criterion's conversion:
// the values the criterion takes (none without such a table).
template <class M, class V>
void CriterionValues(M* conversion, const VerbalTable<M, V>& values, std::vector<double>& raw,
                     std::vector<std::string>& texts) {
  varnel::Ref<V> table(conversion ? (conversion->*values.table)() : nullptr);
  int16_t pairs = 0;
  if (!table || (table.get()->*values.count)(&pairs) != A2L_OK || pairs <= 0) return;
  std::vector<double> in(pairs);
  std::vector<const char*> out(pairs, nullptr);
  if ((table.get()->*values.pairs)(in.data(), out.data()) != A2L_OK) return;
  for (int16_t k = 0; k < pairs; ++k) {
    raw.push_back(in[k]);
    texts.push_back(out[k] ? out[k] : "");
  }
}

}  // namespace hostkit

#endif
