#include "cutdata/cutdata.hpp"

int main(int argc, char** argv) { return cutdata::run_cutdata({argc, argv}, cutdata::process_io()); }
