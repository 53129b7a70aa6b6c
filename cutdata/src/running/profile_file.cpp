#include "cutdata/profile_file.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "cutdata/machine_profile.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace cutdata {

std::optional<std::string> read_profile_file(std::string_view path, std::string& why) {
  const std::string name(path);
#ifdef _WIN32
  const int file = _open(name.c_str(), _O_RDONLY | _O_BINARY);
#else
  // Not blocking: opening a pipe with no writer would wait for one. Then
  // the open file itself is checked, so that nothing can be swapped in
  // between a look at the name and the open.
  const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
  if (file < 0) {
    why = errno == ENOENT ? "no such file" : "cannot be opened";
    return std::nullopt;
  }
#ifdef _WIN32
  struct _stat64 status;
  const bool regular = _fstat64(file, &status) == 0 && (status.st_mode & _S_IFREG) != 0;
#else
  struct stat status;
  const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
#endif
  std::string text;
  if (!regular) {
    why = "not a regular file (a directory, a device or a pipe)";
  } else {
    char buffer[4096];
    while (text.size() <= longest_profile) {
#ifdef _WIN32
      const long got = _read(file, buffer, sizeof buffer);
#else
      const long got = ::read(file, buffer, sizeof buffer);
#endif
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        why = "cannot be read";
        break;
      }
      if (got == 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
#ifdef _WIN32
  _close(file);
#else
  ::close(file);
#endif
  if (!why.empty()) return std::nullopt;
  return text;
}

}  // namespace cutdata
