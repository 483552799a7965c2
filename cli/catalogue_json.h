// The JSON description of an object whose interface is in the accessor
// catalogue (hostkit/catalogue.h): every row under its key, in catalogue
// order; objects and lists of objects described the same way, referenced
// objects by name.
#ifndef VARNEL_CLI_CATALOGUE_JSON_H
#define VARNEL_CLI_CATALOGUE_JSON_H

#include <cstring>
#include <string>
#include <vector>

#include <hostkit/walk.h>

#include "describe.h"

namespace varnel_cli {

// Builds one JSON object by visiting: hostkit::Walk hands the catalogue's rows to operator(), the
// row's type selects the overload, and the overload calls the accessor and stores the answer in
// json_. A new type of row needs an overload here. A nested object gets a visitor of its own, so
// its keys cannot mix with those of the outer object. The block, name and session may each be
// null, and the overloads that use them have a fallback for that.
class CatalogueJson {
 public:
  // With no block and no session, rows that depend on them fall back: Occurrences gives an empty
  // list, ValueList leaves its key out, and Lookup writes null or, when optional, nothing.
  template <class T>
  static Json Of(T* object) {
    return OfWritten(object, nullptr, nullptr, nullptr);
  }
  // block: the object's block, for what the catalogue reads as written in
  // the file (names the accessors do not find, keyword occurrences); name:
  // the name the object was opened by, when it is not its own; session: for
  // names the block writes that the module looks up, and variant coding.
  template <class T>
  static Json OfWritten(T* object, IfcA2LNode* block, const char* name, Session* session) {
    CatalogueJson visitor(block, name, session);
    hostkit::Walk(object, visitor);
    return std::move(visitor.json_);
  }
  // The rows of a part of an interface (hostkit::CcpStation), written into
  // json.
  template <class Part>
  static void Into(Json& json, typename Part::Object* object, IfcA2LNode* block) {
    // The rows are first collected in a separate object and then moved over, so a key that json
    // already has is replaced and its other keys stay.
    CatalogueJson visitor(block, nullptr, nullptr);
    hostkit::WalkPart<Part>(object, visitor);
    for (auto& [key, value] : visitor.json_.items()) json[key] = std::move(value);
  }

