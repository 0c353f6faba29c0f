/*
 * Checks how the value of NAMELINKS_KERNELS becomes a kernel path or a refusal. kernel_setting is
 * called in-process, first against the real processor and then with a planted predicate that
 * stands in for one, so refusal texts can be compared whole. Expectations on the real processor
 * come from kernel_path_runs, which lets them hold on machines of different width. The last two
 * tests start the program itself and look at its exit status and error output.
 */
#include "parallel/kernel_paths.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/terminal.hpp"
#include "parallel/lanes.hpp"
#include "support/harness.hpp"

namespace nl {
namespace {

TEST(KernelSetting, AutoOrAPathNameThisProcessorRuns) {
  const KernelPath widest = widest_kernel_path();
  EXPECT_EQ(kernel_setting(nullptr).path, widest);
  EXPECT_EQ(kernel_setting("auto").path, widest);
  EXPECT_EQ(kernel_setting("scalar").path, KernelPath::scalar);
  EXPECT_TRUE(kernel_setting("scalar").error.empty());
  for (const KernelPath p : kKernelPaths) {
    const KernelSetting s = kernel_setting(kernel_path_name(p));
    SCOPED_TRACE(kernel_path_name(p));
    // A known name is refused exactly when the processor lacks the path, and unknown stays false
    // then; that flag separates a misspelt name from a path that cannot run here.
    EXPECT_EQ(s.error.empty(), kernel_path_runs(p)) << s.error;
    EXPECT_FALSE(s.unknown);
    if (s.error.empty()) {
      EXPECT_EQ(s.path, p);
    } else {
      EXPECT_NE(s.error.find("this processor cannot run"), std::string::npos);
    }
  }
  // Names match exactly, with no trimming or change of case. An empty value is refused too, unlike
  // an unset one (nullptr), which means auto.
  for (const char* refused : {"", "AVX2", "avx512", "fma", " scalar", "scalar "}) {
    SCOPED_TRACE(refused);
    const KernelSetting s = kernel_setting(refused);
    EXPECT_TRUE(s.unknown);
    EXPECT_NE(s.error.find("is none of auto, scalar, avx2, avx2-fma"), std::string::npos) << s.error;
  }
}

// A processor with AVX2 but without FMA, and one with neither: a path it
// lacks is refused by name with the paths it runs, auto is its widest.
TEST(KernelSetting, APathTheProcessorLacksIsRefusedWithThePathsItRuns) {
  const auto avx2_only = [](KernelPath p) { return p == KernelPath::avx2; };
  // The predicate denies even scalar, yet scalar is still chosen and listed as runnable: it is the
  // fallback that does not depend on the predicate.
  const auto base_only = [](KernelPath) { return false; };
  EXPECT_EQ(kernel_setting("auto", avx2_only).path, KernelPath::avx2);
  EXPECT_EQ(kernel_setting(nullptr, base_only).path, KernelPath::scalar);
  EXPECT_EQ(kernel_setting("avx2", avx2_only).path, KernelPath::avx2);
  const KernelSetting fma = kernel_setting("avx2-fma", avx2_only);
  EXPECT_FALSE(fma.unknown);
  EXPECT_EQ(fma.error,
            "NAMELINKS_KERNELS=avx2-fma: this processor cannot run the avx2-fma kernels (it runs "
            "scalar, avx2)");
  EXPECT_EQ(kernel_setting("avx2", base_only).error,
            "NAMELINKS_KERNELS=avx2: this processor cannot run the avx2 kernels (it runs scalar)");
  EXPECT_TRUE(kernel_setting("scalar", base_only).error.empty());
}

TEST(KernelSetting, ThePathsFollowTheProcessor) {
  EXPECT_TRUE(kernel_path_runs(KernelPath::scalar));
  EXPECT_EQ(kernel_path_runs(KernelPath::avx2), lanes::has_avx2());
  EXPECT_EQ(kernel_path_runs(KernelPath::avx2_fma), lanes::has_fma());
  // A kernel asked for a path the processor lacks takes the widest narrower one.
  for (const KernelPath p : kKernelPaths) {
    const KernelPath taken = runnable_up_to(p);
    EXPECT_TRUE(kernel_path_runs(taken));
    // The comparison needs the enumerators ordered from narrowest to widest. With AVX2 but no FMA,
    // a request for avx2_fma may give avx2 or scalar here, never a wider path.
    EXPECT_LE(static_cast<int>(taken), static_cast<int>(p));
    if (kernel_path_runs(p)) {
      EXPECT_EQ(taken, p);
    }
  }
}

TEST(KernelSetting, ARefusedValueEndsTheRunBeforeAnythingRuns) {
  const test::RunResult r =
      test::run_namelinks(test::standard_alphabets(), "0\n", "", "NAMELINKS_KERNELS=sse9");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(utf8_to_cp866("NAMELINKS_KERNELS может быть одним из: auto, scalar, avx2, "
                                     "avx2-fma, а не \"sse9\"")),
            std::string::npos)
      << r.err;
  // The harness removes its own stream files before listing the folder, so an equal count means
  // the run added no file to its inputs.
  EXPECT_EQ(r.files.size(), test::standard_alphabets().size());
}

TEST(KernelSetting, APathThisProcessorLacksIsRefusedByName) {
  // Scalar runs everywhere, so it can mark "nothing lacking"; otherwise the last path in
  // kKernelPaths that cannot run is kept.
  KernelPath lacking = KernelPath::scalar;
  for (const KernelPath p : kKernelPaths) {
    if (!kernel_path_runs(p)) lacking = p;
  }
  if (lacking == KernelPath::scalar) GTEST_SKIP() << "this processor runs every kernel path";
  const std::string name = kernel_path_name(lacking);
  const test::RunResult r =
      test::run_namelinks(test::standard_alphabets(), "0\n", "", "NAMELINKS_KERNELS=" + name);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(utf8_to_cp866("этот процессор не выполняет ядра " + name +
                                     " (NAMELINKS_KERNELS)")),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace nl
