#include <cstdio>
#include <cstdlib>

#include "cutdata/cutdata.hpp"
#include "toolkit/console_output.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cutdata {
namespace {

class ProcessIo final : public Io {
 public:
  const char* environment(const char* name) override { return std::getenv(name); }

  bool read_file(std::string_view path, std::string& contents) override {
    std::FILE* file = nullptr;
    if (path == "-") {
#ifdef _WIN32
      _setmode(0, _O_BINARY);
#endif
      file = stdin;
    } else {
      file = std::fopen(std::string(path).c_str(), "rb");
    }
    if (!file) return false;
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) contents.append(block, n);
    const bool read_whole = !std::ferror(file);
    if (file != stdin) std::fclose(file);
    return read_whole;
  }

  bool write_output(std::string_view bytes) override {
    return toolkit::emit(bytes, 0, toolkit::standard_output()) == 0;
  }

  void write_error(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
};

}  // namespace

Io& process_io() {
  static ProcessIo io;
  return io;
}

}  // namespace cutdata
