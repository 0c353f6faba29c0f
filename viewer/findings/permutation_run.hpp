// The permutation test as the findings tables run it: the settings of the
// command line, a progress bar with the time left on a terminal, Ctrl-C
// ending the test with nothing printed, and the null's summary for
// standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "findings/permutation_test.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

// Rows shown when a test runs: those with a p-value at most this.
constexpr double kDefaultMaxP = 0.05;

struct TestSettings {
  int32_t permutations = 0;  // 0: no test
  uint64_t seed = findings::kDefaultSeed;
  findings::NullKind null = findings::NullKind::working;
  double max_p = kDefaultMaxP;
};

// Runs `test` with a progress callback: on a terminal (`terminal`) a bar on
// `err` with the permutations done and the time left; SIGINT (Ctrl-C) while
// it runs stops the test. nullopt when it was stopped.
std::optional<findings::PermutationResult> run_with_progress(
    std::ostream& err, bool terminal,
    const std::function<findings::PermutationResult(const findings::PermutationOptions&)>& test,
    findings::PermutationOptions options);

// "the null (N permutations of the working list, seed S): best score median
// M, 95th percentile Q, maximum X; rows at p <= P: R of T".
Words null_summary(const findings::PermutationResult& result, const TestSettings& settings, size_t rows_shown,
                   size_t rows_found);

// A p-value as the tables print it (four significant digits: 0.001, 0.057).
std::string p_value_text(double p);

}  // namespace nl::view
