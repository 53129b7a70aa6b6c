#pragma once

// A machine profile's file as every front end reads it: a regular file
// only (a directory, a device or a pipe is refused at once, never waited
// on), and no more of it than a profile may hold.

#include <optional>
#include <string>
#include <string_view>

namespace cutdata {

// The file's bytes, at most one more than a profile may have (so that a
// longer one is refused as too long, not read whole); nullopt, with
// `why`, when it is no regular file or cannot be read.
std::optional<std::string> read_profile_file(std::string_view path, std::string& why);

}  // namespace cutdata
