// What the tests of the lane kernels share: names as the kernels take them,
// random words, and the skip where the processor lacks a kernel path.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "parallel/kernel_paths.hpp"

namespace nl::test {

inline const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// A word of `length` letters over the alphabet; with trimmed, no blank at
// either end (the phonetic lanes take trimmed words).
inline std::string random_word(std::mt19937& rng, const std::string& alphabet, int length,
                               bool trimmed = false) {
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string w;
  while (int(w.size()) < length) {
    const char c = alphabet[pick(rng)];
    if (trimmed && c == ' ' && (w.empty() || int(w.size()) == length - 1)) continue;
    w += c;
  }
  return w;
}

}  // namespace nl::test

// Skips the test, saying why, where this processor cannot execute `path`.
#define NL_SKIP_WITHOUT_KERNEL_PATH(path)                                               \
  do {                                                                                  \
    if (!::nl::kernel_path_runs(path))                                                  \
      GTEST_SKIP() << "this processor cannot run the " << ::nl::kernel_path_name(path) \
                   << " kernels";                                                       \
  } while (false)
