// The link counting stage: simple links of the linking-list names (how often
// two of them occur within np positions of each other) and, through the
// closeness table, the indirect link PL of every pair of working-list names.
#include "links/30_ncros_r_d.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/record_io.hpp"
#include "parallel/ordered_blocks.hpp"
#include "parallel/threads.hpp"
#include "links/indirect_links.hpp"
#include "links/link_log.hpp"
#include "links/link_parameters.hpp"
#include "links/simple_links.hpp"

namespace nl {

namespace {

const std::string kEquals42(42, '=');
const std::string kEquals43(43, '=');
const std::string kEquals25(25, '=');

}  // namespace

void unit_30_ncros_r_d(WorkingState& state, Io& io) {
  const ListTables& lists = state.lists;
  LinkTables& links = state.links;
  const int32_t K1 = lists.koldif_1;
  const int32_t K2 = lists.koldif_2;

  io.out.rec({kEquals42});
  io.say(cp1251("НАЧИНАЕМ СЧЕТ СВЯЗЕЙ ИМЕН ПО 2-му СПИСКУ"));
  io.out.rec({kEquals42});
  OutFile log = OutFile::replace("temp-30n.txt");
  std::optional<InFile> param = InFile::try_open_old("rv-param.txt");
  if (!param) throw stop_for_missing("File rv-param.TXT is missing (ncros)", "rv-param.txt");
  io.out.rec({kEquals25});
  io.out.rec({"Reading from rv-param.txt"});
  const LinkParameters p = read_link_parameters(*param, log, io.out);
  param->close_keep();

  log.rec({"N= ", lists.kolnam_2, " koldif_2 = ", K2});

  // Simple links, all pairs in one pass; the loop order decides which
  // "name2" rows are shown before a stop. As a list of the non-zero ones
  // when it pays, otherwise in the packed triangle.
  SimpleLinkList simple;
  const bool listed = list_simple_links(lists, p.np, simple);
  if (!listed) count_simple_links(lists, p.np, links);
  auto row_done = [&](int32_t c1) { io.out.progress({"name2 ", c1}, K2); };
  const SimpleLinkStop stop = listed ? check_simple_link_list(lists, simple, row_done)
                                     : check_simple_links(lists, links, row_done);
  if (stop.kind == SimpleLinkStop::Kind::invalid_code)
    throw StopRun::with_text("ERROR(invalid code) IN LOOP");
  if (stop.kind == SimpleLinkStop::Kind::too_many)
    throw stop_because("ncr >32760 (ncros)", finding("links.ncr", "rv-spsk-2.TXT", {std::to_string(p.np)}));

  io.say(cp1251("ПРОСТЫЕ СВЯЗИ ВО ВТОРОМ СПИСКЕ ПОСЧИТАНЫ"));
  log.rec({"PROSTYE SVYAZI VO 2-m SPISKE POSCHITANY "});
  io.out.rec({kEquals43});
  log.rec({kEquals42});
  io.say(cp1251("НАЧИНАЕМ РАСЧЕТ КОСВЕННЫХ СВЯЗЕЙ ИМЕН 1 СПИСКА ВО ВТОРОМ."));
  io.say(cp1251("ЭТО МОЖЕТ ЗАНЯТЬ НЕКОТОРОЕ ВРЕМЯ (СЛОЖНОСТЬ N^4).... "));
  log.rec({"SCHET KOSVENNYH SVYAZEI 1->2"});

  fill_closeness_percent(state.distance, K1, K2, links);

  // PL of every pair u <= v, on the worker threads, into name_links.
  std::vector<float> pkrat_1(static_cast<size_t>(K1) + 1);
  for (int32_t u = 1; u <= K1; ++u) pkrat_1[u] = state.distance.name_closeness[u][0];
  indirect_products(links, listed ? &simple : nullptr, K1, K2, ProductForms{},
                    [&](int32_t u_begin, int32_t u_end, int32_t v_begin, int32_t v_end,
                        const double* t, int32_t ldt) {
                      for (int32_t u = u_begin; u < u_end; ++u) {
                        const float pu = pkrat_1[u];
                        const double* row = t + static_cast<size_t>(u - u_begin) * ldt;
                        for (int32_t v = std::max(u, v_begin); v < v_end; ++v) {
                          links.name_links[u][v] =
                              link_value(row[v - v_begin], pu, pkrat_1[v], u == v);
                        }
                      }
                    });

  // The log and the progress records, in the order of the pairs. The log
  // records of a block of rows are laid out on a worker, into the block's
  // buffer, while the calling thread writes the blocks before it in row
  // order. A negative product of two pkrat_1 values stops the run at its
  // pair, after the records before it.
  constexpr int32_t kRowsPerBlock = 8;
  struct Block {
    // Room for the block's records, made once and never zeroed (each
    // record is written whole).
    std::unique_ptr<char[]> text;
    int32_t row_end[kRowsPerBlock] = {};  // where each row's records end in text
    int32_t stops = 0;                    // rows of the block that end at a stop
  };
  const int workers = thread_count();
  // A block's text holds up to 8 x 3000 records (1.2 MB): one block ahead
  // per worker.
  const int block_slots = ordered_block_slots(workers, 1);
  std::vector<Block> blocks(static_cast<size_t>(block_slots));
  ordered_blocks(
      1, K1 + 1, kRowsPerBlock, workers, block_slots,
      [&](int /*worker*/, int slot, int b, int e) {
        Block& block = blocks[static_cast<size_t>(slot)];
        if (!block.text) {
          block.text.reset(new char[kLinkRecordBytes * kRowsPerBlock * static_cast<size_t>(K1)]);
        }
        char* end = block.text.get();
        block.stops = 0;
        for (int32_t u = b; u < e; ++u) {
          const float pu = pkrat_1[u];
          int32_t last = K1;
          for (int32_t v = u + 1; v <= K1; ++v) {
            if (pu * pkrat_1[v] < 0.0f) {
              last = v - 1;
              block.stops |= 1 << (u - b);
              break;
            }
          }
          end = write_link_records(end, u, u, last, links.name_links[u].data());
          block.row_end[u - b] = static_cast<int32_t>(end - block.text.get());
        }
      },
      [&](int slot, int b, int e) {
        const Block& block = blocks[static_cast<size_t>(slot)];
        int32_t from = 0;
        for (int32_t u = b; u < e; ++u) {
          io.out.progress({"name1 ", u}, K1);
          log.bytes(block.text.get() + from, static_cast<size_t>(block.row_end[u - b] - from));
          from = block.row_end[u - b];
          if (block.stops & (1 << (u - b))) throw StopRun::with_text("OTRICATELNAYA KRATNOST. STOP (ncros)");
        }
      });
  log.close_keep();
}

}  // namespace nl
