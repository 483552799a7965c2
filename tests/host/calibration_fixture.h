// The calibration-object tests use the shared module fixture.
#pragma once

#include <cstring>
#include <deque>

#include "module_fixture.h"

namespace calib_test {
using module_test::ModuleText;
using module_test::Ref;
using module_test::Str;
using Module = module_test::LoadedModule;

// The fixture of the tests over one module body: the module, loaded before
// each test.
class ModuleTest : public ::testing::Test {
 protected:
  explicit ModuleTest(const char* body) : m_(body) {}
  void SetUp() override { ASSERT_TRUE(m_.get()) << "load " << m_.load(); }

  Module m_;
};

// The objects of one interface a test opened, held until it ends (before the
// module is released).
template <class T>
class Held {
 public:
  T* Hold(T* object) {
    objects_.emplace_back(object);
    return objects_.back().get();
  }

 private:
  std::deque<Ref<T>> objects_;
};
}  // namespace calib_test
