// Blocks of consecutive rows computed ahead on worker threads and handed
// over strictly in row order on the calling thread: the shape of every
// stage whose rows are independent but whose records must come out in order.
#pragma once

#include <functional>

namespace nl {

// Computes rows [begin, end) in blocks of `block` consecutive rows.
//
// compute(worker, slot, b, e) runs on one of the workers (worker numbers
// 0 .. workers-1, so callers can keep storage per worker) for the rows
// [b, e); deliver(slot, b, e) then runs on the calling thread, block after
// block in row order. `slot` numbers the caller's storage for a block in
// flight, 0 .. ordered_block_slots(workers)-1: a slot is reused only after
// its block was delivered, so workers run at most that many blocks ahead.
//
// With one worker, or when no thread can be started, every block is
// computed and delivered on the calling thread, one after the other; a
// thread that cannot be started just leaves fewer workers. The first
// exception of compute or deliver stops the workers and is rethrown on the
// calling thread once they have all ended.
void ordered_blocks(int begin, int end, int block, int workers,
                    const std::function<void(int worker, int slot, int b, int e)>& compute,
                    const std::function<void(int slot, int b, int e)>& deliver);

// The number of block slots ordered_blocks uses with `workers` workers.
inline int ordered_block_slots(int workers) { return (workers < 1 ? 1 : workers) + 2; }

}  // namespace nl
