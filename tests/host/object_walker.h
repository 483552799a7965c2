// The object walker of the host tests and the fuzz targets: reaches every
// object of a loaded database through the public interface and calls every
// accessor on it, recording what it finds wrong (the checks themselves are in
// walker_checks.h). Only this small front is included by the tests; the walk,
// which instantiates a check for every row of the accessor catalogue, is
// compiled once, in object_walker.cpp.
#pragma once

#include <varnel/varnel.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace walk {

struct Limits {
  uint32_t maxObjects = 20000;     // objects created in one walk
  uint32_t maxNamesPerKind = 200;  // names of one kind whose objects are opened
  uint32_t maxDepth = 5;           // module = 0, its objects 1, their children 2, ...
  uint32_t maxNodes = 20000;       // syntax-tree nodes visited through IfcA2LNode
  uint32_t maxInstances = 6;       // transport-layer instance names tried
  // Every name a module's enumerator lists opens with the getter of its kind
  // (off where allocations may fail or the input is hostile).
  bool listedNamesOpen = false;
  // Lists are read whole (to one past their count), not to the bound of
  // their catalogue row, and the module parameters under every transport-layer
  // instance.
  bool exhaustive = false;
};

class WalkerChecks;

class Walker {
 public:
  // keep: objects are not released but collected (Kept()), for a caller that
  // releases them in an order of its own; the walker still releases the
  // extra reference of its AddRef check.
  explicit Walker(Limits limits = Limits(), bool keep = false);
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Every module of the database (and the tree), then every object.
  void WalkDatabase(IfcA2L_Database* db);
  void WalkModule(IfcA2L_ECU* ecu);
  // The syntax tree, depth first, through the node interface.
  void WalkTree(IfcA2LNode* root);
  // Calls the accessors of one object the walker handed out (in keep mode).
  void Poke(IfcA2L_Base* obj);
  // Transport-layer instance names to try besides the ones the module lists.
  void AlsoTryInstances(std::vector<std::string> names);

  const std::vector<std::string>& problems() const;
  // Objects gathered in keep mode, in the order they were created.
  std::vector<IfcA2L_Base*>& Kept();
  // Interface names of the objects created, each once.
  const std::vector<std::string>& KindsSeen() const;
  // How many objects of an interface were created.
  uint64_t Created(const std::string& interfaceName) const;

 private:
  std::unique_ptr<WalkerChecks> checks_;
};

}  // namespace walk
