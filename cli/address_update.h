// What a build's ELF file changes in a module: the edits of the text that
// bring its objects' addresses (and, in full, what the debug information
// knows of their types) up to date, and the objects that were not found.
//
// The objects are the module's MEASUREMENT, CHARACTERISTIC, AXIS_PTS, BLOB
// and INSTANCE blocks; each is looked up by its SYMBOL_LINK when it has one
// (the link's offset added), else by its name, members and elements
// included. Values are read from the library's tree and placed in the text
// with the locator's notes of the module's blocks, so an edit replaces the
// bytes of one token and nothing else; a new value is written the way the
// old one was. Nothing is written here.
#ifndef VARNEL_CLI_ADDRESS_UPDATE_H
#define VARNEL_CLI_ADDRESS_UPDATE_H

#include <cstdint>
#include <string>
#include <vector>

#include <varnel/varnel.h>

#include "elf_variables.h"
#include "input.h"
#include "locator.h"
#include "text_edits.h"

namespace varnel_cli {

struct AddressUpdateSettings {
  // Data types, array dimensions, bit masks and blob sizes too, and the
  // limits a new type cannot hold reported.
  bool full = false;
  // Objects not found are removed, with their names in group and function
  // lists, instead of being left as they are.
  bool removeMissing = false;
};

struct AddressUpdate {
  std::vector<TextEdit> edits;
  uint64_t updated = 0;    // objects with a changed value
  uint64_t unchanged = 0;  // found, every value already right
  uint64_t skipped = 0;    // virtual measurements: no memory of their own
  struct Missing {
    std::string name;
    std::string reason;  // the lookup's answer
    SourceLocation at;   // the line of the object's name
  };
  std::vector<Missing> notFound;
  // Of those, names of members or elements an ELF without DWARF cannot place.
  uint64_t needDebugInfo = 0;
  // "FILE:LINE: NAME: ..." for what was seen and not changed: limits a new
  // type cannot hold, a record layout of another type, a variable that is
  // several or no array.
  std::vector<std::string> notes;
  std::string error;  // why nothing can be planned ("" when the edits stand)
};

// blocks: the locator's notes of the module's blocks, taken from input and
// agreeing with the module's blocks in the tree.
AddressUpdate PlanAddressUpdate(const Input& input, SourceLocator& notes,
                                const std::vector<SourceLocator::ModuleBlock>& blocks, IfcA2LNode* module,
                                const ElfVariables& elf, const AddressUpdateSettings& settings);

}  // namespace varnel_cli

#endif
