// The link counting stage: simple links of the linking-list names (how often
// two of them occur within np positions of each other) and, through the
// closeness table, the indirect link PL of every pair of working-list names.
#include "links/30_ncros_r_d.hpp"
#include "io/stop.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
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

// The link log's rows written straight into its file, at their places, on a
// thread of its own while the products go on: the rows of each column block
// are handed over as soon as the block is done (the last rows first), and a
// run of rows is a run of bytes of the file. Row u holds the pairs
// v = u..last[u]; rows after `rows` have no records. Only a regular file
// can be written so; when that fails, nothing is handed over or a write
// fails, complete() is false and the records are to be written in order.
class RowWriter {
 public:
  RowWriter(const OutFile& log, const LinkTables& links, const std::vector<int32_t>& last,
            int32_t rows)
      : links_(links), last_(last), rows_(rows), at_(static_cast<size_t>(rows) + 2, 0) {
    fd_ = ::open(log.name().c_str(), O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) close_fd();
    if (fd_ < 0) return;
    flushed_ = st.st_size;
    // The records follow what the log holds so far.
    at_[1] = log.size();
    for (int32_t u = 1; u <= rows; ++u) {
      at_[u + 1] = at_[u] + kLinkRecordBytes * static_cast<uint64_t>(last[u] - u + 1);
    }
    if (thread_.start(1, 0, [this](int) { work(); }) == 1) running_ = true;
  }
  ~RowWriter() {
    finish();
    close_fd();
  }
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // Rows [b, e) are final in name_links. They are queued in runs of a few
  // rows, so that the calling thread can take a share of the last ones.
  void hand(int32_t b, int32_t e) {
    if (!running_) return;
    e = std::min(e, rows_ + 1);
    if (b >= e) return;
    {
      std::lock_guard lock(mutex_);
      for (int32_t r = b; r < e; r += kRowsPerRun) queue_.emplace_back(r, std::min(r + kRowsPerRun, e));
    }
    more_.notify_one();
  }

  // Writes what is still queued together with the thread, waits for it and
  // tells whether every row's records are in the file.
  bool complete() {
    finish();
    return written_ == rows_ && !failed_;
  }

  // Takes back what the rows put into the file, so that the records written
  // in order after it begin on a file that holds what the log has written
  // so far and nothing beyond (a write that fails then leaves what it leaves
  // in order: the records before it, none after).
  void take_back() {
    finish();
    if (fd_ >= 0) (void)::ftruncate(fd_, static_cast<off_t>(flushed_));
  }

 private:
  void work() {
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    std::pair<int32_t, int32_t> rows;
    while (next(rows, true)) write_rows(rows, buffer.get());
  }

  // The next run of rows; false when none is left (after the last one was
  // handed over, when `wait`).
  bool next(std::pair<int32_t, int32_t>& rows, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) more_.wait(lock, [&] { return !queue_.empty() || done_; });
    if (queue_.empty()) return false;
    rows = queue_.front();
    queue_.pop_front();
    return true;
  }

  // The rows as one run of bytes, through the buffer (a row is at most 3000
  // records, 156 000 bytes).
  void write_rows(std::pair<int32_t, int32_t> rows, char* buffer) {
    if (failed_) return;
    char* end = buffer;
    uint64_t at = at_[static_cast<size_t>(rows.first)];
    for (int32_t u = rows.first; u < rows.second && !failed_; ++u) {
      const size_t bytes = static_cast<size_t>(at_[u + 1] - at_[u]);
      if (static_cast<size_t>(end - buffer) + bytes > kBuffer) {
        at = put(buffer, end, at);
        end = buffer;
      }
      end = write_link_records(end, u, u, last_[static_cast<size_t>(u)], links_.name_links[u].data());
    }
    if (!failed_) put(buffer, end, at);
    std::lock_guard lock(mutex_);
    if (!failed_) written_ += rows.second - rows.first;
  }

  // Writes [p, end) at `at`; gives the place after it.
  uint64_t put(const char* p, const char* end, uint64_t at) {
    while (p < end) {
      const ssize_t w = ::pwrite(fd_, p, static_cast<size_t>(end - p), static_cast<off_t>(at));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed_ = true;
        return at;
      }
      p += w;
      at += static_cast<uint64_t>(w);
    }
    return at;
  }

  void finish() {
    if (!running_) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    more_.notify_one();
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    std::pair<int32_t, int32_t> rows;
    while (next(rows, false)) write_rows(rows, buffer.get());
    thread_.join();
    running_ = false;
  }

  void close_fd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  static constexpr size_t kBuffer = size_t{1} << 20;
  static constexpr int32_t kRowsPerRun = 16;
  const LinkTables& links_;
  const std::vector<int32_t>& last_;
  const int32_t rows_;
  std::vector<uint64_t> at_;  // where row u's records begin in the file
  uint64_t flushed_ = 0;       // the bytes in the file when the rows began
  int fd_ = -1;
  bool running_ = false;
  std::mutex mutex_;
  std::condition_variable more_;
  std::deque<std::pair<int32_t, int32_t>> queue_;
  int32_t written_ = 0;
  bool done_ = false;
  std::atomic<bool> failed_{false};
  WorkerGroup thread_;  // last: the thread ends before what it uses
};

}  // namespace

