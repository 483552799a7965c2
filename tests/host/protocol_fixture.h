// The protocol-object tests use the shared module fixture.
#pragma once

#include "module_fixture.h"

namespace protocol_test {
using module_test::LoadedModule;
using module_test::MissingReaderConfig;
using module_test::ModuleText;
using module_test::Ref;
}  // namespace protocol_test
