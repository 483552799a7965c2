// Python values of the accessor catalogue (hostkit/catalogue.h): one visitor
// that writes every row it is shown into a dict under the row's keys.
//
// It has two forms. As a document (objects == false) it writes what the
// varnel program's JSON writes: references by name, enumerations by keyword,
// records as dicts. As properties (objects == true) references are the
// objects themselves, enumerations members of their IntEnum class, and the
// caller freezes records and lists. Keys() names the keys a row writes,
// without an object, so that the properties can be made before any is read.
#ifndef VARNEL_PYTHON_ROWS_H
#define VARNEL_PYTHON_ROWS_H

#include <cstring>
#include <string>
#include <vector>

#include <hostkit/walk.h>
#include <pybind11/pybind11.h>

#include "enum_types.h"
#include "handles.h"

namespace varnel_python {

// The IntEnum class of each enumeration type, made when the module loads.
py::object EnumClass(int index);

// The Python object of a library object of a catalogued interface (which
// takes over the reference), None for null.
template <class C>
py::object Wrap(const ModulePtr& module, C* object, IfcA2LNode* block = nullptr, bool written = false,
                const char* given = nullptr) {
  if (!object) return py::none();
  // A null given name becomes an empty string. The new value holds the module next to the library
  // object, and Shared() carries the reference that the caller gave up.
  Object<C> wrapped{module, Shared(object), block, written, given ? given : ""};
  return py::cast(std::move(wrapped));
}

// The keys a row writes.
template <class R>
void Keys(const R& row, std::vector<const char*>& keys);

// A visitor for hostkit::Walk, which calls it with the object and one row at a time. The row's
// type selects the overload, and each overload decides between a value, None and leaving the key
// out. The module and the dict are held by C++ reference, so both must outlive the visitor.
class Rows {
 public:
  Rows(const ModulePtr& module, IfcA2LNode* block, bool written, const char* given, bool objects, py::dict& out)
      : module_(module), block_(block), written_(written), given_(given), objects_(objects), out_(out) {}

