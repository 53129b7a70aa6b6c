// A figure or an argument looked up by a name the program's description
// does not hold: the lookup is worked out while compiling, and stops the
// build naming what is missing (MISUSE=1 an argument, MISUSE=2 a figure),
// also in code built without exceptions as cutdata is; with MISUSE=0 the
// same lookups name what is there and build.
#include <cstddef>

#include "ream/program.hpp"

namespace {

constexpr const toolkit::ProgramDescription& reamer = ream::Program::description;

#if MISUSE == 1
constexpr std::size_t argument = toolkit::argument_position(reamer.arguments, "depth");
#else
constexpr std::size_t argument = toolkit::argument_position(reamer.arguments, "diameter");
#endif

#if MISUSE == 2
constexpr std::size_t figure = toolkit::figure_position(reamer.figures, "flutes");
#else
constexpr std::size_t figure = toolkit::figure_position(reamer.figures, "rpm");
#endif

}  // namespace

std::size_t described_positions() { return argument + figure; }
