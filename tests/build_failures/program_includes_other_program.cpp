// A program sees no other program: built against vorax, talven's header is
// not found.
#include "talven/talven.hpp"