  template <class T, class V>
  void operator()(T* o, const hostkit::Number<T, V>& row) {
    // Starts zeroed, although the value is used only when the result is A2L_OK. A failed read
    // still writes the key, with None.
    V value{};
    const int32_t result = (o->*row.get)(&value);
    Put(row.key, Value(result, value));
  }
  template <class T>
  void operator()(T* o, const hostkit::Version<T>& row) {
    uint16_t version = 0;
    if ((o->*row.get)(&version) != A2L_OK) return Put(row.key, py::none());
    // The high byte is the part before the dot and the low byte the part after it, both in decimal
    // without padding: 0x0105 gives "1.5" and 0x0110 gives "1.16".
    Put(row.key, py::str(std::to_string(version >> 8) + "." + std::to_string(version & 0xFF)));
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::Plain<T, V>& row) {
    Put(row.key, py::cast((o->*row.get)()));
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::FlaggedNumber<T, V>& row) {
    V value{};
    // This getter answers with a truth value, so its result is tested directly and not compared
    // with A2L_OK as in the other number rows.
    Put(row.key, (o->*row.get)(&value) ? py::cast(value) : py::object(py::none()));
  }
  template <class T, class E>
  void operator()(T* o, const hostkit::Enumeration<T, E>& row) {
    E value{};
    const char* keyword = nullptr;
    const int32_t result = (o->*row.get)(&value, &keyword);
    // Both branches of the conditional need one common type, hence the explicit py::object around
    // None. The same form recurs wherever a value may be None.
    Put(row.key, result == A2L_OK ? Enumerated<E>(static_cast<int32_t>(value), keyword) : py::object(py::none()));
  }
  template <class T>
  void operator()(T* o, const hostkit::Text<T>& row) {
    // The other key is used only inside a part, and only if the row has one. A null partKey keeps
    // the usual key.
    Put(part_ && row.partKey ? row.partKey : row.key, Text((o->*row.get)()));
  }
  template <class T>
  void operator()(T* o, const hostkit::Flag<T>& row) {
    Put(row.key, py::bool_((o->*row.get)() != 0));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Object<T, C>& row) {
    // The getter hands out a reference, which Described takes over. For null, an optional row
    // leaves the key out and any other row writes None.
    C* object = (o->*row.get)();
    if (object)
      Put(row.key, Described(object));
    else if (!row.optional)
      Put(row.key, py::none());
  }
  template <class T, class C, class S>
  void operator()(T* o, const hostkit::Label<T, C, S>& row) {
    // Without an object the key is missing altogether, not None. The shared pointer gives the
    // reference back on every way out of this method.
    std::shared_ptr<C> object = Shared((o->*row.get)());
    if (!object) return;
    // Wrap takes over a reference while the shared pointer releases its own on return, so Keep
    // adds one for the wrapper. Without it the reference would be released twice.
    if (objects_) return Put(row.key, Wrap(module_, Keep(object)));
    // The result of the record call is not looked at. The record starts zeroed, and the label
    // counts only if its bit is set in ValidMask.
    S record{};
    (object.get()->*row.record)(&record);
    Put(row.key, TextField(record.ValidMask, row.bit, record.*row.label));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectList<T, C>& row) {
    py::list list;
    // Null items are skipped, so the list can be shorter than the count and a position in it need
    // not be the library's index.
    for (uint32_t i = 0; i < (o->*row.count)(); ++i)
      if (C* item = (o->*row.get)(i)) list.append(Described(item));
    Put(row.key, list);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ReferenceList<T, C>& row) {
    py::list list;
    // Unlike the object list, a null item keeps its place here, because Named turns it into None.
    // Positions therefore match the library's indexes.
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) list.append(Named((o->*row.get)(i)));
    Put(row.key, list);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberList<T, V>& row) {
    py::list list;
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) {
      V value{};
      const int32_t result = (o->*row.get)(i, &value);
      // A failed read appends None, so later numbers keep their index.
      list.append(Value(result, value));
    }
    Put(row.key, list);
  }
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::Record<T, S, F...>& row) {
    S record{};
    const int32_t result = (o->*row.get)(&record);
    using hostkit::Nest;
    // The nest value decides what a poor read leaves behind. A flat record writes its fields
    // straight into the row's own dict, whatever the result. Suppose the read fails but one mask
    // bit is set: kObjectWhenRead and kObjectWhenAny still write a dict, kObjectWhenOk writes
    // None, and kOnlyWhenOk writes no key. With a failed read and an empty mask, kObjectWhenRead
    // gives None and kObjectWhenAny no key.
    if (row.nest == Nest::kFlat) {
      Fields(out_, record, row.fields);
    } else if ((row.nest == Nest::kObjectWhenRead && result != A2L_OK && !hostkit::MaskOf(record)) ||
               (row.nest == Nest::kObjectWhenOk && result != A2L_OK)) {
      Put(row.key, py::none());
    } else if ((row.nest == Nest::kObjectWhenAny && !hostkit::MaskOf(record)) ||
               (row.nest == Nest::kOnlyWhenOk && result != A2L_OK)) {
      // No key is written here, unlike the None above. Keys() still lists the key for such a
      // record, since it sees no object.
      return;
    } else {
      py::dict fields;
      Fields(fields, record, row.fields);
      Put(row.key, fields);
    }
  }
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::RecordList<T, S, F...>& row) {
    py::list list;
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) {
      // A new zeroed record for each entry, so that nothing from the previous entry can show
      // through when a read sets fewer fields.
      S record{};
      (o->*row.get)(i, &record);
      py::dict fields;
      Fields(fields, record, row.fields);
      list.append(fields);
    }
    Put(row.key, list);
  }
  // Up to the first index without a text (and at most 1024).
  template <class T>
  void operator()(T* o, const hostkit::KeywordSequence<T>& row) {
    py::list list;
    for (uint32_t i = 0; i < 1024; ++i) {
      int32_t code = 0;
      const char* text = nullptr;
      const int32_t result = (o->*row.get)(i, &code, &text);
      // The text, not the result, ends the sequence: a failed read that still gives a text is
      // kept, marked "(unknown)". The bound of the loop stops a getter that never runs out of
      // texts.
      if (!text) break;
      list.append(result == A2L_OK ? Text(text) : py::object(py::str(std::string(text) + " (unknown)")));
    }
    Put(row.key, list);
  }
  template <class T, class M>
  void operator()(T* o, const hostkit::CommunicationMode<T, M>& row) {
    M info{};
    const int32_t result = (o->*row.get)(&info);
    // The mode itself is tested, not the result. A record left zeroed by the call has mode 0 and
    // so becomes None.
    if (info.Mode != 2 && info.Mode != 3) return Put(row.key, py::none());
    py::dict mode;
    if (info.Mode == 2) {
      mode["mode"] = "BLOCK";
      mode["master"] = py::bool_(info.Master != 0);
      mode["slave"] = py::bool_(info.Slave != 0);
      // These two keys exist only when the master flag is set, so a reader of a BLOCK dict must
      // expect them to be missing.
      if (info.Master) {
        mode["max_bs"] = info.MaxBs;
        mode["min_st"] = info.MinSt;
      }
    } else {
      mode["mode"] = "INTERLEAVED";
      // The mode can be known while the read as a whole did not succeed. The dict is then still
      // written, but without trusting the queue size.
      mode["queue_size"] = result == A2L_OK ? py::cast(info.QueueSize) : py::object(py::none());
    }
    Put(row.key, mode);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::DottedPair<T, V>& row) {
    V first{}, second{};
    const int32_t result = (o->*row.get)(&first, &second);
    // The halves are joined as decimal numbers, so 3 and 12 give "3.12". One result covers both:
    // there is no half-filled text.
    Put(row.key, result == A2L_OK ? py::str(std::to_string(first) + "." + std::to_string(second)) : py::object(py::none()));
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberPair<T, V>& row) {
    V first{}, second{};
    const int32_t result = (o->*row.get)(&first, &second);
    // One call fills both numbers, so both keys get a value or both get None.
    Put(row.keys[0], Value(result, first));
    Put(row.keys[1], Value(result, second));
  }
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::Occurrences<T, V, W>& row) {
    py::list list;
    // The object offers no count, so the keyword's occurrences are counted in the source block.
    // Without a block the list is empty.
    const uint32_t count = block_ ? block_->CountKeywords(row.keyword) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      V value{};
      const int32_t result = (o->*row.get)(i, &value);
      // The value is converted to W before it reaches Python, so W and not the getter's type
      // decides which Python type appears.
      list.append(Value(result, static_cast<W>(value)));
    }
    Put(row.key, list);
  }
  template <class T>
  void operator()(T* o, const hostkit::TextTriple<T>& row) {
    const char* texts[3] = {};
    // Any single text is enough for a dict, even when the call fails. None is written only if the
    // call fails and all three pointers are still null.
    if ((o->*row.get)(&texts[0], &texts[1], &texts[2]) == A2L_OK || texts[0] || texts[1] || texts[2]) {
      py::dict triple;
      for (int i = 0; i < 3; ++i) triple[row.names[i]] = Text(texts[i]);
      Put(row.key, triple);
    } else {
      Put(row.key, py::none());
    }
  }
  template <class T>
  void operator()(T* o, const hostkit::Keyword<T>& row) {
    const char* text = nullptr;
    const int32_t result = (o->*row.get)(&text);
    Put(row.key, result == A2L_OK ? Text(text) : py::object(py::none()));
  }
  template <class T>
  void operator()(T*, const hostkit::Constant<T>& row) {
    // The value comes from the row itself, not from the object, so the object parameter has no
    // name.
    if (!part_) Put(row.key, py::str(row.value));
  }
  template <class T>
  void operator()(T* o, const hostkit::GivenName<T>& row) {
    const char* own = (o->*row.get)();
    // With no given name, or one equal to the object's own, a single key is written. Otherwise the
    // given name takes the main key and the own name moves to elementKey: given "A" and own "B"
    // yield key "A" and elementKey "B".
    if (!given_ || !*given_ || (own && std::strcmp(own, given_) == 0)) return Put(row.key, Text(own));
    Put(row.key, Text(given_));
    if (own) Put(row.elementKey, Text(own));
  }
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::NumberAs<T, V, W>& row) {
    V value{};
    const int32_t result = (o->*row.get)(&value);
    Put(row.key, Value(result, static_cast<W>(value)));
  }
  template <class T>
  void operator()(T* o, const hostkit::LimitPair<T>& row) {
    double lower = 0, upper = 0;
    if ((o->*row.get)(&lower, &upper) != A2L_OK) return Put(row.key, py::none());
    py::dict limits;
    limits["lower"] = lower;
    limits["upper"] = upper;
    Put(row.key, limits);
  }
  template <class T>
  void operator()(T* o, const hostkit::MatrixDim<T>& row) {
    uint32_t x = 1, y = 1, z = 1;
    if ((o->*row.get)(&x, &y, &z) != A2L_OK) return Put(row.key, py::none());
    // Converting the tuple makes a list of the three numbers. Dimensions that a successful call
    // does not touch stay 1.
    Put(row.key, py::list(py::make_tuple(x, y, z)));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenName<T, C>& row) {
    // The text from the block is passed along so that a name the accessor cannot resolve is still
    // shown in a document.
    Put(row.key, Named((o->*row.get)(), WrittenText(row.at)));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Reference<T, C>& row) {
    Put(row.key, Named((o->*row.get)()));
  }
  template <class T, class M, class C>
  void operator()(T*, const hostkit::Lookup<T, M, C>& row) {
    const char* written = WrittenText(row.at);
    // The lookup needs a name in the block and a visitor created with written set. If either is
    // missing, an optional row leaves the key out and any other writes None.
    if (!written || !written_) {
      if (!row.optional) Put(row.key, py::none());
      return;
    }
    // The name is resolved through the module's ecu, not through the object. Named takes over the
    // reference found, or marks the name as not found in a document.
    Put(row.key, Named((module_->ecu.get()->*row.find)(written), written));
  }
  template <class T>
  void operator()(T* o, const hostkit::AxisLetter<T>& row) {
    Put(row.key, py::str(std::string(1, static_cast<char>((o->*row.get)()))));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Axes<T, C>& row) {
    py::list axes;
    uint32_t index = 0;
    // The index moves in step with the letters, so the nth axis is paired with the nth block of
    // that kind. The first missing axis ends the list: with letters "XY" and no X, Y is not asked
    // for.
    for (const char* letter = row.letters; *letter; ++letter, ++index) {
      C* axis = (o->*row.get)(*letter);
      if (!axis) break;
      axes.append(Described(axis, block_ ? block_->FindBlock(row.block, index) : nullptr, written_));
    }
    Put(row.key, axes);
  }
  template <class T>
  void operator()(T* o, const hostkit::ValueList<T>& row) {
    // The getter has to be told how many values to fill, and the number of items in the block
    // supplies that. Items are counted up to the first null one.
    IfcA2LNode* list = block_ ? block_->FindBlock(row.block, 0) : nullptr;
    uint32_t count = 0;
    while (list && list->GetItem(count)) ++count;
    // The count is passed on as int16_t, whose largest value is 0x7FFF (32767). A larger count
    // would change in the cast, so the key is left out, as it is for an empty or absent block.
    if (count == 0 || count > 0x7FFF) return;
    std::vector<double> values(count);
    if ((o->*row.get)(values.data(), static_cast<int16_t>(count)) != A2L_OK) return;
    py::list written;
    for (double value : values) written.append(value);
    Put(row.key, written);
  }
  template <class T, class L>
  void operator()(T* o, const hostkit::VariantCoding<T, L>& row) {
    L* list = (o->*row.get)();
    if (!list || !written_) {
      // On this path nothing takes over the reference, so it is released by hand. On the path
      // below, Described does that.
      if (list) list->Release();
      return Put(row.key, py::none());
    }
    // The list is described with its own block, found under the module by the object's name, and
    // not with the block of the object being visited.
    Put(row.key, Described(list, VariantBlock((o->*row.name)()), true));
  }
  template <class T, class B, class M, class V, class... C>
  void operator()(T* o, const hostkit::Criteria<T, B, M, V, C...>& row) {
    py::list list;
    for (Criterion& criterion : CriteriaOf(o, row)) list.append(criterion.dict);
    Put(row.key, list);
  }
  // At most the first 1024 combinations.
  template <class T, class R>
  void operator()(T* o, const hostkit::Combinations<T, R>& row) {
    const std::vector<Criterion> criteria = CriteriaOf(o, row.criteria);
    // The product of the value counts. No criteria give 0 combinations, not 1, and a criterion
    // without values also makes the product 0, which keeps the remainder below from dividing by
    // zero.
    size_t combinations = criteria.empty() ? 0 : 1;
    for (const Criterion& criterion : criteria) combinations *= criterion.values.size();
    py::list list;
    for (size_t number = 0; number < combinations && number < 1024; ++number) {
      py::dict combination;
      // The number is read as digits whose bases are the value counts, the first criterion
      // changing fastest. With 2 and 3 values there are 6 combinations; number 3 gives 3 % 2 = 1,
      // rest 1, then 1 % 3 = 1, so the second value of both.
      size_t rest = number;
      for (uint32_t i = 0; i < criteria.size(); ++i) {
        const size_t index = rest % criteria[i].values.size();
        rest /= criteria[i].values.size();
        (o->*row.select)(i, criteria[i].raw[index]);
        combination[Text(criteria[i].name.c_str())] = Text(criteria[i].values[index].c_str());
      }
      uint32_t address = 0;
      // The address call is given no combination, so every criterion has to be selected on the
      // object before it. Moving it into the inner loop would ask with a selection half made.
      const int32_t result = (o->*row.address)(&address);
      combination["address"] = Value(result, address);
      // The extra key appears only for this result. The address beside it is None, because the
      // result is not A2L_OK.
      if (result == A2L_E_FORBIDDEN_VARIANT) combination["forbidden"] = true;
      list.append(combination);
    }
    Put(row.key, list);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectText<T, C>& row) {
    std::shared_ptr<C> object = Shared((o->*row.get)());
    Put(row.key, object ? Text((object.get()->*row.text)()) : py::object(py::none()));
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenNameList<T, C>& row) {
    IfcA2LNode* sub = block_ ? block_->FindBlock(row.block, 0) : nullptr;
    py::list list;
    for (uint32_t i = 0; i < (o->*row.count)(); ++i) {
      // The offset skips the items in front of the names: with offset 1, entry 0 is matched with
      // item 1. The text serves only for names that were not found.
      IfcA2LNode* item = sub ? sub->GetItem(i + row.offset) : nullptr;
      list.append(Named((o->*row.get)(i), item ? item->GetText() : nullptr));
    }
    Put(row.key, list);
  }
  template <class T, class R>
  void operator()(T* o, const hostkit::When<T, R>& row) {
    // A false condition leaves the key out. The inner row goes through this same visitor, so the
    // block, the part flag and the form stay in force.
    if ((o->*row.when)()) (*this)(o, row.row);
  }
  template <class T, class... R>
  void operator()(T* o, const hostkit::Letters<T, R...>& row) {
    py::dict axes;
    for (const char* letter = row.letters; *letter; ++letter) {
      py::dict axis;
      std::apply([&](const auto&... r) { (LetterRow(axis, o, *letter, r), ...); }, row.rows);
      // A letter for which no row wrote anything gets no entry, so the outer dict holds just the
      // axes that have data.
      if (py::len(axis)) axes[py::str(std::string(1, *letter))] = axis;
    }
    Put(row.key, axes);
  }
  template <class T, class I, class V>
  void operator()(T* o, const hostkit::Indexed<T, I, V>& row) {
    py::dict values;
    for (uint32_t i = 0; i < row.count; ++i) {
      V value = 0;
      const int32_t result = (o->*row.get)(static_cast<I>(row.items[i].index), &value);
      // The entries and their names come from the row's table, so the dict has the same keys for
      // every object. A failed read shows as None.
      values[row.items[i].name] = Value(result, value);
    }
    Put(row.key, values);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Embedded<T, C>& row) {
    C* object = (o->*row.get)();
    if (!object) return Put(row.key, py::none());
    if (objects_) return Put(row.key, Wrap(module_, object));
    py::dict described = Document(object);
    // The key is looked for first because deleting an absent one would leave a Python error set
    // behind this call.
    if (described.contains("kind")) PyDict_DelItemString(described.ptr(), "kind");
    if (described.contains("name")) PyDict_DelItemString(described.ptr(), "name");
    Put(row.key, described);
  }
  template <class T, class B>
  void operator()(T* o, const hostkit::ValuePairs<T, B>& row) {
    int16_t count = 0;
    py::list pairs;
    // The count is signed. It must be above zero before it sizes the vectors, since a negative one
    // would turn into a huge size. A failure here or in the read gives an empty list, not None.
    if ((o->*row.count)(&count) == A2L_OK && count > 0) {
      std::vector<double> in(count);
      std::vector<B> out(count, B{});
      if ((o->*row.get)(in.data(), out.data()) == A2L_OK) {
        for (int16_t i = 0; i < count; ++i) {
          py::dict pair;
          pair[row.names[0]] = in[i];
          // The overload follows the type of the output column: a double becomes a float, a C
          // string becomes text.
          pair[row.names[1]] = ValueOrText(out[i]);
          pairs.append(pair);
        }
      }
    }
    Put(row.key, pairs);
  }
  template <class T>
  void operator()(T* o, const hostkit::ValueTriples<T>& row) {
    int16_t count = 0;
    py::list triples;
    if ((o->*row.count)(&count) == A2L_OK && count > 0) {
      std::vector<double> lower(count), upper(count);
      std::vector<const char*> texts(count, nullptr);
      // The call fills several parallel arrays. The two that are not needed here are passed as
      // null.
      if ((o->*row.get)(lower.data(), upper.data(), nullptr, nullptr, texts.data()) == A2L_OK) {
        for (int16_t i = 0; i < count; ++i) {
          py::dict triple;
          triple["lower"] = lower[i];
          triple["upper"] = upper[i];
          triple["text"] = Text(texts[i]);
          triples.append(triple);
        }
      }
    }
    Put(row.key, triples);
  }
  template <class T, class... G>
  void operator()(T* o, const hostkit::Members<T, G...>& row) {
    py::list names;
    const uint32_t n = (o->*row.count)();
    // The count is unsigned but the accessors take a signed index, so the loop stops before the
    // conversion could go negative.
    for (uint32_t i = 0; i < n && i <= INT32_MAX; ++i) {
      const int32_t index = static_cast<int32_t>(i);
      if (!objects_) {
        names.append(Text((o->*row.name)(index)));
        continue;
      }
      // The member itself, by the first accessor that opens it; its name as
      // written when none does (an object of another kind, or none).
      py::object member = py::none();
      // The getters are tried in order. Once one has produced an object, the test on member keeps
      // the remaining ones from being called, so no further reference is taken.
      std::apply([&](const auto&... get) { ((member.is_none() ? (void)(member = Wrap(module_, (o->*get)(index))) : (void)0), ...); },
                 row.getters);
      names.append(member.is_none() ? Text((o->*row.name)(index)) : member);
    }
    Put(row.key, names);
  }
  template <class T>
  void operator()(T* o, const hostkit::Offsets<T>& row) {
    int32_t offsets[5] = {0, 0, 0, 0, 0};
    if ((o->*row.get)(offsets) != A2L_OK) return Put(row.key, py::none());
    py::list list;
    for (int32_t offset : offsets) list.append(offset);
    Put(row.key, list);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Parts<T, C>& row) {
    py::list list;
    for (uint32_t i = 0; i < (o->*row.count)(); ++i)
      if (C* item = (o->*row.get)(i)) list.append(objects_ ? Wrap(module_, item) : Part(item));
    Put(row.key, list);
  }
  template <class T, class R>
  void operator()(T* o, const hostkit::Alone<T, R>& row) {
    if (!part_) (*this)(o, row.row);
  }
  template <class T, class E, class C>
  void operator()(T* o, const hostkit::ByName<T, E, C>& row) {
    py::list list;
    std::shared_ptr<E> names = Shared((o->*row.names)(row.kind));
    const char* name = nullptr;
    // The names are copied and the enumeration is finished before any object is fetched, so the
    // lookups do not depend on how long the enumerator's pointers stay valid. A null enumerator
    // gives an empty list.
    std::vector<std::string> all;
    while (names && names->Next(&name) == 1 && name) all.emplace_back(name);
    for (const std::string& each : all)
      if (C* item = (o->*row.get)(each.c_str())) list.append(objects_ ? Wrap(module_, item) : Part(item));
    Put(row.key, list);
  }
  // Visited but not written. RowKeys has a matching empty case for this shape and the next one;
  // the two must agree, or a property would be made for a key that no visit fills.
  template <class T, class E, class C>
  void operator()(T*, const hostkit::NameEnumerators<T, E, C>&) {}
  template <class T>
  void operator()(T*, const hostkit::Fixed<T>&) {}

  // The whole document of an object (which keeps its reference).
  template <class C>
  py::dict Document(C* object, IfcA2LNode* block = nullptr, bool written = false) {
    py::dict out;
    // A fresh visitor with its own dict. It has objects off and is not a part, so whatever is
    // nested in a document is described in full as a document too.
    Rows rows(module_, block, written, nullptr, false, out);
    hostkit::Walk(object, rows);
    return out;
  }

  bool part_ = false;  // described as a part of another object

 private:
  // A key written twice keeps the later value.
  void Put(const char* key, py::object value) { out_[key] = std::move(value); }

  py::object Text(const char* text) const { return Str(module_.get(), text); }

  template <class V>
  static py::object Value(int32_t result, V value) {
    return result == A2L_OK ? py::cast(value) : py::object(py::none());
  }
  py::object TextField(uint32_t mask, uint32_t bit, const char* text) const {
    // The row holds a bit number, not a mask: bit 3 tests 0x8. A clear bit gives None whatever the
    // pointer contains.
    return (mask & (1u << bit)) ? Text(text) : py::object(py::none());
  }
  py::object ValueOrText(double value) const { return py::float_(value); }
  py::object ValueOrText(const char* text) const { return Text(text); }

  template <class E>
  py::object Enumerated(int32_t value, const char* keyword) const {
    // Decided at compile time: an enumeration with a negative index has no Python class and goes
    // straight to the keyword.
    if constexpr (kEnumIndex<E> >= 0) {
      if (objects_) {
        py::object type = EnumClass(kEnumIndex<E>);
        // Calling an IntEnum class with a number it lacks raises an error. It is caught here so
        // that one unknown value does not make the whole object unreadable.
        try {
          return type(value);
        } catch (const py::error_already_set&) {
          // A value the type does not know: its keyword.
        }
      }
    }
    return Text(keyword);
  }

  // A library object handed out with a reference (taken over here): as an
  // object, or described by its own catalogue.
  template <class C>
  py::object Described(C* object, IfcA2LNode* block = nullptr, bool written = false) {
    // Exactly one side takes the reference: the wrapper here, or the shared pointer below, which
    // holds the object until its dict is complete.
    if (objects_) return Wrap(module_, object, block, written);
    std::shared_ptr<C> owned = Shared(object);
    return Document(object, block, written);
  }
  // Described as a part of another object: without its kind and the rows
  // written only alone.
  template <class C>
  py::object Part(C* object) {
    std::shared_ptr<C> owned = Shared(object);
    py::dict out;
    Rows rows(module_, nullptr, false, nullptr, false, out);
    // Set after construction because it is not a constructor argument, and before the walk because
    // the rows read it. It does not pass to objects that are nested through Described.
    rows.part_ = true;
    hostkit::Walk(object, rows);
    return out;
  }
  // An object referred to: itself, or its name; the name as written with
  // "(not found)" when the accessor found nothing (None as an object).
  template <class C>
  py::object Named(C* object, const char* written = nullptr) {
    // Owns the reference for the length of this method, so each return below releases it. This is
    // why the wrapped case asks Keep for another one.
    std::shared_ptr<C> owned = Shared(object);
    if (objects_) {
      // Types without a catalogue cannot be wrapped, so the call must not even be compiled for
      // them. In the object form they appear as their name.
      if constexpr (hostkit::kCatalogued<C>) {
        if (owned) return Wrap(module_, Keep(owned), nullptr, false);
      }
      if (owned) return Text(owned->GetName());
      return py::none();
    }
    if (owned) return Text(owned->GetName());
    if (written) return py::str(Text(written).cast<std::string>() + " (not found)");
    return py::none();
  }
  // A new reference on an object already held.
  template <class C>
  static C* Keep(const std::shared_ptr<C>& object) {
    // The caller of Keep must pass the pointer on to something that takes over a reference,
    // otherwise this count is never given back.
    object->AddRef();
    return object.get();
  }

  const char* WrittenText(const hostkit::WrittenAt& at) const {
    if (!block_) return nullptr;
    // A row points either to a keyword's value or to a numbered item of the block; a keyword, if
    // set, wins.
    if (at.keyword) {
      IfcA2LNode* value = block_->GetKeywordItem(at.keyword, 0, 1);
      return value ? value->GetText() : nullptr;
    }
    IfcA2LNode* item = block_->GetItem(at.item);
    const char* text = item ? item->GetText() : nullptr;
    // A row may name a text that stands for no reference. That text reads as null here, so it is
    // not reported as a name that was not found.
    return text && at.none && std::strcmp(text, at.none) == 0 ? nullptr : text;
  }
  IfcA2LNode* VariantBlock(const char* objectName) const {
    // Searches from the module's node, since the variant data is not inside the object's own
    // block. Null at any step gives null, which the block users accept.
    IfcA2LNode* coding = module_->node ? module_->node->FindBlock("VARIANT_CODING", 0) : nullptr;
    return coding && objectName ? coding->FindNamedBlock("VAR_CHARACTERISTIC", objectName) : nullptr;
  }

  // One entry per criterion, used by two rows: the list of criteria takes the dict, the
  // combinations take name, raw and values. raw and values are parallel, as the same index selects
  // in one and labels in the other.
  struct Criterion {
    std::string name;
    std::vector<double> raw;
    std::vector<std::string> values;
    py::dict dict;
  };
  template <class T, class B, class M, class V, class... C>
  std::vector<Criterion> CriteriaOf(T* o, const hostkit::Criteria<T, B, M, V, C...>& row) {
    std::vector<Criterion> criteria;
    const uint32_t count = (o->*row.count)();
    for (uint32_t i = 0; i < count; ++i) {
      Criterion criterion;
      IfcA2LNode* item = block_ ? block_->GetItem(i + row.offset) : nullptr;
      const char* name = item ? item->GetText() : nullptr;
      // Without a written name the criterion gets one from its index, such as "criterion 2", so
      // that it can still serve as a key in a combination.
      criterion.name = name ? name : "criterion " + std::to_string(i);
      criterion.dict["criterion"] = Text(criterion.name.c_str());
      std::shared_ptr<B> object = Shared((o->*row.get)(i));
      std::shared_ptr<M> conversion;
      // The kinds are tried in order and the fold stops at the first one that matches. If none
      // does, the conversion stays null and is handed on as such.
      if (object)
        std::apply([&](const auto&... kind) { (CriterionAs(object.get(), kind, criterion.dict, conversion) || ...); },
                   row.kinds);
      hostkit::CriterionValues(conversion.get(), row.values, criterion.raw, criterion.values);
      py::list values;
      for (const std::string& value : criterion.values) values.append(Text(value.c_str()));
      criterion.dict["values"] = values;
      criteria.push_back(std::move(criterion));
    }
    return criteria;
  }
  template <class B, class C, class M>
  bool CriterionAs(B* object, const hostkit::Criterion<C, M>& kind, py::dict& dict, std::shared_ptr<M>& conversion) {
    const char* name = object->GetInterfaceName();
    // The cast below is unchecked, so the interface name must match first. The typed pointer
    // borrows the caller's reference and must not be released.
    if (!name || std::strcmp(name, hostkit::Catalogue<C>::kInterface) != 0) return false;
    C* typed = static_cast<C*>(object);
    dict[kind.key] = Text((typed->*kind.name)());
    conversion = Shared((typed->*kind.conversion)());
    return true;
  }

  template <class T, class S, class... F>
  void LetterRow(py::dict& axis, T* o, char letter, const hostkit::LetterRecord<T, S, F...>& row) {
    S record{};
    (o->*row.get)(letter, &record);
    // Leaving the key out, instead of writing None, is what lets an axis dict stay empty and be
    // dropped by the caller.
    if (!record.ValidMask) return;
    py::dict fields;
    Fields(fields, record, row.fields);
    axis[row.key] = fields;
  }
  template <class T, class S, class V>
  void LetterRow(py::dict& axis, T* o, char letter, const hostkit::LetterValue<T, S, V>& row) {
    S record{};
    if ((o->*row.get)(letter, &record) == A2L_OK) axis[row.key] = py::cast(record.*row.member);
  }
  template <class S, class... F>
  void Fields(py::dict& into, const S& record, const std::tuple<F...>& fields) const {
    // Writes every field of the row in order, absent ones as None, so the keys of a record do not
    // depend on what was read.
    std::apply([&](const auto&... field) { (FieldOf(into, record, field), ...); }, fields);
  }
  template <class S, class V>
  void FieldOf(py::dict& into, const S& record, const hostkit::RecordNumber<S, V>& field) const {
    into[field.key] = (record.ValidMask & (1u << field.bit)) ? py::cast(record.*field.member) : py::object(py::none());
  }
  template <class S>
  void FieldOf(py::dict& into, const S& record, const hostkit::RecordText<S>& field) const {
    into[field.key] = TextField(record.ValidMask, field.bit, record.*field.member);
  }
  template <class S, class V>
  void FieldOf(py::dict& into, const S& record, const hostkit::RecordValue<S, V>& field) const {
    // This kind of field has no mask bit, so its value is written even if the read failed and left
    // it zero.
    into[field.key] = py::cast(record.*field.member);
  }
  template <class S, class V>
  void FieldOf(py::dict& into, const S& record, const hostkit::RecordFlag<S, V>& field) const {
    into[field.key] = py::bool_(record.*field.member != 0);
  }

  const ModulePtr& module_;
  // Borrowed, and null when the object is visited without its source text. Each use tests for
  // that.
  IfcA2LNode* block_;
  bool written_;
  const char* given_;
  bool objects_;
  py::dict& out_;
};

