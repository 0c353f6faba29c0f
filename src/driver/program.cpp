// The program's body: loads the console alphabets, runs the four preparation
// stages once and then the matrix stage and the branch prompt until the user
// ends the run.
#include <cstdio>
#include <exception>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "driver/00_razvilka.hpp"
#include "io/console.hpp"
#include "io/console_screen.hpp"
#include "io/terminal.hpp"
#include "driver/stage_clock.hpp"
#include "driver/command_line.hpp"
#include "driver/program.hpp"
#include "io/folder_lock.hpp"
#include "io/interrupt.hpp"
#include "io/notice.hpp"
#include "io/texts.hpp"
#include "parallel/kernel_paths.hpp"
#include "parallel/threads.hpp"
#include "parallel/usable_cpus.hpp"
#include "api/run.hpp"
#include "parallel/heap.hpp"
#include "state/working_state.hpp"
#include "tools/check.hpp"
#include "tools/explanations.hpp"

namespace {

// Words for people on standard error, after the prescribed console line or
// report.
void explain(const std::string& text) {
  if (!text.empty()) nl::say_to_person(text);
}

}  // namespace

namespace nl {
namespace {

// NAMELINKS_THREADS, checked before anything runs: false (after the message)
// when the value is refused.
bool apply_thread_setting() {
  const ThreadSetting t =
      thread_setting(std::getenv("NAMELINKS_THREADS"), static_cast<unsigned>(usable_cpus()));
  if (!t.error.empty()) {
    notice("namelinks", trf("переменная NAMELINKS_THREADS должна быть целым числом от 1 до {max} "
                            "(числом потоков), а не \"{value}\"; задайте её так или уберите",
                            {{"max", std::to_string(kMaxThreads)},
                             {"value", std::getenv("NAMELINKS_THREADS")}}));
    return false;
  }
  if (t.capped) {
    notice("namelinks",
           trnf("NAMELINKS_THREADS={asked} больше числа процессоров, доступных расчёту ({n}); "
                "работа идёт на {n} процессоре",
                "NAMELINKS_THREADS={asked} больше числа процессоров, доступных расчёту ({n}); "
                "работа идёт на {n} процессорах",
                t.count, {{"asked", std::to_string(t.asked)}}));
  }
  set_thread_count(t.count);
  on_thread_shortfall([](int wanted, int started) {
    notice("namelinks",
           trnf("удалось запустить только {n} из {wanted} дополнительных потоков; работа идёт "
                "на них",
                "удалось запустить только {n} из {wanted} дополнительных потоков; работа идёт "
                "на них",
                started, {{"wanted", std::to_string(wanted)}}));
  });
  return true;
}

// NAMELINKS_KERNELS, checked before anything runs: false (after the message)
// when the value names no kernel path or one this processor cannot execute.
bool apply_kernel_setting() {
  const char* value = std::getenv("NAMELINKS_KERNELS");
  const KernelSetting k = kernel_setting(value);
  if (!k.error.empty()) {
    const std::string all = "auto, " + kernel_path_names({std::begin(kKernelPaths), std::end(kKernelPaths)});
    notice("namelinks",
           k.unknown ? trf("переменная NAMELINKS_KERNELS может быть одним из: {all}, а не "
                           "\"{value}\"; задайте одно из них или уберите её",
                           {{"all", all}, {"value", value}})
                     : trf("этот процессор не выполняет ядра {value} (NAMELINKS_KERNELS); он "
                           "выполняет: {runnable}; задайте одно из них или уберите переменную",
                           {{"value", value}, {"runnable", kernel_path_names(runnable_kernel_paths())}}));
    return false;
  }
  set_kernel_path(k.path);
  return true;
}

// NAMELINKS_STRICT: "1" makes a stop on a failure exit with status 3, so
// that a script can tell it from a finished run; unset, empty or "0" keeps
// the status 0 of every stop. -1 (after the message) for any other value.
int strict_setting() {
  const char* v = std::getenv("NAMELINKS_STRICT");
  if (v == nullptr || std::strcmp(v, "") == 0 || std::strcmp(v, "0") == 0) return 0;
  if (std::strcmp(v, "1") == 0) return 1;
  notice("namelinks", trf("переменная NAMELINKS_STRICT может быть 0 или 1, а не \"{value}\"; "
                          "задайте одно из двух или уберите её",
                          {{"value", v}}));
  return -1;
}

// The I/O error report and its explanation. The report may echo console
// bytes (an answer): shown as they were typed.
void report(const IoFailure& failure) {
  say_to_person("namelinks: " + failure_report(failure) + "\n");
  explain(explain_failure(failure));
}

}  // namespace
}  // namespace nl

