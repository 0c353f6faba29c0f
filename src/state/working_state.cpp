/*
 * Creates the shared state as one calloc block, without running constructors, and releases it with
 * the matching free.
 */
#include "state/working_state.hpp"

#include <cstdlib>
#include <new>
#include <type_traits>

namespace nl {

static_assert(std::is_trivially_copyable_v<WorkingState>);
// free runs no destructor, so a member needing one must not compile.
static_assert(std::is_trivially_destructible_v<WorkingState>);

void FreeDeleter::operator()(WorkingState* p) const { std::free(p); }

WorkingStatePtr make_working_state() {
  void* mem = std::calloc(1, sizeof(WorkingState));
  if (mem == nullptr) throw std::bad_alloc();
  return WorkingStatePtr(static_cast<WorkingState*>(mem));
}

}  // namespace nl
