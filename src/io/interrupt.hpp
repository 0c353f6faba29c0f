// An interrupted run (SIGINT, SIGTERM, SIGHUP, and SIGPIPE: a write into a
// pipe whose reader has gone) leaves no half-written file
// beside whole ones: the output layer keeps, in a table that a signal handler
// may read, the files opened for writing that are still open, and the files
// closed since the program last read an answer at the console or a stage
// ended (a stage's scratch files and the results of a pass still under
// way). On such a signal the handler removes those files, writes one line on
// stderr naming the stage that was running, and ends the process with status
// 128 + the signal's number (130, 143, 129, 141). Files closed before that are finished
// results and stay; inputs are never in the table.
//
// Files are opened and closed on the calling thread of the stages; the
// worker threads block these signals (see parallel/threads.hpp), and a
// thread that does not passes the signal on, so the handler's work always
// runs on that thread.
#pragma once

namespace nl {

// Installs the handlers (main, once, before the first stage).
void install_interrupt_handlers();

// The unit now running, named in the interrupted line ("10_uprcod", ...): a
// string that lives for the whole run.
void set_running_stage(const char* unit);

// The output layer's side of the table. A name that does not fit the table
// is not tracked.
// A file is entered before it is opened, so that an interruption at any
// moment after its creation removes it; an open that fails drops the entry.
int begun_file_opened(const char* name);  // the slot, or -1
void begun_file_dropped(int slot);
void begun_file_closed(int slot);
void begun_file_removed(const char* name);
// An answer was read at the console, or a stage ended: what was closed until
// now is finished.
void begun_files_settled();

}  // namespace nl
