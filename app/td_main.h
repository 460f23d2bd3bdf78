#pragma once
// The td program: command line, engine set-up, the scenes, and the run loop
// (windowed, or headless under the script driver).
namespace td {
int RunMain(int argc, char** argv);
}