  template <class T, class V>
  void operator()(T* o, const hostkit::Number<T, V>& row) {
    json_[row.key] = ValueOf(o, row.get);
  }
  template <class T>
  void operator()(T* o, const hostkit::Version<T>& row) {
    // Set to 0 first because it is handed on whatever the call answers; the result goes with it so
    // that a failed read can be told from a version.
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
    // The accessor's answer says whether there is a value, so a real 0 is written as 0 and a
    // missing value as null.
    V value{};
    json_[row.key] = (o->*row.get)(&value) ? Json(value) : Json();
  }
  template <class T, class E>
  void operator()(T* o, const hostkit::Enumeration<T, E>& row) {
    json_[row.key] = KeywordOf(o, row.get);
  }
  template <class T>
  void operator()(T* o, const hostkit::Text<T>& row) {
    // A part uses partKey when the row has one; an object described by itself uses the ordinary
    // key.
    json_[part_ && row.partKey ? row.partKey : row.key] = Text((o->*row.get)());
  }
  template <class T>
  void operator()(T* o, const hostkit::Flag<T>& row) {
    json_[row.key] = Flag((o->*row.get)());
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Object<T, C>& row) {
    // A missing object leaves no key when the row is optional and null otherwise. A nested object
    // is described through Of, so it does not inherit this visitor's block or session.
    Ref<C> object((o->*row.get)());
    if (object)
      json_[row.key] = Of(object.get());
    else if (!row.optional)
      json_[row.key] = nullptr;
  }
  template <class T, class C, class S>
  void operator()(T* o, const hostkit::Label<T, C, S>& row) {
    Ref<C> object((o->*row.get)());
    if (!object) return;
    // The record starts zeroed and the call's result is not looked at: the row's bit in ValidMask
    // decides whether the label counts as read.
    S record{};
    (object.get()->*row.record)(&record);
    json_[row.key] = TextField(record.ValidMask, row.bit, record.*row.label);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectList<T, C>& row) {
    List(o, row, Of<C>);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ReferenceList<T, C>& row) {
    // Names instead of descriptions keep the walk from running on into the referenced objects.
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
      // A failed read still takes its place in the list, so position i always belongs to index i.
      list.push_back(Value(result, value));
    }
    json_[row.key] = std::move(list);
  }
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::Record<T, S, F...>& row) {
    S record{};
    const int32_t result = (o->*row.get)(&record);
    // A flat record puts its fields directly among the object's own keys, without row.key, and
    // does so even after a failed read; the fields then go by the record's mask.
    if (row.nest == hostkit::Nest::kFlat) {
      // The nest mode decides what a failed or empty read looks like. Take a call that fails but
      // leaves a non-zero mask: kObjectWhenRead still writes the fields, kObjectWhenOk writes
      // null, and kOnlyWhenOk writes no key. With a mask of 0, kObjectWhenAny leaves the key out
      // even if the call succeeded.
      Fields(json_, record, row.fields);
    } else if ((row.nest == hostkit::Nest::kObjectWhenRead && result != A2L_OK && !hostkit::MaskOf(record)) ||
               (row.nest == hostkit::Nest::kObjectWhenOk && result != A2L_OK)) {
      json_[row.key] = nullptr;
    } else if ((row.nest == hostkit::Nest::kObjectWhenAny && !hostkit::MaskOf(record)) ||
               (row.nest == hostkit::Nest::kOnlyWhenOk && result != A2L_OK)) {
      return;
    } else {
      Json fields = Json::object();
      Fields(fields, record, row.fields);
      json_[row.key] = std::move(fields);
    }
  }
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::RecordList<T, S, F...>& row) {
    // Each index gives an entry whatever its read returns; which fields count as read is left to
    // the record's mask.
    Json list = Json::array();
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) {
      S record{};
      (o->*row.get)(i, &record);
      Json fields = Json::object();
      Fields(fields, record, row.fields);
      list.push_back(std::move(fields));
    }
    json_[row.key] = std::move(list);
  }
  // Up to the first index without a text (and at most 1024).
  template <class T>
  void operator()(T* o, const hostkit::KeywordSequence<T>& row) {
    Json list = Json::array();
    for (uint32_t i = 0; i < 1024; ++i) {
      int32_t code = 0;
      const char* text = nullptr;
      // The missing text ends the sequence, not an error result. A keyword that has a text but a
      // failing result is kept and marked, so FOO becomes "FOO (unknown)".
      const int32_t result = (o->*row.get)(i, &code, &text);
      if (!text) break;
      list.push_back(result == A2L_OK ? Text(text) : Json(Utf8(std::string(text) + " (unknown)")));
    }
    json_[row.key] = std::move(list);
  }
  template <class T, class M>
  void operator()(T* o, const hostkit::CommunicationMode<T, M>& row) {
    M mode{};
    const int32_t result = (o->*row.get)(&mode);
    json_[row.key] = CommunicationMode(result, mode);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::DottedPair<T, V>& row) {
    V first{}, second{};
    const int32_t result = (o->*row.get)(&first, &second);
    // Written as text because a number would lose digits: 1 and 10 must give "1.10", not 1.1.
    json_[row.key] = result == A2L_OK ? Json(std::to_string(first) + "." + std::to_string(second)) : Json();
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberPair<T, V>& row) {
    V first{}, second{};
    // One call answers for both numbers, so its result applies to both keys alike.
    const int32_t result = (o->*row.get)(&first, &second);
    json_[row.keys[0]] = Value(result, first);
    json_[row.keys[1]] = Value(result, second);
  }
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::Occurrences<T, V, W>& row) {
    Json list = Json::array();
    // The number of entries comes from counting the keyword in the block, and index i asks the
    // accessor for the occurrence of that number. Without a block the list is empty.
    const uint32_t count = block_ ? block_->CountKeywords(row.keyword) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      V value{};
      const int32_t result = (o->*row.get)(i, &value);
      // The value is read as V, the accessor's type, and cast to W, the type it is to be shown in.
      list.push_back(Value(result, static_cast<W>(value)));
    }
    json_[row.key] = std::move(list);
  }
  template <class T>
  void operator()(T* o, const hostkit::TextTriple<T>& row) {
    // Null is written only when the call fails and leaves all three texts null; one text is enough
    // to keep the object.
    const char* texts[3] = {};
    if ((o->*row.get)(&texts[0], &texts[1], &texts[2]) == A2L_OK || texts[0] || texts[1] || texts[2])
      json_[row.key] = Json{{row.names[0], Text(texts[0])}, {row.names[1], Text(texts[1])}, {row.names[2], Text(texts[2])}};
    else
      json_[row.key] = nullptr;
  }
  template <class T>
  void operator()(T* o, const hostkit::Keyword<T>& row) {
    const char* text = nullptr;
    const int32_t result = (o->*row.get)(&text);
    json_[row.key] = Keyword(result, text);
  }
  template <class T>
  void operator()(T*, const hostkit::Constant<T>& row) {
    // A part leaves its constants out.
    if (!part_) json_[row.key] = row.value;
  }
  template <class T>
  void operator()(T* o, const hostkit::GivenName<T>& row) {
    const char* own = (o->*row.get)();
    // If the object was opened by "A.B" but calls itself "B", the key gets "A.B" and elementKey
    // gets "B". With no given name, or an equal one, the object's own name stands alone and
    // elementKey is not written.
    if (!name_ || (own && std::strcmp(own, name_) == 0)) {
      json_[row.key] = Text(own);
      return;
    }
    json_[row.key] = Utf8(name_);
    if (own) json_[row.elementKey] = Text(own);
  }
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::NumberAs<T, V, W>& row) {
    V value{};
    const int32_t result = (o->*row.get)(&value);
    json_[row.key] = Value(result, static_cast<W>(value));
  }
  template <class T>
  void operator()(T* o, const hostkit::LimitPair<T>& row) {
    double lower = 0, upper = 0;
    const int32_t result = (o->*row.get)(&lower, &upper);
    json_[row.key] = Limits(result, lower, upper);
  }
  template <class T>
  void operator()(T* o, const hostkit::MatrixDim<T>& row) {
    // The dimensions start at 1, so one that the accessor does not set counts as a single element
    // instead of zero.
    uint32_t x = 1, y = 1, z = 1;
    const int32_t result = (o->*row.get)(&x, &y, &z);
    json_[row.key] = MatrixDim(result, x, y, z);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenName<T, C>& row) {
    json_[row.key] = NameOf((o->*row.get)(), WrittenText(row.at));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Reference<T, C>& row) {
    json_[row.key] = NameOf((o->*row.get)());
  }
  template <class T, class M, class C>
  void operator()(T*, const hostkit::Lookup<T, M, C>& row) {
    // The object itself is not asked: the name is read from its block and looked up in the module
    // through the session. Without either, the key is null, or absent when the row is optional.
    const char* written = WrittenText(row.at);
    if (!written || !session_) {
      if (!row.optional) json_[row.key] = nullptr;
      return;
    }
    json_[row.key] = NameOf((session_->ecu.get()->*row.find)(written), written);
  }
  template <class T>
  void operator()(T* o, const hostkit::AxisLetter<T>& row) {
    // The letter is made a string of one character so that it appears as text and not as a
    // character code.
    json_[row.key] = std::string(1, static_cast<char>((o->*row.get)()));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Axes<T, C>& row) {
    Json axes = Json::array();
    // index runs along with the letters so that each axis is paired with its own block: the second
    // letter takes the block at index 1. The loop stops at the first letter without an axis, so
    // later letters are not tried. The session is passed on for the names the axis blocks write.
    uint32_t index = 0;
    for (const char* letter = row.letters; *letter; ++letter, ++index) {
      Ref<C> axis((o->*row.get)(*letter));
      if (!axis) break;
      axes.push_back(OfWritten(axis.get(), block_ ? block_->FindBlock(row.block, index) : nullptr, nullptr, session_));
    }
    json_[row.key] = std::move(axes);
  }
  template <class T>
  void operator()(T* o, const hostkit::ValueList<T>& row) {
    IfcA2LNode* list = block_ ? block_->FindBlock(row.block, 0) : nullptr;
    const uint32_t count = list ? ItemCount(list) : 0;
    // The accessor takes the count as int16_t, so a larger one would change its value in the cast:
    // 40000 would become -25536. Such a list, an empty one and one that fails to read all leave
    // the key out.
    if (count == 0 || count > 0x7FFF) return;
    std::vector<double> values(count);
    if ((o->*row.get)(values.data(), static_cast<int16_t>(count)) == A2L_OK) json_[row.key] = values;
  }
  template <class T, class L>
  void operator()(T* o, const hostkit::VariantCoding<T, L>& row) {
    Ref<L> list((o->*row.get)());
    // The session is needed to find the coding's own block by name; the list is then walked with
    // that block, because its rows read written items from block_.
    if (!list || !session_) {
      json_[row.key] = nullptr;
      return;
    }
    json_[row.key] = OfWritten(list.get(), VariantBlock(*session_, (o->*row.name)()), nullptr, session_);
  }
  template <class T, class B, class M, class V, class... C>
  void operator()(T* o, const hostkit::Criteria<T, B, M, V, C...>& row) {
    Json list = Json::array();
    for (Criterion& criterion : CriteriaOf(o, row)) list.push_back(std::move(criterion.json));
    json_[row.key] = std::move(list);
  }
  // At most the first 1024 combinations.
  template <class T, class R>
  void operator()(T* o, const hostkit::Combinations<T, R>& row) {
    const std::vector<Criterion> criteria = CriteriaOf(o, row.criteria);
    // Without criteria there is nothing to combine, so the count is 0 and not the 1 of an empty
    // product. A criterion without values also makes it 0, which keeps the divisions below from
    // dividing by zero.
    size_t combinations = criteria.empty() ? 0 : 1;
    for (const Criterion& criterion : criteria) combinations *= criterion.values.size();
    constexpr size_t kMaxCombinations = 1024;
    Json list = Json::array();
    for (size_t number = 0; number < combinations && number < kMaxCombinations; ++number) {
      Json combination = Json::object();
      // The number is split into one index per criterion, the first changing fastest. With 2 and 3
      // values there are 6 combinations; number 4 gives 4 % 2 = 0 with rest 2, then 2 % 3 = 2, so
      // the first value of one and the third of the other.
      size_t rest = number;
      for (uint32_t i = 0; i < criteria.size(); ++i) {
        const size_t index = rest % criteria[i].values.size();
        rest /= criteria[i].values.size();
        (o->*row.select)(i, criteria[i].raw[index]);
        combination[Utf8(criteria[i].name)] = Utf8(criteria[i].values[index]);
      }
      // The address depends on the selections, so it is read only after each criterion has been
      // set.
      uint32_t address = 0;
      const int32_t result = (o->*row.address)(&address);
      combination["address"] = Value(result, address);
      // A forbidden combination stays in the list and is marked, so it can be told from an address
      // that failed for another reason.
      if (result == A2L_E_FORBIDDEN_VARIANT) combination["forbidden"] = true;
      list.push_back(std::move(combination));
    }
    json_[row.key] = std::move(list);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectText<T, C>& row) {
    Ref<C> object((o->*row.get)());
    json_[row.key] = object ? Text((object.get()->*row.text)()) : Json();
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenNameList<T, C>& row) {
    IfcA2LNode* sub = block_ ? block_->FindBlock(row.block, 0) : nullptr;
    Json list = Json::array();
    // The written name of entry i is item i + offset of the sub-block, since the names need not
    // start at its first item.
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) list.push_back(NameOf((o->*row.get)(i), ItemText(sub, i + row.offset)));
    json_[row.key] = std::move(list);
  }
  template <class T, class R>
  void operator()(T* o, const hostkit::When<T, R>& row) {
    // The inner row goes through the same overloads as if it stood alone; when the condition is
    // false its key is absent, not null.
    if ((o->*row.when)()) (*this)(o, row.row);
  }
  template <class T, class... R>
  void operator()(T* o, const hostkit::Letters<T, R...>& row) {
    Json axes = Json::object();
    for (const char* letter = row.letters; *letter; ++letter) {
      Json axis = Json::object();
      // The rows are tried in order, each adding its key only if it has something for this letter;
      // a letter that gets nothing from any of them is left out.
      std::apply([&](const auto&... r) { (LetterRow(axis, o, *letter, r), ...); }, row.rows);
      if (!axis.empty()) axes[std::string(1, *letter)] = std::move(axis);
    }
    json_[row.key] = std::move(axes);
  }
  template <class T, class I, class V>
  void operator()(T* o, const hostkit::Indexed<T, I, V>& row) {
    Json values = Json::object();
    for (uint32_t i = 0; i < row.count; ++i) {
      V value = 0;
      // value is passed by address because the order in which arguments are evaluated is not
      // fixed: passed by value, it could be copied before the accessor has filled it.
      values[row.items[i].name] = ValueAt((o->*row.get)(static_cast<I>(row.items[i].index), &value), &value);
    }
    json_[row.key] = std::move(values);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Embedded<T, C>& row) {
    Ref<C> object((o->*row.get)());
    if (!object) {
      json_[row.key] = nullptr;
      return;
    }
    // Described like any nested object, then stripped of kind and name so that only its other rows
    // stand under this key.
    Json json = Of(object.get());
    json.erase("kind");
    json.erase("name");
    json_[row.key] = std::move(json);
  }
  template <class T, class B>
  void operator()(T* o, const hostkit::ValuePairs<T, B>& row) {
    int16_t count = 0;
    Json pairs = Json::array();
    // The count is asked first because the buffers must be large enough before the accessor fills
    // them. A failure or a count of 0 or less gives an empty list, not null.
    if ((o->*row.count)(&count) == A2L_OK && count > 0) {
      std::vector<double> in(count);
      std::vector<B> out(count, B{});
      if ((o->*row.get)(in.data(), out.data()) == A2L_OK)
        for (int16_t i = 0; i < count; ++i) pairs.push_back(Json{{row.names[0], in[i]}, {row.names[1], ValueOrText(out[i])}});
    }
    json_[row.key] = std::move(pairs);
  }
  template <class T>
  void operator()(T* o, const hostkit::ValueTriples<T>& row) {
    int16_t count = 0;
    Json triples = Json::array();
    if ((o->*row.count)(&count) == A2L_OK && count > 0) {
      std::vector<double> lower(count), upper(count);
      std::vector<const char*> texts(count, nullptr);
      // The two null arguments are outputs not wanted here. The texts are received as pointers and
      // start as null, so an entry left unset is still defined.
      if ((o->*row.get)(lower.data(), upper.data(), nullptr, nullptr, texts.data()) == A2L_OK)
        for (int16_t i = 0; i < count; ++i)
          triples.push_back(Json{{"lower", lower[i]}, {"upper", upper[i]}, {"text", Text(texts[i])}});
    }
    json_[row.key] = std::move(triples);
  }
  template <class T, class... G>
  void operator()(T* o, const hostkit::Members<T, G...>& row) {
    Json names = Json::array();
    const uint32_t n = (o->*row.count)();
    // The count is unsigned but the accessor's index is int32_t; the second condition stops before
    // the cast could turn negative.
    for (uint32_t i = 0; i < n && i <= INT32_MAX; ++i) names.push_back(Text((o->*row.name)(static_cast<int32_t>(i))));
    json_[row.key] = std::move(names);
  }
  template <class T>
  void operator()(T* o, const hostkit::Offsets<T>& row) {
    int32_t offsets[5] = {0, 0, 0, 0, 0};
    const int32_t result = (o->*row.get)(offsets);
    json_[row.key] =
        result == A2L_OK ? Json::array({offsets[0], offsets[1], offsets[2], offsets[3], offsets[4]}) : Json();
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Parts<T, C>& row) {
    // List takes an ObjectList, which Parts must derive from. This overload is the closer match,
    // so such rows come here and are described as parts.
    List(o, row, PartOf<C>);
  }
  template <class T, class R>
  void operator()(T* o, const hostkit::Alone<T, R>& row) {
    // The inner row is written only for an object described by itself.
    if (!part_) (*this)(o, row.row);
  }
  template <class T, class E, class C>
  void operator()(T* o, const hostkit::ByName<T, E, C>& row) {
    Json list = Json::array();
    // The names of the row's kind are listed first and each item is then opened by name; one that
    // does not open is skipped.
    for (const std::string& name : Names((o->*row.names)(row.kind)))
      if (Ref<C> item((o->*row.get)(name.c_str())); item) list.push_back(PartOf(item.get()));
    json_[row.key] = std::move(list);
  }
  // These rows write nothing, but the overloads must exist for a walk over a catalogue that has
  // them to compile.
  template <class T, class E, class C>
  void operator()(T*, const hostkit::NameEnumerators<T, E, C>&) {}
  template <class T>
  void operator()(T*, const hostkit::Fixed<T>&) {}

 private:
  // Every object of the list that opens, described.
  template <class T, class C>
  void List(T* o, const hostkit::ObjectList<T, C>& row, Json (*describe)(C*)) {
    // An object that does not open is skipped, so a position in the list may differ from the index
    // it was read at. describe is Of for whole objects and PartOf for parts.
    Json list = Json::array();
    for (uint32_t i = 0; i < (o->*row.count)(); ++i)
      if (Ref<C> item((o->*row.get)(i)); item) list.push_back(describe(item.get()));
    json_[row.key] = std::move(list);
  }
  // A criterion of a variant coding: its name, the values it takes (raw and
  // as text) and its description.
  struct Criterion {
    std::string name;
    // raw and values run in parallel: Combinations selects with raw[index] and shows
    // values[index], so both need the same length and order.
    std::vector<double> raw;
    std::vector<std::string> values;
    Json json = Json::object();
  };
  template <class T, class B, class M, class V, class... C>
  std::vector<Criterion> CriteriaOf(T* o, const hostkit::Criteria<T, B, M, V, C...>& row) const {
    std::vector<Criterion> criteria;
    const uint32_t count = (o->*row.count)();
    for (uint32_t i = 0; i < count; ++i) {
      Criterion criterion;
      const char* name = ItemText(block_, i + row.offset);
      // A criterion whose name is not in the block is still listed, under a made-up name such as
      // "criterion 0".
      criterion.name = name ? name : "criterion " + std::to_string(i);
      criterion.json["criterion"] = Utf8(criterion.name);
      Ref<B> object((o->*row.get)(i));
      // Stays empty when there is no object or no kind matches, and CriterionValues then gets a
      // null conversion. The fold below stops at the first kind that accepts the object.
      Ref<M> conversion;
      if (object)
        std::apply([&](const auto&... kind) { (CriterionAs(object.get(), kind, criterion.json, conversion) || ...); },
                   row.kinds);
      hostkit::CriterionValues(conversion.get(), row.values, criterion.raw, criterion.values);
      Json values = Json::array();
      for (const std::string& value : criterion.values) values.push_back(Utf8(value));
      criterion.json["values"] = std::move(values);
      criteria.push_back(std::move(criterion));
    }
    return criteria;
  }
  // A criterion object of interface C: its name under the row's key, and its
  // conversion; false when the object is of another interface.
  template <class B, class C, class M>
  static bool CriterionAs(B* object, const hostkit::Criterion<C, M>& kind, Json& json, Ref<M>& conversion) {
    const char* name = object->GetInterfaceName();
    if (!name || std::strcmp(name, hostkit::Catalogue<C>::kInterface) != 0) return false;
    // The cast is unchecked and rests on the interface name compared just above, so the comparison
    // must stay before it.
    C* typed = static_cast<C*>(object);
    json[kind.key] = Text((typed->*kind.name)());
    conversion.reset((typed->*kind.conversion)());
    return true;
  }
  template <class C>
  static Json PartOf(C* object) {
    CatalogueJson part(nullptr, nullptr, nullptr);
    // Must be set before the walk, because the overloads read it to choose partKey and to drop
    // Constant and Alone rows.
    part.part_ = true;
    hostkit::Walk(object, part);
    return std::move(part.json_);
  }
  // The overload follows the element type of ValuePairs' output buffer, so one row type serves
  // numbers and texts.
  static Json ValueOrText(double value) { return value; }
  static Json ValueOrText(const char* text) { return Text(text); }
  template <class T, class S, class... F>
  static void LetterRow(Json& axis, T* o, char letter, const hostkit::LetterRecord<T, S, F...>& row) {
    S record{};
    (o->*row.get)(letter, &record);
    // An empty mask means nothing was read for this letter, so the key is left out; the call's
    // result is not used.
    if (!record.ValidMask) return;
    Json fields = Json::object();
    Fields(fields, record, row.fields);
    axis[row.key] = std::move(fields);
  }
  template <class T, class S, class V>
  static void LetterRow(Json& axis, T* o, char letter, const hostkit::LetterValue<T, S, V>& row) {
    S record{};
    if ((o->*row.get)(letter, &record) == A2L_OK) axis[row.key] = record.*row.member;
  }
  template <class S, class... F>
  static void Fields(Json& json, const S& record, const std::tuple<F...>& fields) {
    std::apply([&](const auto&... field) { (FieldOf(json, record, field), ...); }, fields);
  }
  template <class S, class V>
  static void FieldOf(Json& json, const S& record, const hostkit::RecordNumber<S, V>& field) {
    json[field.key] = Field(record.ValidMask, field.bit, record.*field.member);
  }
  template <class S>
  static void FieldOf(Json& json, const S& record, const hostkit::RecordText<S>& field) {
    json[field.key] = TextField(record.ValidMask, field.bit, record.*field.member);
  }
  template <class S, class V>
  static void FieldOf(Json& json, const S& record, const hostkit::RecordValue<S, V>& field) {
    // Written without asking the mask, so a record that was not read shows the zero it was
    // initialized with; flags behave the same and show false.
    json[field.key] = record.*field.member;
  }
  template <class S, class V>
  static void FieldOf(Json& json, const S& record, const hostkit::RecordFlag<S, V>& field) {
    json[field.key] = record.*field.member != 0;
  }

  // Private, so visitors are made only by the static functions above. The pointers are borrowed
  // and must outlive the walk.
  CatalogueJson(IfcA2LNode* block, const char* name, Session* session)
      : block_(block), name_(name), session_(session) {}

  const char* WrittenText(const hostkit::WrittenAt& at) const {
    // Without a keyword the item is taken by its position, otherwise by way of the keyword; that
    // second path gives null when the block or the item is missing.
    if (!at.keyword) return Written(block_, at.item, at.none);
    IfcA2LNode* value = block_ ? block_->GetKeywordItem(at.keyword, 0, 1) : nullptr;
    return value ? value->GetText() : nullptr;
  }

  // Starts as an empty object, so an interface that writes no rows gives {} and not null.
  Json json_ = Json::object();
  IfcA2LNode* block_;
  const char* name_;
  Session* session_;
  bool part_ = false;  // described as a part of another object
};

}  // namespace varnel_cli

#endif
