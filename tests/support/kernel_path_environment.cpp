// Under a forced kernel path (NAMELINKS_KERNELS, which CTest sets for the
// runs registered once per path): where this processor cannot execute the
// path, every test of the run is skipped and says why; a value that names
// no path fails the run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "parallel/kernel_paths.hpp"

namespace nl::test {
namespace {

class KernelPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const KernelSetting k = kernel_setting(std::getenv("NAMELINKS_KERNELS"));
    if (k.error.empty()) return;
    if (k.unknown) FAIL() << k.error;
    GTEST_SKIP() << k.error;
  }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new KernelPathEnvironment);

}  // namespace
}  // namespace nl::test
