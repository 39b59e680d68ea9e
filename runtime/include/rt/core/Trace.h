#pragma once
// Start-up and frame marks for the start-up benchmark and the windowed tests (frames drawn, changes
// of the frame rate): with LUMVAR_TRACE_FRAMES set, each mark goes to standard error as
// "lumvar-trace <monotonic ms> <what>" (the clock the benchmark shares with the program); without it
// a mark costs a test of one flag.
#include <string_view>

namespace rt {

bool tracing();
void traceMark(std::string_view what);

}  // namespace rt
