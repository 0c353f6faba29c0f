// The fast kernels against their straightforward forms: each one timed on
// cut-down lists of the benchmark's kind, with the check that both give
// identical results.
//
// Usage: namelinks_bench SMALL_FOLDER TINY_FOLDER
//        namelinks_bench --full FOLDER
//        namelinks_bench --state-mib
//        namelinks_bench --real32-check
//
// Each folder holds the lists, the alphabets, "rv-param.txt" and
// "rv-porog.txt" of one run; the stages run in it as the program runs them.
// The small lists serve the distance table, the simple links, the walk, the
// links table and the time matrix; the tiny ones the indirect links, whose
// straightforward form costs the fourth power of the number of names.
// Exit status 1 when any kernel differs from its straightforward form.
//
// --full times the hot kernels alone on the full-capacity lists in FOLDER,
// on NAMELINKS_THREADS threads, for their scaling; --state-mib prints the
// size of the tables the program reserves; --real32-check compares the link
// log's layout of a 32-bit real with the record layer's for every positive
// finite float, on NAMELINKS_THREADS threads.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <atomic>
#include <thread>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "distance/20_d_01_DL_F.hpp"
#include "io/console.hpp"
#include "parallel/kernel_paths.hpp"
#include "parallel/threads.hpp"
#include "histogram/40_gistogram.hpp"
#include "histogram/walk_threads.hpp"
#include "links/30_ncros_r_d.hpp"
#include "links/indirect_links.hpp"
#include "links/link_log.hpp"
#include "links/simple_links.hpp"
#include "lists/10_uprcod.hpp"
#include "matrix/51_sviazi.hpp"
#include "matrix/52_lg.hpp"
#include "matrix/53_m_vrem.hpp"
#include "reference/distance_table.hpp"
#include "reference/links.hpp"
#include "reference/time_matrix.hpp"
#include "reference/window_pairs.hpp"
#include "state/working_state.hpp"

