// The calibration-object tests use the shared module fixture.
#pragma once

#include <cstring>

#include "module_fixture.h"

namespace calib_test {
using module_test::ModuleText;
using module_test::Ref;
using module_test::Str;
using Module = module_test::LoadedModule;
}  // namespace calib_test
