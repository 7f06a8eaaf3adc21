// Entry point of nimbrel.exe (mingw's runtime calls main for GUI programs too).
#include "app/program.h"

int main(int argc, char** argv) { return nimbrel::app::RunProgram(argc, argv); }
