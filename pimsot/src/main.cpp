#include "pimsot/pimsot.hpp"
#include "toolkit/console_output.hpp"

int main(int argc, char** argv) {
  return toolkit::emit(pimsot::run_pimsot({argc, argv}));
}
