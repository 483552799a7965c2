// The JSON description of an object whose interface is in the accessor
// catalogue (hostkit/catalogue.h): every row under its key, in catalogue
// order; objects and lists of objects described the same way, referenced
// objects by name.
#ifndef VARNEL_CLI_CATALOGUE_JSON_H
#define VARNEL_CLI_CATALOGUE_JSON_H

#include <hostkit/walk.h>

#include "describe.h"

namespace varnel_cli {

class CatalogueJson {
 public:
  template <class T>
  static Json Of(T* object) {
    CatalogueJson visitor;
    hostkit::Walk(object, visitor);
    return std::move(visitor.json_);
  }

  template <class T, class V>
  void operator()(T* o, const hostkit::Number<T, V>& row) {
    json_[row.key] = ValueOf(o, row.get);
  }
  template <class T>
  void operator()(T* o, const hostkit::Version<T>& row) {
    uint16_t version = 0;
    const int32_t result = (o->*row.get)(&version);
    json_[row.key] = XcpVersion(result, version);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::Plain<T, V>& row) {
    json_[row.key] = (o->*row.get)();
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::FlaggedNumber<T, V>& row) {
    V value{};
    json_[row.key] = (o->*row.get)(&value) ? Json(value) : Json();
  }
  template <class T, class E>
  void operator()(T* o, const hostkit::Enumeration<T, E>& row) {
    json_[row.key] = KeywordOf(o, row.get);
  }
  template <class T>
  void operator()(T* o, const hostkit::Text<T>& row) {
    json_[row.key] = Text((o->*row.get)());
  }
  template <class T>
  void operator()(T* o, const hostkit::Flag<T>& row) {
    json_[row.key] = Flag((o->*row.get)());
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Object<T, C>& row) {
    json_[row.key] = DescribeOwned((o->*row.get)(), Of<C>, Json());
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectList<T, C>& row) {
    Json list = Json::array();
    for (uint32_t i = 0; i < (o->*row.count)(); ++i)
      if (Ref<C> item((o->*row.get)(i)); item) list.push_back(Of(item.get()));
    json_[row.key] = std::move(list);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ReferenceList<T, C>& row) {
    Json list = Json::array();
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) list.push_back(NameOf((o->*row.get)(i)));
    json_[row.key] = std::move(list);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberList<T, V>& row) {
    Json list = Json::array();
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) {
      V value{};
      const int32_t result = (o->*row.get)(i, &value);
      list.push_back(Value(result, value));
    }
    json_[row.key] = std::move(list);
  }

 private:
  Json json_ = Json::object();
};

}  // namespace varnel_cli

#endif
