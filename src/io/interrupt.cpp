#include "io/interrupt.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "io/console_screen.hpp"
#include "io/notice.hpp"
#include "io/texts.hpp"

namespace nl {

namespace {

constexpr int kSlots = 128;
constexpr size_t kNameMax = 512;

enum SlotState : int { kFree = 0, kClaimed = 1, kOpen = 2, kClosed = 3 };

struct Slot {
  std::atomic<int> state{kFree};
  char name[kNameMax];
};
Slot slots[kSlots];

std::atomic<const char*> running_stage{"00_MAIN"};
pthread_t stages_thread;

// What a person reads about each unit, in the encoding of stderr (made once
// when the handlers are installed, so the handler only copies bytes).
struct StageWords {
  const char* unit;
  const char* russian;
  std::string shown;
};
StageWords stage_words[] = {
    {"00_MAIN", N_("чтение алфавитов консоли"), {}},
    {"10_uprcod", N_("чтение списков"), {}},
    {"20_d_01_DL_F", N_("расстояния между именами"), {}},
    {"30_ncros_r_d", N_("подсчёт связей"), {}},
    {"40_gistogram", N_("гистограмма"), {}},
    {"50_matrica", N_("проход матрицы связей и рисунки"), {}},
    {"00_razvilka", N_("ожидание ответа 1 или 2"), {}},
    {"import", N_("запись списка из таблицы"), {}},
};
std::string said_interrupted, said_in_stage, said_removed, said_closed_pipe;

void put(const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(2, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}
void put(const char* s) { put(s, std::strlen(s)); }
void put(const std::string& s) { put(s.data(), s.size()); }
void put_number(int v) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < 11);
  char out[12];
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  put(out, static_cast<size_t>(n));
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
  }
  return "signal";
}

extern "C" void on_interrupt(int sig) {
  // A thread that did not block the signal passes it on to the stages'
  // thread, whose work the removal must not cross.
  if (!pthread_equal(pthread_self(), stages_thread)) {
    pthread_kill(stages_thread, sig);
    return;
  }
  int removed = 0;
  for (Slot& s : slots) {
    const int st = s.state.load(std::memory_order_acquire);
    if (st == kOpen || st == kClosed) {
      if (::unlink(s.name) == 0) ++removed;
    }
  }
  const char* unit = running_stage.load();
  const std::string* words = nullptr;
  for (const StageWords& w : stage_words) {
    if (std::strcmp(w.unit, unit) == 0) words = &w.shown;
  }
  // The line starts on a line of its own, also after a progress line.
  ConsoleScreen::end_progress_line_in_signal_handler();
  // namelinks: прервано (SIGINT) на этапе "подсчёт связей"; удалены начатые
  // этапом файлы: 3
  put("namelinks: ");
  put(said_interrupted);
  put(" (");
  put(signal_name(sig));
  if (sig == SIGPIPE) {
    put(": ");
    put(said_closed_pipe);
  }
  put(") ");
  if (words != nullptr) {
    put(said_in_stage);
    put(" \"");
    put(*words);
    put("\"");
  } else {
    put(unit);
  }
  put("; ");
  put(said_removed);
  put(" ");
  put_number(removed);
  put("\n");
  ::_exit(128 + sig);
}

}  // namespace

void install_interrupt_handlers() {
  stages_thread = pthread_self();
  said_interrupted = for_stderr(tr("прервано"));
  said_in_stage = for_stderr(tr("на этапе"));
  said_removed = for_stderr(tr("удалены начатые этапом файлы:"));
  said_closed_pipe = for_stderr(tr("закрыт канал, в который шёл вывод"));
  for (StageWords& w : stage_words) w.shown = for_stderr(tr(w.russian));
  struct sigaction sa{};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGINT);
  sigaddset(&sa.sa_mask, SIGTERM);
  sigaddset(&sa.sa_mask, SIGHUP);
  sigaddset(&sa.sa_mask, SIGPIPE);
  // A closed pipe (the console's reader gone, as with `| head`) ends the run
  // as an interruption does, instead of killing it with its files half made.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(sig, &sa, nullptr);
  // A file-size limit then shows as a write error naming the file instead of
  // ending the process without a word.
  signal(SIGXFSZ, SIG_IGN);
}

void set_running_stage(const char* unit) { running_stage.store(unit); }

int begun_file_opened(const char* name) {
  const size_t n = std::strlen(name);
  if (n == 0 || n >= kNameMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (slots[i].state.compare_exchange_strong(expected, kClaimed)) {
      std::memcpy(slots[i].name, name, n + 1);
      slots[i].state.store(kOpen, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void begun_file_closed(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  int expected = kOpen;
  slots[slot].state.compare_exchange_strong(expected, kClosed);
}

void begun_file_dropped(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].state.store(kFree, std::memory_order_release);
}

void begun_file_removed(const char* name) {
  for (Slot& s : slots) {
    if (s.state.load() == kClosed && std::strcmp(s.name, name) == 0) s.state.store(kFree);
  }
}

void begun_files_settled() {
  for (Slot& s : slots) {
    int expected = kClosed;
    s.state.compare_exchange_strong(expected, kFree);
  }
}

}  // namespace nl
