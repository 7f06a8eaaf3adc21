/*
 * Applies a header click to a sort state; for example, column 2 ascending clicked on 2 again
 * becomes column 2 descending.
 */
#include "state/program_state.h"

namespace nimbrel::state {

void SortState::Click(int clicked) {
  if (clicked == column) {
    ascending = !ascending;
  } else {
    column = clicked;
    ascending = true;
  }
}

}  // namespace nimbrel::state
