// Runs the examples a document shows and compares what the commands write,
// byte for byte, with what the document says they write.
//
//   document_examples [--update] --bin DIR --build DIR --files DIR... --work DIR
//                     [--link NAME=DIR]... FILE...
//
// An example is a fenced block opened with ```console: each "$ command"
// line, then the lines the command writes (standard output and standard
// error, as a terminal shows them), then "exit status: N" when the status
// is not 0. Words after "console" on the opening line: "crlf" when every
// line the commands write ends in CR LF (the programs' reports), else
// each ends in LF; "skip: why" for a block that cannot run here (it is
// listed, not run); "needs:PATH" for a block that runs only where the
// work folder has PATH (build/python/module, which a build option adds;
// build-web/package, from the WebAssembly build that --link gives), else
// is listed as skipped; "needs-command:NAME" for one that runs only where
// NAME is on PATH (a tool another package installs). A "$ " line
// anywhere else is an example that is not marked, and fails the check, so
// that no example goes untested.
//
// The commands run with /bin/sh in the --work folder, which holds the
// files of every --files folder and a link "build" to the --build folder
// (so that build/bin/hudmel is this build's), a link NAME for each --link
// NAME=DIR, with --bin first on PATH. With
// --update, the document's lines of each differing example are rewritten
// from what the commands wrote. Exits 77 (skipped) in a build whose
// ceiling or closing notice is not the default the examples show.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_diff.hpp"
#include "toolkit/build_settings.hpp"

extern char** environ;

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether an executable of this name is in a folder of PATH.
bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

struct Example {
  std::size_t command_line;  // index of the "$ " line
  std::size_t end_line;      // one past its last line (output and status)
  std::string command;
  std::string shown;         // the output as the document shows it, line ends made real
  int status = 0;
  bool crlf = false;
};

struct Document {
  std::vector<std::string> lines;  // without their LF
  std::vector<Example> examples;
  std::vector<std::string> problems;
  std::vector<std::string> skipped;
};

constexpr std::string_view status_prefix = "exit status: ";

Document read_document(const std::string& path) {
  Document document;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    document.problems.push_back(path + ": cannot be read");
    return document;
  }
  for (std::string line; std::getline(file, line);) document.lines.push_back(line);
  const auto& lines = document.lines;
  auto where = [&](std::size_t index) { return path + ":" + std::to_string(index + 1); };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!starts_with(line, "```")) {
      if (starts_with(line, "$ ") || starts_with(line, "    $ ")) {
        document.problems.push_back(where(i) + ": an example outside a ```console block");
      }
      continue;
    }
    const std::string info = line.substr(3);
    std::size_t close = i + 1;
    while (close < lines.size() && !starts_with(lines[close], "```")) ++close;
    if (close == lines.size()) {
      document.problems.push_back(where(i) + ": a block that is never closed");
      break;
    }
    if (!starts_with(info, "console")) {
      for (std::size_t j = i + 1; j < close; ++j) {
        if (starts_with(lines[j], "$ ")) {
          document.problems.push_back(where(j) + ": an example in a block not marked console");
        }
      }
      i = close;
      continue;
    }
    std::istringstream words(info.substr(7));
    bool crlf = false;
    std::string skip_reason;
    for (std::string word; words >> word;) {
      if (word == "crlf") {
        crlf = true;
      } else if (starts_with(word, "needs-command:")) {
        // A tool from another package (LinuxCNC's rs274): run where installed.
        const std::string needed = word.substr(14);
        if (!on_path(needed)) skip_reason = needed + " is not installed";
      } else if (starts_with(word, "needs:")) {
        // A part another build or a build option adds: run where built.
        const std::string needed = word.substr(6);
        if (!std::filesystem::exists(needed)) skip_reason = needed + " is not built here";
      } else if (word == "skip:" || word == "skip") {
        std::getline(words, skip_reason);
        skip_reason = skip_reason.empty() ? "no reason given" : skip_reason.substr(1);
      } else {
        document.problems.push_back(where(i) + ": unknown word \"" + word + "\"");
      }
    }
    if (!skip_reason.empty()) {
      document.skipped.push_back(where(i) + ": " + skip_reason);
      i = close;
      continue;
    }
    if (i + 1 == close || !starts_with(lines[i + 1], "$ ")) {
      document.problems.push_back(where(i) + ": a console block starts with its \"$ command\"");
    }
    for (std::size_t j = i + 1; j < close;) {
      Example example;
      example.command_line = j;
      example.command = lines[j].substr(2);
      example.crlf = crlf;
      std::size_t end = j + 1;
      while (end < close && !starts_with(lines[end], "$ ")) ++end;
      example.end_line = end;
      std::size_t output_end = end;
      if (output_end > j + 1 && starts_with(lines[output_end - 1], status_prefix)) {
        --output_end;
        example.status = std::atoi(lines[output_end].c_str() + status_prefix.size());
      }
      for (std::size_t k = j + 1; k < output_end; ++k) {
        example.shown += lines[k];
        example.shown += crlf ? "\r\n" : "\n";
      }
      document.examples.push_back(std::move(example));
      j = end;
    }
    i = close;
  }
  return document;
}

struct Outcome {
  std::string out;  // standard output and standard error, in the order written
  int status = -1;
};

Outcome run_shell(const std::string& command) {
  Outcome outcome;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  std::string text = command;
  char* argv[] = {shell.data(), dash_c.data(), text.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) outcome.out.append(buffer, n);
  close(pipe_ends[0]);
  if (spawned != 0) return outcome;
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return outcome;
}

