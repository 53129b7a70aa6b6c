/*
 * Passes the process arguments to run_talven and returns what emit makes of the result.
 */
#include "talven/talven.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(talven::run_talven({argc, argv}));
}