void unit_30_ncros_r_d(WorkingState& state, Io& io) {
  const ListTables& lists = state.lists;
  LinkTables& links = state.links;
  const int32_t K1 = lists.koldif_1;
  const int32_t K2 = lists.koldif_2;

  io.out.rec({kEquals42});
  io.say(cp1251("НАЧИНАЕМ СЧЕТ СВЯЗЕЙ ИМЕН ПО 2-му СПИСКУ"));
  io.out.rec({kEquals42});
  OutFile log = io.files.log("temp-30n.txt");
  std::optional<InFile> param = io.files.try_open_old("rv-param.txt");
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

  std::vector<float> pkrat_1(static_cast<size_t>(K1) + 1);
  for (int32_t u = 1; u <= K1; ++u) pkrat_1[u] = state.distance.name_closeness[u][0];

  // The log's layout, known before any PL: row u holds the pairs
  // v = u..last[u], one record of fixed length each. A negative product of
  // two pkrat_1 values ends the log at its pair, after the records before
  // it, and stops the run there: the rows after it have no records.
  std::vector<int32_t> last(static_cast<size_t>(K1) + 1, K1);
  std::vector<char> stops_here(static_cast<size_t>(K1) + 1, 0);
  parallel_chunks(1, K1 + 1, 64, [&](int b, int e, int /*worker*/) {
    for (int32_t u = b; u < e; ++u) {
      const float pu = pkrat_1[u];
      for (int32_t v = u + 1; v <= K1; ++v) {
        if (pu * pkrat_1[v] < 0.0f) {
          last[u] = v - 1;
          stops_here[u] = 1;
          break;
        }
      }
    }
  });
  int32_t rows = K1;  // the rows with records
  for (int32_t u = 1; u <= K1; ++u) {
    if (stops_here[u]) {
      rows = u;
      break;
    }
  }

  // PL of every pair u <= v, on the worker threads, into name_links; with
  // two threads or more the finished rows go into the log meanwhile.
  // Without a log (a caller of the library that asks for none) the records
  // are not laid out at all: the links and the stop are the same.
  const bool logged = io.files.logs_wanted();
  std::optional<RowWriter> writer;
  if (logged && thread_count() > 1) writer.emplace(log, links, last, rows);
  indirect_products(
      links, listed ? &simple : nullptr, K1, K2, ProductForms{},
      [&](int32_t u_begin, int32_t u_end, int32_t v_begin, int32_t v_end, const double* t,
          int32_t ldt) {
        for (int32_t u = u_begin; u < u_end; ++u) {
          const float pu = pkrat_1[u];
          const double* row = t + static_cast<size_t>(u - u_begin) * ldt;
          for (int32_t v = std::max(u, v_begin); v < v_end; ++v) {
            links.name_links[u][v] = link_value(row[v - v_begin], pu, pkrat_1[v], u == v);
          }
        }
      },
      [&](int32_t b, int32_t e) {
        if (writer) writer->hand(b, e);
      });

  if (!logged) {
    for (int32_t u = 1; u <= rows; ++u) {
      io.out.progress({"name1 ", u}, K1);
      if (stops_here[u]) throw StopRun::with_text("OTRICATELNAYA KRATNOST. STOP (ncros)");
    }
    log.close_keep();
    return;
  }
  if (writer && writer->complete()) {
    // The progress records, and the buffered head of the log written when
    // the record layer would have written it had the records gone through
    // it: once its buffer holds 1 MiB (so that a file that cannot be
    // written fails after the same progress records).
    constexpr uint64_t kBufferedBytes = uint64_t{1} << 20;
    uint64_t given = log.size();
    bool head_written = false;
    for (int32_t u = 1; u <= rows; ++u) {
      io.out.progress({"name1 ", u}, K1);
      given += kLinkRecordBytes * static_cast<uint64_t>(last[u] - u + 1);
      if (!head_written && given >= kBufferedBytes) {
        log.flush();
        head_written = true;
      }
      if (stops_here[u]) throw StopRun::with_text("OTRICATELNAYA KRATNOST. STOP (ncros)");
    }
    log.close_keep();
    return;
  }
  if (writer) writer->take_back();
  writer.reset();

  // Otherwise the log and the progress records go in the order of the
  // pairs: the records of a block of rows are laid out on a worker, into the
  // block's buffer, while the calling thread writes the blocks before it in
  // row order.
  constexpr int32_t kRowsPerBlock = 8;
  struct Block {
    // Room for the block's records, made once and never zeroed (each
    // record is written whole).
    std::unique_ptr<char[]> text;
    int32_t row_end[kRowsPerBlock] = {};  // where each row's records end in text
  };
  const int workers = thread_count();
  // A block's text holds up to 8 x 3000 records (1.2 MB): one block ahead
  // per worker.
  const int block_slots = ordered_block_slots(workers, 1);
  std::vector<Block> blocks(static_cast<size_t>(block_slots));
  ordered_blocks(
      1, rows + 1, kRowsPerBlock, workers, block_slots,
      [&](int /*worker*/, int slot, int b, int e) {
        Block& block = blocks[static_cast<size_t>(slot)];
        if (!block.text) {
          block.text.reset(new char[kLinkRecordBytes * kRowsPerBlock * static_cast<size_t>(K1)]);
        }
        char* end = block.text.get();
        for (int32_t u = b; u < e; ++u) {
          end = write_link_records(end, u, u, last[u], links.name_links[u].data());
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
          if (stops_here[u]) throw StopRun::with_text("OTRICATELNAYA KRATNOST. STOP (ncros)");
        }
      });
  log.close_keep();
}

}  // namespace nl
