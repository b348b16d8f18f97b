// Start-up, the run and the way out.
#pragma once

namespace kestrix {

// The whole program: returns 0 after a normal end, 20 after a start-up
// failure (its message then is on standard output).
int runKestrix();

}  // namespace kestrix
