// The shared working state: every table and scalar the stages share, at its
// fixed capacity, zeroed at start, created once by the driver.
#pragma once

#include <memory>

#include "state/distance_tables.hpp"
#include "state/link_tables.hpp"
#include "state/list_tables.hpp"
#include "state/matrix_tables.hpp"
#include "state/time_matrix_tables.hpp"
#include "state/walk_tables.hpp"

namespace nl {

struct WorkingState {
  ListTables lists;
  DistanceTables distance;
  LinkTables links;
  WalkTables walk;
  MatrixTables matrix;
  TimeMatrixTables images;
};

struct FreeDeleter {
  void operator()(WorkingState* p) const;
};
using WorkingStatePtr = std::unique_ptr<WorkingState, FreeDeleter>;

// A zeroed state. The memory comes from the system's zero pages, so tables a
// run does not touch cost nothing.
WorkingStatePtr make_working_state();

}  // namespace nl