// --- the keys of each shape ------------------------------------------------

template <class R>
struct RowKeys {
  // The usual case is one key per row. A row shape that writes under other keys, or none, needs a
  // specialisation below that mirrors its visitor overload.
  static void Add(const R& row, std::vector<const char*>& keys) { keys.push_back(row.key); }
};
template <class T, class S, class... F>
struct RowKeys<hostkit::Record<T, S, F...>> {
  static void Add(const hostkit::Record<T, S, F...>& row, std::vector<const char*>& keys) {
    // A flat record has no key of its own: its fields are keys of the enclosing dict, so they are
    // listed one by one.
    if (row.nest != hostkit::Nest::kFlat) return keys.push_back(row.key);
    std::apply([&](const auto&... field) { (keys.push_back(field.key), ...); }, row.fields);
  }
};
template <class T, class V>
struct RowKeys<hostkit::NumberPair<T, V>> {
  static void Add(const hostkit::NumberPair<T, V>& row, std::vector<const char*>& keys) {
    keys.push_back(row.keys[0]);
    keys.push_back(row.keys[1]);
  }
};
template <class T>
struct RowKeys<hostkit::GivenName<T>> {
  static void Add(const hostkit::GivenName<T>& row, std::vector<const char*>& keys) {
    // Which of the two is written depends on the object, and no object is at hand here, so both
    // are listed.
    keys.push_back(row.key);
    keys.push_back(row.elementKey);
  }
};
template <class T, class R>
struct RowKeys<hostkit::When<T, R>> {
  // The condition cannot be tested without an object, so the inner keys are listed even though a
  // visit may leave them out. The call relies on Keys being declared at the top of the header.
  static void Add(const hostkit::When<T, R>& row, std::vector<const char*>& keys) { Keys(row.row, keys); }
};
template <class T, class R>
struct RowKeys<hostkit::Alone<T, R>> {
  static void Add(const hostkit::Alone<T, R>& row, std::vector<const char*>& keys) { Keys(row.row, keys); }
};
template <class T, class E, class C>
struct RowKeys<hostkit::NameEnumerators<T, E, C>> {
  static void Add(const hostkit::NameEnumerators<T, E, C>&, std::vector<const char*>&) {}
};
template <class T>
struct RowKeys<hostkit::Fixed<T>> {
  static void Add(const hostkit::Fixed<T>&, std::vector<const char*>&) {}
};

template <class R>
void Keys(const R& row, std::vector<const char*>& keys) {
  // Goes through a class because a function template cannot be partially specialised for each row
  // shape.
  RowKeys<R>::Add(row, keys);
}

}  // namespace varnel_python

#endif
