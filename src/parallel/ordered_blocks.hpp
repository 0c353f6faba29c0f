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
// flight, 0 .. slots-1: a slot is reused only after its block was
// delivered, so workers run at most `slots` blocks ahead of the delivery.
//
// With one worker, or when no thread can be started, every block is
// computed and delivered on the calling thread, one after the other; a
// thread that cannot be started just leaves fewer workers. An exception of
// compute or deliver for a block stops the workers: the blocks before it are
// still delivered, none after it, and the exception of the earliest such
// block is rethrown on the calling thread once the workers have ended, just
// as on one thread.
void ordered_blocks(int begin, int end, int block, int workers, int slots,
                    const std::function<void(int worker, int slot, int b, int e)>& compute,
                    const std::function<void(int slot, int b, int e)>& deliver);

// Slots for `workers` workers that may each run about `ahead` blocks ahead
// of the delivery. More slots cost the caller's storage per slot; they keep
// the workers busy while the calling thread waits to be scheduled (on a
// loaded machine, a short block is done long before that).
inline int ordered_block_slots(int workers, int ahead) {
  return (ahead < 1 ? 1 : ahead) * (workers < 1 ? 1 : workers) + 2;
}

}  // namespace nl
