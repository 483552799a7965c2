// What the Python objects hold: the database, a module of it, and an object
// of a module with a reference of its own. Every object holds its module and
// every module its database, so whatever Python drops first, nothing is
// released while something still reads it.
#ifndef VARNEL_PYTHON_HANDLES_H
#define VARNEL_PYTHON_HANDLES_H

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <hostkit/block_index.h>
#include <pybind11/pybind11.h>
#include <varnel/varnel.h>

namespace varnel_python {

namespace py = pybind11;

// A library object with a reference of its own, released with the last copy.
template <class T>
std::shared_ptr<T> Shared(T* object) {
  return std::shared_ptr<T>(object, [](T* o) {
    if (o) o->Release();
  });
}

struct Database {
  std::shared_ptr<IfcA2L_Database> db;
  std::string text;  // the A2L text of a load from memory, which the tree reads
  std::string path;  // of a load from a file
  // Texts of the file that are not UTF-8 are read in this encoding; "" until
  // one is met, when it is guessed from the file (DetectEncoding).
  std::string encoding;
};

// The encoding of the file's bytes that are not UTF-8, as Python's codecs
// name it: guessed from its lines with such bytes (latin-1 when the guess is
// nothing Python knows).
std::string DetectEncoding(const Database& database);

struct Module {
  std::shared_ptr<Database> database;  // declared first: released last
  std::shared_ptr<IfcA2L_ECU> ecu;
  IfcA2LNode* node = nullptr;  // the MODULE block
  std::string name;
  // The module's blocks by keyword and name; used with the GIL held.
  hostkit::BlockIndex blocks;

  IfcA2LNode* Block(const char* keyword, const char* blockName) { return blocks.Find(node, keyword, blockName); }
};
using ModulePtr = std::shared_ptr<Module>;

// An object of a module, as Python sees it: T is an interface of the
// catalogue. block: its block, for what the catalogue reads as written
// (null when the object is described without it); written: the module may
// be asked for names the block writes; given: the name it was opened by
// when that is not its own (an element of an array measurement).
template <class T>
struct Object {
  ModulePtr module;  // declared first: released after the object
  std::shared_ptr<T> object;
  IfcA2LNode* block = nullptr;
  bool written = false;
  std::string given;
  // The kind and name a view lists it by, when its description does not say
  // them itself (sources, rasters, transport layers).
  std::string listedKind, listedName;
};

// A text of the library as a Python string: UTF-8 when it is, else in the
// database's encoding (latin-1 without one); None for null.
inline py::object Str(const Database* database, const char* text) {
  if (!text) return py::none();
  const Py_ssize_t size = static_cast<Py_ssize_t>(std::char_traits<char>::length(text));
  PyObject* decoded = PyUnicode_DecodeUTF8(text, size, "strict");
  if (!decoded) {
    PyErr_Clear();
    std::string encoding = database ? database->encoding : "latin-1";
    if (encoding.empty()) encoding = const_cast<Database*>(database)->encoding = DetectEncoding(*database);
    decoded = PyUnicode_Decode(text, size, encoding.c_str(), "replace");
    if (!decoded) throw py::error_already_set();
  }
  return py::reinterpret_steal<py::object>(decoded);
}
inline py::object Str(const Module* module, const char* text) {
  return Str(module ? module->database.get() : nullptr, text);
}

}  // namespace varnel_python

#endif
