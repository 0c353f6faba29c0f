// The heap policy of the program.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nl {

// Blocks of 256 KiB and more get memory of their own from the system, given
// back as soon as they are freed. By default the C library raises that bound
// each time such a block is freed (up to 32 MiB) and then keeps freed memory,
// above all in the worker threads' heaps; the buffers of the stages' workers
// would then stay in the resident size of every later stage, and the peak
// would grow with the number of threads. Call once, at the start.
inline void keep_large_blocks_out_of_the_heap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace nl
