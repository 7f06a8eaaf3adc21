#pragma once

namespace nimbrel::app {
// The program's life from start to end; returns the process exit code.
// The platform and the framework backend must be installed by the caller's build.
int RunProgram(int argc, char** argv);
}  // namespace nimbrel::app
