/*
 * Passes every call on to the one WalkerChecks object made in the constructor, so all calls on a
 * Walker work through the same checks.
 */
#include "object_walker.h"

#include "walker_checks.h"

namespace walk {

Walker::Walker(Limits limits, bool keep) : checks_(std::make_unique<WalkerChecks>(limits, keep)) {}
// Defaulted here rather than in the header, since unique_ptr can delete WalkerChecks only where
// that type is complete.
Walker::~Walker() = default;
void Walker::WalkDatabase(IfcA2L_Database* db) { checks_->WalkDatabase(db); }
void Walker::WalkModule(IfcA2L_ECU* ecu) { checks_->WalkModule(ecu); }
void Walker::WalkTree(IfcA2LNode* root) { checks_->WalkTree(root); }
void Walker::Poke(IfcA2L_Base* obj) { checks_->Poke(obj); }
void Walker::AlsoTryInstances(std::vector<std::string> names) { checks_->AlsoTryInstances(std::move(names)); }
const std::vector<std::string>& Walker::problems() const { return checks_->problems(); }
std::vector<IfcA2L_Base*>& Walker::Kept() { return checks_->Kept(); }
const std::vector<std::string>& Walker::KindsSeen() const { return checks_->KindsSeen(); }
uint64_t Walker::Created(const std::string& interfaceName) const { return checks_->Created(interfaceName); }

}  // namespace walk
