// The kernel paths: which instruction sets the fast kernels (the distances,
// the window-pair walk, the dense product of the indirect links) use. Every
// path gives the same bits; a wider one is only sooner.
//   scalar    what every processor of the architecture runs: the distances
//             one pair at a time, the walk and the product in the 128-bit
//             vectors of the base instruction set;
//   avx2      the distances eight or sixteen names side by side, the walk and
//             the product in 256-bit vectors (AVX2);
//   avx2-fma  the same, with the product's tile in fused multiply-adds (AVX2
//             and FMA; exact, since every product and sum it forms is an
//             integer below 2^53).
// NAMELINKS_KERNELS=auto (the default: the widest path the processor runs)
// or the name of a path forces one, for the tests and for comparisons.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nl {

enum class KernelPath { scalar, avx2, avx2_fma };

// Every path, narrowest first.
inline constexpr KernelPath kKernelPaths[] = {KernelPath::scalar, KernelPath::avx2,
                                              KernelPath::avx2_fma};

// "scalar", "avx2", "avx2-fma".
const char* kernel_path_name(KernelPath path);

// Whether this processor executes the path's instructions.
bool kernel_path_runs(KernelPath path);

// The paths this processor executes, narrowest first (scalar always).
std::vector<KernelPath> runnable_kernel_paths();

// "a, b, c": the names of the paths.
std::string kernel_path_names(const std::vector<KernelPath>& paths);

// The widest path this processor executes, and the widest it executes that
// is not wider than `path` (what a kernel asked for `path` takes).
KernelPath widest_kernel_path();
KernelPath runnable_up_to(KernelPath path);

// What NAMELINKS_KERNELS asks for (`value` nullptr when it is not set).
struct KernelSetting {
  KernelPath path = KernelPath::scalar;
  std::string error;    // not empty: the value is refused (in English)
  bool unknown = false;  // refused as no path's name (otherwise as a path this processor lacks)
};
KernelSetting kernel_setting(const char* value);
// The same for a processor that runs the paths `runs` says it runs (scalar
// always), for the tests.
KernelSetting kernel_setting(const char* value, bool (*runs)(KernelPath));

// The path the kernels take when their caller names none: the one given to
// set_kernel_path, otherwise NAMELINKS_KERNELS (main refuses a bad value
// before anything runs; elsewhere one is taken as auto), otherwise the widest.
KernelPath kernel_path();
// std::nullopt goes back to NAMELINKS_KERNELS.
void set_kernel_path(std::optional<KernelPath> path);

}  // namespace nl
