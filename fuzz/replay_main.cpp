// The main of a fuzz target in the ordinary build: replays inputs through
// LLVMFuzzerTestOneInput once each, so that every build, with any compiler,
// runs the seed corpus and the saved findings of every target.
//
//   fuzz_X_replay PATH...
//
// A PATH that is a folder gives every file in it; a PATH that is a file gives
// that file; any other PATH is taken as a prefix "folder/start" and gives the
// files of the folder whose names begin with "start" (none, when there are
// none: a target has no findings until the fuzzer saves one). The first PATH
// must give at least one input: a target without a seed corpus is an error.
// A finding ends the replay as it ends a fuzz run (a trap, a sanitizer report).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const fs::path& path) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    for (const auto& e : fs::directory_iterator(path)) {
      if (e.is_regular_file()) files.push_back(fs::absolute(e.path()));
    }
  } else if (fs::is_regular_file(path, ec)) {
    files.push_back(fs::absolute(path));
  } else if (fs::is_directory(path.parent_path(), ec)) {
    const std::string start = path.filename().string();
    for (const auto& e : fs::directory_iterator(path.parent_path())) {
      if (e.is_regular_file() && e.path().filename().string().starts_with(start)) {
        files.push_back(fs::absolute(e.path()));
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS [PATH...]\n", argv[0]);
    return 2;
  }
  // Every path is taken before the target's set-up, which may change the
  // working directory.
  std::vector<fs::path> files;
  for (int a = 1; a < argc; ++a) {
    const std::vector<fs::path> more = inputs_of(argv[a]);
    if (a == 1 && more.empty()) {
      std::fprintf(stderr, "%s: no seed corpus in %s\n", argv[0], argv[1]);
      return 1;
    }
    files.insert(files.end(), more.begin(), more.end());
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], f.c_str());
      return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fuzzer hands a target its own copy of the bytes, exactly sized, so
    // that a read past the end is caught; so does the replay.
    // An empty input still comes with a valid pointer, as from the fuzzer.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    uint8_t none = 0;
    LLVMFuzzerTestOneInput(data.empty() ? &none : data.data(), data.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return 0;
}
