// A program's own headers are private to it: built against hudmel, its
// couplet scan is not found.
#include "couplet_scan.hpp"
