/*
 * Hands the command line to RunZorvProgram and returns its exit code.
 */
#include "programforms.h"

int main(int argc, char **argv) { return RunZorvProgram(argc, argv); }