int nl::program_main(int argc, char** argv, std::span<const AddCommand> more_commands) {
  const nl::ClosedStreams closed = nl::fill_closed_standard_streams();
  // How the console is shown (NAMELINKS_CONSOLE), decided before anything runs.
  if (int s = nl::set_up_console_from_environment(); s != 0) return s;
  if (argc > 1) return nl::run_command_line(argc, argv, more_commands);
  // The dialogue reads its answers from standard input and writes the
  // console to standard output: said plainly when either is closed.
  if (closed.in || closed.out) {
    nl::notice("namelinks",
               closed.in ? nl::tr("стандартный ввод закрыт: ответам диалога неоткуда прийти; запустите "
                                  "namelinks в терминале или с файлом ответов (namelinks < answers)")
                         : nl::tr("стандартный вывод закрыт: консоли расчёта некуда писать; направьте "
                                  "её в файл (namelinks > console.txt)"));
    return 1;
  }
  nl::keep_large_blocks_out_of_the_heap();

  if (!nl::apply_thread_setting()) return 2;
  if (!nl::apply_kernel_setting()) return 2;
  const int strict = nl::strict_setting();
  if (strict < 0) return 2;

  // One run at a time in a folder: a second one would mix its files with ours.
  nl::FolderLock folder_lock(".");
  if (folder_lock.state() == nl::FolderLock::State::busy) {
    folder_lock.report_busy("namelinks");
    return 1;
  }
  nl::set_run_lock(&folder_lock);
  nl::install_interrupt_handlers();

  // What the check finds in the input files, before the dialogue begins.
  try {
    explain(nl::report_before_run());
  } catch (const std::exception&) {
    // The run itself reports whatever it meets.
  }

  // The display outlives the console streams that write into it.
  nl::ConsoleScreen screen(nl::console_shown());
  nl::Io io(nl::OutFile::console(screen), nl::InFile::console(screen), nl::ConsoleAlphabets{});
  int status = 0;
  try {
    io.alphabets = nl::load_console_alphabets();
    nl::WorkingStatePtr state = nl::make_working_state();
    nl::StageClock clock;
    std::string answer = " ";
    // The run through the library interface, with this console's dialogue.
    nl::api::console_run(
        *state, io, [&](const char* stage, const std::function<void()>& run) { clock.run(stage, run); },
        [&] {
          nl::set_running_stage("00_razvilka");
          nl::unit_00_razvilka(io, answer);
        });
  } catch (const nl::StopRun& stop) {
    if (strict == 1 && !stop.by_user) status = 3;
    try {
      io.out.line(stop.has_text ? stop.message : std::string("Stop - Program terminated."));
      io.out.flush();
    } catch (const nl::IoFailure& failure) {
      nl::report(failure);
      status = 1;
    }
    explain(nl::explain_stop(stop));
  } catch (const nl::IoFailure& failure) {
    try {
      io.out.flush();
    } catch (...) {
    }
    nl::report(failure);
    status = 1;
    // The same failure met again when its file was closed is said once.
    if (auto again = nl::take_deferred_failure();
        again && (again->file != failure.file || again->operation != failure.operation)) {
      nl::report(*again);
    }
  } catch (const std::bad_alloc&) {
    nl::say_to_person("namelinks: " + nl::tr("ошибка при выполнении: не хватает памяти") + "\n");
    status = 1;
  } catch (const std::exception& fault) {
    // An internal check that can only fail on a fault of the program itself.
    try {
      io.out.flush();
    } catch (...) {
    }
    nl::say_to_person("namelinks: " +
                      nl::trf("внутренняя ошибка программы: {what}; сообщите о ней разработчикам, "
                              "приложив входные файлы",
                              {{"what", fault.what()}}) +
                      "\n");
    status = 1;
  }
  // An output that could not be written when the stop closed it.
  if (auto late = nl::take_deferred_failure()) {
    nl::report(*late);
    status = 1;
  }
  return status;
}
