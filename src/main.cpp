/*
 * Hands the command line to korvex::run and returns its result as the exit code.
 */
#include "lib/Run.h"

int main(int argc, char** argv) {
    return korvex::run(argc, argv);
}
