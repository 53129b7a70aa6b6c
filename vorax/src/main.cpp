/*
 * Runs the VORAX calculation on the command line; emit's return value becomes the exit status.
 */
#include "vorax/vorax.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(vorax::run_vorax({argc, argv}));
}
