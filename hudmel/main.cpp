/*
 * Hands the command line words to the program and emits its result.
 */
#include "hudmel/hudmel.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(hudmel::run_hudmel(toolkit::words_of(argc, argv)));
}