// The document's lines for what a command wrote; nothing when a document
// line cannot show it (another line end, a line that would read as a
// command, a status or a fence).
std::optional<std::vector<std::string>> shown_lines(const Outcome& outcome, bool crlf) {
  const std::string_view line_end = crlf ? "\r\n" : "\n";
  std::vector<std::string> lines;
  std::string_view rest = outcome.out;
  while (!rest.empty()) {
    const std::size_t end = rest.find(line_end);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos || starts_with(line, "$ ") ||
        starts_with(line, "```") || starts_with(line, status_prefix)) {
      return std::nullopt;
    }
    lines.emplace_back(line);
    rest.remove_prefix(end + line_end.size());
  }
  if (outcome.status != 0) lines.push_back(std::string(status_prefix) + std::to_string(outcome.status));
  return lines;
}

[[noreturn]] void usage_error(const std::string& why) {
  std::fprintf(stderr,
               "document_examples: %s\nusage: document_examples [--update] --bin DIR --build DIR "
               "--files DIR... --work DIR [--link NAME=DIR]... FILE...\n",
               why.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin, build, work;
  std::vector<std::string> files;
  bool update = false;
  std::vector<std::string> documents;
  std::vector<std::pair<std::string, std::string>> links;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(option + " needs a value");
      return argv[++i];
    };
    if (option == "--bin") {
      bin = value();
    } else if (option == "--build") {
      build = value();
    } else if (option == "--files") {
      files.push_back(value());
    } else if (option == "--work") {
      work = value();
    } else if (option == "--link") {
      const std::string link = value();
      const std::size_t equals = link.find('=');
      if (equals == std::string::npos || equals == 0) usage_error("--link takes NAME=DIR");
      links.emplace_back(link.substr(0, equals), link.substr(equals + 1));
    } else if (option == "--update") {
      update = true;
    } else if (starts_with(option, "--")) {
      usage_error("unknown option " + option);
    } else {
      documents.push_back(std::filesystem::absolute(option).string());
    }
  }
  if (documents.empty() || bin.empty() || build.empty() || files.empty() || work.empty()) {
    usage_error("a folder or the document is missing");
  }
  if (toolkit::spindle_speed_limit != 3000.0f ||
      std::string_view(toolkit::closing_notice_text) != "Verify data before machining.") {
    std::printf("skipped: the examples show the default ceiling and closing notice\n");
    return 77;
  }

  namespace fs = std::filesystem;
  fs::remove_all(work);
  fs::create_directories(work);
  for (const std::string& folder : files) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      fs::copy_file(entry.path(), fs::path(work) / entry.path().filename());
    }
  }
  fs::create_directory_symlink(fs::absolute(build), fs::path(work) / "build");
  for (const auto& [name, folder] : links) {
    fs::create_directory_symlink(fs::absolute(folder), fs::path(work) / name);
  }
  const std::string path = fs::absolute(bin).string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  setenv("PATH", path.c_str(), 1);
  unsetenv("CUTDATA_MAX_RPM");  // the examples give the ceiling and machine they use
  unsetenv("CUTDATA_MACHINE");
  if (chdir(work.c_str()) != 0) usage_error("cannot enter " + work);

  int passed = 0;
  int failed = 0;
  int updated = 0;
  for (const std::string& name : documents) {
    Document document = read_document(name);
    for (const std::string& problem : document.problems) {
      std::printf("FAIL %s\n", problem.c_str());
      ++failed;
    }
    for (const std::string& skip : document.skipped) std::printf("skipped %s\n", skip.c_str());
    // Differing examples, from the last up, so that earlier line numbers hold.
    std::vector<std::pair<const Example*, std::vector<std::string>>> rewrites;
    for (const Example& example : document.examples) {
      const Outcome outcome = run_shell(example.command);
      const std::string where = name + ":" + std::to_string(example.command_line + 1);
      if (outcome.out == example.shown && outcome.status == example.status) {
        ++passed;
        continue;
      }
      if (update) {
        if (auto lines = shown_lines(outcome, example.crlf)) {
          rewrites.emplace_back(&example, std::move(*lines));
          std::printf("UPDATE %s: $ %s\n", where.c_str(), example.command.c_str());
          ++updated;
          continue;
        }
      }
      ++failed;
      std::printf("FAIL %s: $ %s\n", where.c_str(), example.command.c_str());
      if (outcome.out != example.shown) {
        std::printf("%s", text_diff::unified_diff(example.shown, outcome.out, "shown", "written").c_str());
      }
      if (outcome.status != example.status) {
        std::printf("exit status %d, shown %d\n", outcome.status, example.status);
      }
      if (update) std::printf("  (a document line cannot show this output)\n");
    }
    if (rewrites.empty()) continue;
    for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
      auto& lines = document.lines;
      const auto first = lines.begin() + static_cast<std::ptrdiff_t>(it->first->command_line + 1);
      const auto last = lines.begin() + static_cast<std::ptrdiff_t>(it->first->end_line);
      lines.insert(lines.erase(first, last), it->second.begin(), it->second.end());
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (const std::string& line : document.lines) out << line << '\n';
    if (!out.flush()) {
      std::fprintf(stderr, "document_examples: %s: cannot be written\n", name.c_str());
      return 2;
    }
  }
  std::printf("%d passed, %d failed", passed, failed);
  if (update) std::printf(", %d updated", updated);
  std::printf("\n");
  return failed == 0 ? 0 : 1;
}
