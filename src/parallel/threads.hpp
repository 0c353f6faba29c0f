// Worker threads for the hot loops. NAMELINKS_THREADS sets the count (default:
// all cores). Results never depend on the count: callers split independent
// rows and merge in a fixed order.
#pragma once

#include <functional>

namespace nl {

int thread_count();

// Runs body(chunk_begin, chunk_end, worker_index) over [begin, end) split in
// contiguous chunks of at most `grain` items handed out dynamically to
// thread_count() workers. body must not throw across threads: exceptions are
// caught and the first one is rethrown after all workers stop.
void parallel_chunks(int begin, int end, int grain,
                     const std::function<void(int, int, int)>& body);

}  // namespace nl
