/*
 * Passes the arguments through the program and returns the emitted status.
 */
#include "hudmel/hudmel.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(hudmel::run_hudmel({argc, argv}));
}
