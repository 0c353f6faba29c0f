// Fuzz target: `namelinks check` on a folder of arbitrary input files. The
// input is cut at its form feeds into, in this order, rv-spsk-1.TXT,
// rv-spsk-2.TXT, rv-param.txt, rv-porog.txt, azbuka-mal.TXT, azbuka-bol.TXT,
// azbuka_win.txt and azbuka_dos.txt; the letter tables and alphabets the
// input does not reach are the standard ones, the other files are absent.
// The check must come back with its findings, each one with words for
// people, and leave the folder as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.hpp"
#include "tools/check.hpp"
#include "tools/explanations.hpp"

namespace {

const char* const kFiles[] = {"rv-spsk-1.TXT",  "rv-spsk-2.TXT",  "rv-param.txt",
                              "rv-porog.txt",   "azbuka-mal.TXT", "azbuka-bol.TXT",
                              "azbuka_win.txt", "azbuka_dos.txt"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nl::fuzz::enter_private_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e);
  nl::fuzz::write_standard_alphabets();
  size_t from = 0;
  size_t written = 0;
  for (const char* name : kFiles) {
    if (from > bytes.size()) break;
    const size_t cut = bytes.find('\f', from);
    nl::fuzz::write_bytes(name, bytes.substr(from, cut == std::string::npos ? std::string::npos
                                                                            : cut - from));
    ++written;
    from = cut == std::string::npos ? bytes.size() + 1 : cut + 1;
  }
  size_t before = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) before += e.is_regular_file();

  const nl::CheckResult r = nl::check_folder(".");
  for (const nl::Finding& f : r.findings) {
    if (!nl::has_explanation(f.kind)) __builtin_trap();
  }
  (void)nl::finding_lines(r);

  size_t after = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) after += e.is_regular_file();
  if (after != before || written == 0) __builtin_trap();
  return 0;
}
