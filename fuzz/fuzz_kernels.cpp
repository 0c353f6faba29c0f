// Differential fuzz target: the fast kernels on every kernel path this
// processor runs against their straightforward forms (reference/) on lists
// the fuzzer makes. The input is decoded into
// two small lists of names over sixteen letters (related pairs among them,
// so that the phonetic weights matter), with separators, and the run's
// choices; then the stages run as in the program and every result is
// compared bit for bit:
//   - the closeness table of the distance stage (unit costs or phonetic
//     weights, with its pruning and reuse of earlier rows);
//   - the simple links and the indirect links PL of the link counting stage;
//   - every window pair of the walk (t1, t2, S, coincidences, validity);
//   - the links table "sviazi.txt" of the matrix stage's first step.
//
// Input: byte 0 the simplification mode (mod 3) and the weight mode, byte 1
// np (mod 8), byte 2 k (mod 4), byte 3 the common threshold (mod 64); then
// one token a byte: below 0xE0 a letter (mod 16) of the current name,
// 0xE0-0xEF the end of a name, 0xF0-0xF7 a separator, 0xF8-0xFF the switch to
// the linking list.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "distance/20_d_01_DL_F.hpp"
#include "fuzz_support.hpp"
#include "histogram/41_norma.hpp"
#include "histogram/window_pair_walk.hpp"
#include "links/30_ncros_r_d.hpp"
#include "links/indirect_links.hpp"
#include "links/simple_links.hpp"
#include "lists/10_uprcod.hpp"
#include "matrix/51_sviazi.hpp"
#include "parallel/kernel_paths.hpp"
#include "reference/distance_table.hpp"
#include "reference/links.hpp"
#include "reference/window_pairs.hpp"

namespace {

constexpr int kMaxEntries = 48;   // per list: the straightforward forms stay quick
constexpr size_t kMaxLetters = 12;

nl::ConsoleAlphabets g_alphabets;
std::string g_letters;  // the sixteen letters, CP1251

struct Decoded {
  int mode = 0, weights = 1, np = 0, k = 0, threshold = 0;
  std::vector<std::string> lists[2];  // entries: a name, or "-" for a separator
};

Decoded decode(const uint8_t* data, size_t size) {
  Decoded d;
  auto at = [&](size_t i) -> uint8_t { return i < size ? data[i] : 0; };
  d.mode = at(0) % 3;
  d.weights = (at(0) / 3) % 2 + 1;
  d.np = at(1) % 8;
  d.k = at(2) % 4;
  d.threshold = at(3) % 64;
  int list = 0;
  std::string name;
  auto end_name = [&] {
    if (!name.empty() && d.lists[list].size() < kMaxEntries) d.lists[list].push_back(name);
    name.clear();
  };
  for (size_t i = 4; i < size; ++i) {
    const uint8_t t = data[i];
    if (t < 0xE0) {
      name += g_letters[t % 16];
      if (name.size() == kMaxLetters) end_name();
    } else if (t < 0xF0) {
      end_name();
    } else if (t < 0xF8) {
      end_name();
      if (d.lists[list].size() < kMaxEntries) d.lists[list].push_back("-");
    } else {
      end_name();
      list = 1;
    }
  }
  end_name();
  return d;
}

std::string list_file(int number, const std::vector<std::string>& entries) {
  std::string out = std::to_string(number) + " L\r\n";
  int year = 1000;
  for (const std::string& e : entries) {
    out += e + " " + std::to_string(year) + " " + std::to_string(year + 5) + "\r\n";
    year += 10;
  }
  return out;
}

bool same_bits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

void check_closeness(const nl::WorkingState& s, bool completed) {
  std::vector<std::vector<float>> want;
  const nl::ListTables& L = s.lists;
  const bool in_range = nl::reference::closeness_table(L, s.distance.weights_mode,
                                                       nl::closeness_cut_off().epsd_cut, want);
  FUZZ_CHECK(in_range == completed);
  if (!completed) return;
  for (int32_t i = 1; i <= L.koldif_1; ++i) {
    for (int32_t j = 0; j <= L.koldif_2; ++j) {
      FUZZ_CHECK(same_bits(s.distance.name_closeness[i][j], want[i][j]));
    }
  }
}

void check_links(const nl::WorkingState& s, int32_t np) {
  const nl::reference::Links want = nl::reference::links(s, np);
  const int32_t K1 = want.K1, K2 = want.K2;
  // The stage keeps the simple links as a list when it pays, otherwise in
  // the packed triangle.
  nl::SimpleLinkList list;
  const bool listed = nl::list_simple_links(s.lists, np, list);
  if (listed) nl::check_simple_link_list(s.lists, list, [](int32_t) {});
  size_t at = 0;
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      int32_t got = 0;
      if (!listed) {
        got = s.links.simple_links[nl::packed_index(c1, c2, K2)];
      } else if (at < list.size() && list[at].c1 == c1 && list[at].c2 == c2) {
        got = list[at++].count;
      }
      FUZZ_CHECK(got == want.simple[(c1 - 1) * K2 + (c2 - 1)]);
    }
  }
  FUZZ_CHECK(at == list.size());
  for (int32_t u = 1; u <= K1; ++u) {
    for (int32_t v = u; v <= K1; ++v) {
      FUZZ_CHECK(same_bits(s.links.name_links[u][v], want.PL[(u - 1) * K1 + (v - 1)]));
    }
  }
  // The stage picks the product's forms by the share of non-zeros, which
  // lists this small rarely leave to the dense blocks: each form of each
  // factor once more, with the micro tile of the path in force.
  using nl::ProductForm;
  for (const ProductForm s_form : {ProductForm::sparse, ProductForm::dense}) {
    for (const ProductForm p_form : {ProductForm::sparse, ProductForm::dense}) {
      nl::indirect_products(
          s.links, listed ? &list : nullptr, K1, K2, nl::ProductForms{s_form, p_form, nl::kernel_path()},
          [&](int32_t ub, int32_t ue, int32_t vb, int32_t ve, const double* t, int32_t ldt) {
            for (int32_t u = ub; u < ue; ++u) {
              for (int32_t v = std::max(u, vb); v < ve; ++v) {
                FUZZ_CHECK(t[(u - ub) * ldt + (v - vb)] ==
                           static_cast<double>(want.T[(u - 1) * K1 + (v - 1)]));
              }
            }
          });
    }
  }
}