namespace nl {
namespace {

double seconds_of(const std::function<void()>& body) {
  const auto t0 = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The median time of three runs of a fast form (it takes milliseconds to a
// second, and these machines are noisy).
double median_of_three(const std::function<void()>& body) {
  double t[3];
  for (double& x : t) x = seconds_of(body);
  std::sort(t, t + 3);
  return t[1];
}

struct Row {
  std::string kernel, input;
  double reference_s, fast_s;
  bool identical;
};

std::vector<Row> rows;

void report(const std::string& kernel, const std::string& input, double ref, double fast,
            bool identical) {
  rows.push_back({kernel, input, ref, fast, identical});
}

Io console_with(const std::string& answers) {
  return Io(OutFile::memory(), InFile::memory(answers, "console"), ConsoleAlphabets{});
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The values of a links table, one integer per record.
std::vector<int32_t> table_values(const std::string& text) {
  std::vector<int32_t> v;
  std::istringstream in(text);
  for (int32_t x; in >> x;) v.push_back(x);
  return v;
}

std::string names_of(const WorkingState& s) {
  return std::to_string(s.lists.koldif_1) + " x " + std::to_string(s.lists.koldif_2) + " names";
}

// Runs the list loading stage in the current folder (simplification mode 0).
void load_lists(WorkingState& s) {
  Io io = console_with("0\n");
  unit_10_uprcod(s, io);
}

void distance_table(WorkingState& s, int32_t mode) {
  const std::string answer = mode == 1 ? "1\n" : "2\n";
  auto fast = [&] {
    Io io = console_with(answer);
    unit_20_d_01_DL_F(s, io);
  };
  const double fast_s = median_of_three(fast);
  std::vector<std::vector<float>> want;
  bool ok = true;
  const double ref_s = seconds_of([&] {
    ok = reference::closeness_table(s.lists, mode == 1 ? 1 : 70, closeness_cut_off().epsd_cut, want);
  });
  for (int32_t i = 1; ok && i <= s.lists.koldif_1; ++i) {
    ok = std::memcmp(&s.distance.name_closeness[i][0], want[i].data(),
                     sizeof(float) * (static_cast<size_t>(s.lists.koldif_2) + 1)) == 0;
  }
  report("distance table, weight mode " + std::to_string(mode), names_of(s), ref_s, fast_s, ok);
}

void simple_links(WorkingState& s, int32_t np, reference::Links& ref) {
  const double fast_s = median_of_three([&] {
    count_simple_links(s.lists, np, s.links);
    check_simple_links(s.lists, s.links, [](int32_t) {});
  });
  const double ref_s = seconds_of([&] { ref = reference::simple_links(s, np); });
  const int32_t K2 = s.lists.koldif_2;
  bool ok = true;
  for (int32_t c1 = 1; ok && c1 <= K2; ++c1) {
    for (int32_t c2 = c1; ok && c2 <= K2; ++c2) {
      ok = s.links.simple_links[packed_index(c1, c2, K2)] == ref.simple[(c1 - 1) * K2 + (c2 - 1)];
    }
  }
  report("simple links", std::to_string(s.lists.kolnam_2) + " linking entries, " +
                             std::to_string(K2) + " names",
         ref_s, fast_s, ok);
}

void indirect_links(WorkingState& s, reference::Links& ref) {
  const int32_t K1 = s.lists.koldif_1, K2 = s.lists.koldif_2;
  std::vector<double> T(static_cast<size_t>(K1) * K1, -1.0);
  std::vector<float> PL(static_cast<size_t>(K1) * K1, -1.0f);
  const double fast_s = median_of_three([&] {
    fill_closeness_percent(s.distance, K1, K2, s.links);
    indirect_products(
        s.links, K1, K2, ProductForms{},
        [&](int32_t ub, int32_t ue, int32_t vb, int32_t ve, const double* t, int32_t ldt) {
          for (int32_t u = ub; u < ue; ++u) {
            for (int32_t v = std::max(u, vb); v < ve; ++v) {
              const double x = t[(u - ub) * ldt + (v - vb)];
              T[(u - 1) * K1 + (v - 1)] = x;
              PL[(u - 1) * K1 + (v - 1)] = link_value(x, s.distance.name_closeness[u][0],
                                                      s.distance.name_closeness[v][0], u == v);
            }
          }
        });
  });
  const double ref_s = seconds_of([&] { reference::indirect_links(s, ref); });
  bool ok = true;
  for (int32_t u = 1; ok && u <= K1; ++u) {
    for (int32_t v = u; ok && v <= K1; ++v) {
      const size_t i = static_cast<size_t>(u - 1) * K1 + (v - 1);
      ok = T[i] == static_cast<double>(ref.T[i]) &&
           std::bit_cast<uint32_t>(PL[i]) == std::bit_cast<uint32_t>(ref.PL[i]);
    }
  }
  report("indirect links", names_of(s), ref_s, fast_s, ok);
}

bool same_pair(const WindowPair& a, const WindowPair& b) {
  if (a.i != b.i || a.j != b.j || a.valid != b.valid) return false;
  if (!a.valid) return true;
  return a.t1 == b.t1 && a.t2 == b.t2 && std::bit_cast<uint32_t>(a.S) == std::bit_cast<uint32_t>(b.S) &&
         a.coincidence_count == b.coincidence_count;
}

void walk(WorkingState& s) {
  std::vector<WindowPair> pairs;
  WalkActions actions;
  actions.on_row = [&](int32_t, std::span<const WindowPair> row) {
    pairs.insert(pairs.end(), row.begin(), row.end());
  };
  actions.on_jpr_violation = [](const JprViolation&) {};
  const double fast_s = median_of_three([&] {
    pairs.clear();
    Io io = console_with("");
    window_pair_walk(s, io, actions, thread_count());
  });
  const int32_t N = s.walk.working_list_length - 2 * s.walk.k;
  std::vector<WindowPair> want;
  want.reserve(pairs.size());
  const double ref_s = seconds_of([&] {
    for (int32_t i = 1; i <= N; ++i) {
      for (int32_t j = i; j <= N; ++j) want.push_back(reference::window_pair(s, i, j));
    }
  });
  bool ok = pairs.size() == want.size();
  for (size_t n = 0; ok && n < want.size(); ++n) ok = same_pair(pairs[n], want[n]);
  report("window-pair walk", std::to_string(s.walk.working_list_length) + " positions, k = " +
                                 std::to_string(s.walk.k),
         ref_s, fast_s, ok);
}

// The links table step; leaves "sviazi.txt" for the time matrix.
std::string links_table(WorkingState& s) {
  const double fast_s = median_of_three([&] {
    Io io = console_with("");
    unit_51_sviazi(s, io);
  });
  const std::string got = read_file("sviazi.txt");
  std::string want;
  int32_t max1 = 0;
  const double ref_s = seconds_of([&] { want = reference::links_table(s, max1); });
  report("links table (matrix stage)", std::to_string(s.walk.working_list_length) +
                                           " positions, k = " + std::to_string(s.walk.k),
         ref_s, fast_s, got == want);
  return got;
}

void time_matrix(WorkingState& s, const std::string& table_text) {
  {
    Io io = console_with("");
    unit_52_lg(s, io);
  }
  std::string console;
  const double fast_s = median_of_three([&] {
    std::ofstream("sviazi.txt", std::ios::binary) << table_text;
    Io io = console_with("");
    unit_53_m_vrem(s, io);
    console = io.out.contents();
  });
  const std::vector<int32_t> table = table_values(table_text);
  auto want = std::make_unique<reference::TimeMatrix>();
  const double ref_s = seconds_of([&] { *want = reference::time_matrix(s, table); });
  // The step prints a start line before the bucket lines, and draws the
  // frame over the cells outside rows 4..620, columns 2..619; without a
  // time step (one more run) it draws no grid of years over the buckets.
  const float step = s.matrix.step;
  s.matrix.step = 0.0f;
  {
    std::ofstream("sviazi.txt", std::ios::binary) << table_text;
    Io io = console_with("");
    unit_53_m_vrem(s, io);
  }
  s.matrix.step = step;
  OutFile start = OutFile::memory();
  start.rec({"53_m_vrem STARTED"});
  bool ok = console == start.contents() + want->console &&
            s.images.strong_link_flags == want->flags;
  for (int32_t a = 4; ok && a <= 620; ++a) {
    for (int32_t b = 2; ok && b <= 619; ++b) ok = s.images.time_matrix[a][b] == want->tm[a][b];
  }
  report("time matrix", std::to_string(s.walk.working_list_length) + " positions, 620 buckets",
         ref_s, fast_s, ok);
}

void small_lists(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);
  WorkingStatePtr s = make_working_state();
  load_lists(*s);
  distance_table(*s, 2);
  distance_table(*s, 1);
  reference::Links ref;
  simple_links(*s, 3, ref);
  {
    Io io = console_with("");
    unit_30_ncros_r_d(*s, io);
    Io hist = console_with("1\n");
    unit_40_gistogram(*s, hist);
  }
  walk(*s);
  // Wider windows cost the straightforward form the square of their width.
  const int32_t k = s->walk.k;
  s->walk.k = 12;
  walk(*s);
  s->walk.k = k;
  const std::string table = links_table(*s);
  time_matrix(*s, table);
}

void tiny_lists(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);
  WorkingStatePtr s = make_working_state();
  load_lists(*s);
  Io io = console_with("1\n");
  unit_20_d_01_DL_F(*s, io);
  reference::Links ref;
  count_simple_links(s->lists, 3, s->links);
  check_simple_links(s->lists, s->links, [](int32_t) {});
  ref = reference::simple_links(*s, 3);
  indirect_links(*s, ref);
}

// The hot kernels alone at full capacity, without the stages' files and
// per-pair actions: the floor each stage is measured against. Per weight
// mode: the distance table, the link products, and the link log's records
// laid out into memory (no file); then the walk for k = 5 and k = 200 with
// a worker action that only counts the pairs. One line per kernel: "name
// seconds".
void full_capacity(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);
  WorkingStatePtr s = make_working_state();
  load_lists(*s);
  const float cut = closeness_cut_off().epsd_cut;
  const int32_t K1 = s->lists.koldif_1, K2 = s->lists.koldif_2;
  for (int32_t mode : {2, 1}) {
    {
      OutFile console = OutFile::memory(), log = OutFile::memory();
      const double t =
          seconds_of([&] { fill_name_closeness(*s, mode == 1 ? 1 : 70, cut, console, log); });
      std::printf("distance-table-%d %.3f\n", mode, t);
    }
    {
      // pkrat_1 and the rest of the stage, for the links.
      Io io = console_with(mode == 1 ? "1\n" : "2\n");
      unit_20_d_01_DL_F(*s, io);
    }
    count_simple_links(s->lists, 3, s->links);
    check_simple_links(s->lists, s->links, [](int32_t) {});
    fill_closeness_percent(s->distance, K1, K2, s->links);
    const double t = seconds_of([&] {
      indirect_products(
          s->links, K1, K2, ProductForms{},
          [&](int32_t ub, int32_t ue, int32_t vb, int32_t ve, const double* x, int32_t ldt) {
            for (int32_t u = ub; u < ue; ++u) {
              for (int32_t v = std::max(u, vb); v < ve; ++v) {
                s->links.name_links[u][v] = link_value(x[(u - ub) * ldt + (v - vb)],
                                                       s->distance.name_closeness[u][0],
                                                       s->distance.name_closeness[v][0], u == v);
              }
            }
          });
    });
    std::printf("indirect-links-%d %.3f\n", mode, t);
    // The records of every pair, each worker into a buffer of its own that
    // is emptied after each row (the writing itself is not part of it).
    std::vector<std::string> text(static_cast<size_t>(thread_count()));
    const double f = seconds_of([&] {
      parallel_chunks(1, K1 + 1, 8, [&](int b, int e, int worker) {
        std::string& out = text[static_cast<size_t>(worker)];
        for (int32_t u = b; u < e; ++u) {
          out.clear();
          append_link_records(out, u, u, K1, s->links.name_links[u].data());
        }
      });
    });
    std::printf("link-log-%d %.3f\n", mode, f);
  }
  // The coded list as the normalisation makes it.
  s->walk.working_list_length = s->lists.kolnam_1;
  for (int32_t p = 1; p <= s->lists.kolnam_1; ++p) {
    const int32_t c = s->lists.working_positions[p].name_code;
    s->walk.working_list_codes[p] = c == 0 ? -1 : c;
  }
  for (int32_t k : {5, 200}) {
    s->walk.k = k;
    std::vector<int64_t> pairs;
    WalkActions actions;
    actions.on_start = [&](int workers) { pairs.assign(static_cast<size_t>(workers), 0); };
    actions.on_row_computed = [&](int worker, const PairRow& row, RowNote&) {
      pairs[static_cast<size_t>(worker)] += static_cast<int64_t>(row.count);
    };
    const double w = seconds_of([&] {
      Io io = console_with("");
      window_pair_walk(*s, io, actions, thread_count());
    });
    std::printf("walk-k%d %.3f\n", k, w);
  }
}

// Every positive finite float through the link log's layout and the record
// layer's; prints the count, the share of the short path and the time.
bool real32_check() {
  constexpr uint32_t kFirst = 1, kEnd = 0x7F800000u;  // +denorm_min .. +max
  constexpr uint32_t kChunk = 1u << 20;
  std::atomic<uint32_t> next{kFirst};
  std::atomic<uint64_t> short_path{0}, differ{0};
  std::atomic<uint32_t> first_bad{0};
  const double t = seconds_of([&] {
    std::vector<std::thread> pool;
    for (int w = 0; w < thread_count(); ++w) {
      pool.emplace_back([&] {
        std::string want;
        char got[15], quick[15];
        uint64_t shorts = 0, bad = 0;
        for (;;) {
          const uint32_t b = next.fetch_add(kChunk);
          if (b >= kEnd) break;
          const uint32_t e = b + kChunk < kEnd && b + kChunk > b ? b + kChunk : kEnd;
          for (uint32_t bits = b; bits < e; ++bits) {
            const float v = std::bit_cast<float>(bits);
            shorts += free_real32_short_path(v, quick) ? 1 : 0;
            free_real32_field(v, got);
            want.clear();
            append_free_real32(want, v);
            if (want.size() != 15 || std::memcmp(want.data(), got, 15) != 0) {
              if (bad++ == 0) first_bad = bits;
            }
          }
        }
        short_path += shorts;
        differ += bad;
      });
    }
    for (auto& th : pool) th.join();
  });
  const double total = double(kEnd - kFirst);
  std::printf("  every positive finite float (%.0f): %s, %.4f%% by the short path, %.1f s on %d thread(s)\n",
              total, differ == 0 ? "the link log's layout equals the record layer's" : "DIFFERENT",
              100.0 * double(short_path) / total, t, thread_count());
  if (differ != 0) {
    std::printf("  %llu differ, the first at bits 0x%08x\n",
                static_cast<unsigned long long>(differ.load()), first_bad.load());
  }
  return differ == 0;
}

}  // namespace
}  // namespace nl

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--state-mib") == 0) {
    std::printf("%.1f\n", static_cast<double>(sizeof(nl::WorkingState)) / (1024.0 * 1024.0));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--real32-check") == 0) return nl::real32_check() ? 0 : 1;
  // The kernel paths this processor runs, narrowest first, one a line.
  if (argc == 2 && std::strcmp(argv[1], "--kernel-paths") == 0) {
    for (const nl::KernelPath p : nl::runnable_kernel_paths()) std::printf("%s\n", nl::kernel_path_name(p));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--full") == 0) {
    try {
      nl::full_capacity(std::filesystem::absolute(argv[2]));
    } catch (const nl::StopRun& stop) {
      std::fprintf(stderr, "namelinks_bench: a stage stopped the run: %s\n", stop.message.c_str());
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: namelinks_bench SMALL_FOLDER TINY_FOLDER | --full FOLDER | --state-mib | --real32-check | --kernel-paths\n");
    return 2;
  }
  const auto small = std::filesystem::absolute(argv[1]);
  const auto tiny = std::filesystem::absolute(argv[2]);
  try {
    nl::small_lists(small);
    nl::tiny_lists(tiny);
  } catch (const nl::StopRun& stop) {
    std::fprintf(stderr, "namelinks_bench: a stage stopped the run: %s\n", stop.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "namelinks_bench: %s\n", e.what());
    return 1;
  }
  std::printf("  %-30s %-36s %12s %9s %9s  %s\n", "kernel", "cut-down input", "straightf. s",
              "fast s", "speed-up", "identical");
  bool all = true;
  for (const nl::Row& r : nl::rows) {
    std::printf("  %-30s %-36s %12.3f %9.4f %8.0fx  %s\n", r.kernel.c_str(), r.input.c_str(),
                r.reference_s, r.fast_s, r.fast_s > 0 ? r.reference_s / r.fast_s : 0.0,
                r.identical ? "yes" : "NO");
    all = all && r.identical;
  }
  std::printf("  (%d worker thread(s) for the fast forms; the straightforward forms use one)\n",
              nl::thread_count());
  return all ? 0 : 1;
}
