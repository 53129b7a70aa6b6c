/*
 * Runs the reamer on the process's arguments and returns emit's result as exit status.
 */
#include "ream/ream.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(ream::run_ream({argc, argv}));
}