void check_walk(nl::WorkingState& s, int32_t k) {
  nl::WalkTables& w = s.walk;
  w.k = k;
  w.working_list_length = s.lists.kolnam_1;
  for (int32_t p = 1; p <= s.lists.kolnam_1; ++p) {
    const int32_t c = s.lists.working_positions[p].name_code;
    w.working_list_codes[p] = c == 0 ? -1 : c;
  }
  nl::Io io = nl::fuzz::memory_io();
  int32_t next_i = 1;
  nl::WalkActions actions;
  actions.on_row = [&](int32_t i, std::span<const nl::WindowPair> row) {
    FUZZ_CHECK(i == next_i);
    ++next_i;
    int32_t j = i;
    for (const nl::WindowPair& got : row) {
      const nl::WindowPair want = nl::reference::window_pair(s, i, j);
      FUZZ_CHECK(got.i == i && got.j == j && got.valid == want.valid);
      if (want.valid) {
        FUZZ_CHECK(got.t1 == want.t1 && got.t2 == want.t2 && same_bits(got.S, want.S) &&
                   got.coincidence_count == want.coincidence_count);
      }
      ++j;
    }
    FUZZ_CHECK(j == w.working_list_length - 2 * k + 1);
  };
  // The walk of a sound list never loses track of its repeats.
  actions.on_jpr_violation = [](const nl::JprViolation&) { __builtin_trap(); };
  nl::window_pair_walk(s, io, actions);
  FUZZ_CHECK(next_i == std::max(w.working_list_length - 2 * k, 0) + 1);
}

void check_links_table(nl::WorkingState& s, const Decoded& d) {
  nl::fuzz::write_bytes("rv-param.txt", "#\r\n" + std::to_string(d.np) + "\r\n#\r\n" +
                                            std::to_string(d.k) + "\r\n#\r\n20.0\r\n#\r\n10\r\n");
  nl::fuzz::write_bytes("rv-porog.txt", "#\r\n" + std::to_string(d.threshold) + "\r\n");
  nl::Io io = nl::fuzz::memory_io();
  if (!nl::fuzz::completes([&] { nl::unit_41_norma(s, io); })) return;
  // k = 0 stops the step before the table is written.
  if (!nl::fuzz::completes([&] { nl::unit_51_sviazi(s, io); })) return;
  int32_t max1 = 0;
  const std::string want = nl::reference::links_table(s, max1);
  std::string got;
  {
    std::ifstream in("sviazi.txt", std::ios::binary);
    got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  FUZZ_CHECK(got == want);
}

// The stages of the program on one kernel path, each result against the
// straightforward forms.
void check_path(const Decoded& d, nl::KernelPath path) {
  nl::set_kernel_path(path);
  nl::fuzz::write_bytes("rv-spsk-1.TXT", list_file(1, d.lists[0]));
  nl::fuzz::write_bytes("rv-spsk-2.TXT", list_file(2, d.lists[1]));
  nl::WorkingState& s = nl::fuzz::target_state();
  std::memset(static_cast<void*>(&s.lists), 0, sizeof(nl::ListTables));
  std::memset(static_cast<void*>(&s.walk), 0, sizeof(nl::WalkTables));

  const std::string answers = std::to_string(d.mode) + "\n" + std::to_string(d.weights) + "\n";
  nl::Io io = nl::fuzz::memory_io(answers, g_alphabets);
  if (!nl::fuzz::completes([&] { nl::unit_10_uprcod(s, io); })) return;
  const bool distances = nl::fuzz::completes([&] { nl::unit_20_d_01_DL_F(s, io); });
  if (s.distance.weights_mode == 0) return;  // stopped before the weights were chosen
  check_closeness(s, distances);
  if (!distances) return;

  nl::fuzz::write_bytes("rv-param.txt", "#\r\n" + std::to_string(d.np) + "\r\n");
  if (!nl::fuzz::completes([&] { nl::unit_30_ncros_r_d(s, io); })) return;
  check_links(s, d.np);
  check_walk(s, d.k);
  check_links_table(s, d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nl::fuzz::start_stage_target();
  g_alphabets = nl::fuzz::install_standard_alphabets();
  g_letters = nl::cp1251("АЕИОУЯБПВФДТНЛЖШ");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Decoded d = decode(data, size);
  for (const nl::KernelPath path : nl::runnable_kernel_paths()) check_path(d, path);
  nl::set_kernel_path(std::nullopt);
  return 0;
}
