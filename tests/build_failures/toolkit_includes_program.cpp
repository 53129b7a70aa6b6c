// The toolkit sees none of the programs: built against the toolkit alone,
// a program's header is not found.
#include "talven/talven.hpp"
