/*
 * Picks the kernel path by running kKernelPaths, narrowest first, through the processor checks of
 * lanes.hpp. A path stored in `forced` wins on every call of kernel_path; without one the
 * environment decides, read once and then kept. A refused setting comes back as text in
 * KernelSetting::error, never as an exception thrown here on purpose.
 */
#include "parallel/kernel_paths.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "parallel/lanes.hpp"

namespace nl {

namespace {
// -1: none set; otherwise the KernelPath set_kernel_path gave.
std::atomic<int> forced{-1};
}  // namespace

std::string kernel_path_names(const std::vector<KernelPath>& paths) {
  std::string out;
  for (const KernelPath p : paths) out += (out.empty() ? "" : ", ") + std::string(kernel_path_name(p));
  return out;
}

const char* kernel_path_name(KernelPath path) {
  switch (path) {
    case KernelPath::scalar:
      return "scalar";
    case KernelPath::avx2:
      return "avx2";
    case KernelPath::avx2_fma:
      return "avx2-fma";
  }
  return "scalar";
}

bool kernel_path_runs(KernelPath path) {
  switch (path) {
    case KernelPath::scalar:
      return true;
    case KernelPath::avx2:
      return lanes::has_avx2();
    case KernelPath::avx2_fma:
      return lanes::has_fma();
  }
  return false;
}

std::vector<KernelPath> runnable_kernel_paths() {
  std::vector<KernelPath> paths;
  for (const KernelPath p : kKernelPaths) {
    if (kernel_path_runs(p)) paths.push_back(p);
  }
  return paths;
}

// back() needs a non-empty list, which holds because kernel_path_runs accepts scalar
// unconditionally.
KernelPath widest_kernel_path() { return runnable_kernel_paths().back(); }

KernelPath runnable_up_to(KernelPath path) {
  KernelPath best = KernelPath::scalar;
  for (const KernelPath p : kKernelPaths) {
    // Compares enumerator values, so KernelPath must stay declared from narrowest to widest. Asked
    // for avx2_fma where only AVX2 runs, scalar and avx2 pass, avx2_fma fails, and avx2 is the
    // result.
    if (static_cast<int>(p) <= static_cast<int>(path) && kernel_path_runs(p)) best = p;
  }
  return best;
}

KernelSetting kernel_setting(const char* value) { return kernel_setting(value, kernel_path_runs); }

KernelSetting kernel_setting(const char* value, bool (*runs)(KernelPath)) {
  std::vector<KernelPath> runnable;
  for (const KernelPath p : kKernelPaths) {
    // Scalar goes in without asking `runs`, so back() below is valid even if `runs` refuses
    // everything.
    if (p == KernelPath::scalar || runs(p)) runnable.push_back(p);
  }
  KernelSetting s;
  s.path = runnable.back();
  if (value == nullptr || std::strcmp(value, "auto") == 0) return s;
  for (const KernelPath p : kKernelPaths) {
    if (std::strcmp(value, kernel_path_name(p)) != 0) continue;
    // On this refusal, as for an unknown name, s.path keeps the widest runnable path set above.
    if (p != KernelPath::scalar && !runs(p)) {
      s.error = std::string("NAMELINKS_KERNELS=") + value + ": this processor cannot run the " +
                value + " kernels (it runs " + kernel_path_names(runnable) + ")";
      return s;
    }
    s.path = p;
    return s;
  }
  s.unknown = true;
  s.error = std::string("NAMELINKS_KERNELS='") + value + "' is none of auto, " +
            kernel_path_names({std::begin(kKernelPaths), std::end(kKernelPaths)});
  return s;
}

KernelPath kernel_path() {
  const int f = forced.load();
  // Enumerators count from 0, so a forced scalar is told apart from -1.
  if (f >= 0) return static_cast<KernelPath>(f);
  static const KernelPath from_environment = [] {
    const KernelSetting s = kernel_setting(std::getenv("NAMELINKS_KERNELS"));
    return s.error.empty() ? s.path : widest_kernel_path();
  }();
  return from_environment;
}

void set_kernel_path(std::optional<KernelPath> path) {
  forced.store(path ? static_cast<int>(*path) : -1);
}

}  // namespace nl
