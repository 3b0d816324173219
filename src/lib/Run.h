#pragma once

namespace korvex {

/// Starts the host and runs its event loop; returns the process exit code.
int run(int argc, char** argv);

} // namespace korvex
