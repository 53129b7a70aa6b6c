// Runs the golden cases against the programs of any build, started
// directly or through a launcher (an emulator, wine, node), and compares
// standard output byte for byte and the exit status.
//
//   golden_runner [options] FILE...
//     --bin DIR            where the programs are (default: beside the runner)
//     --launcher WORD      put WORD before the program; may be repeated
//     --suffix TEXT        after the program's name, e.g. .exe
//     --program-as-word    run LAUNCHER... NAME WORDS... (a script that
//                          takes the program's name as its first word)
//     --ceiling RPM        the build's spindle-speed ceiling (default: this build's)
//     --notice TEXT        the build's closing notice (default: this build's)
//     --ignore-stderr      do not require standard error to stay empty
//     --timeout SECONDS    per case (default 120)
//     --update             record what the programs print now in place of
//                          each differing report and exit status, and
//                          rewrite those files (other bytes stay as they are)
//
// Prints each failing case with a unified diff of its report, then
// "N passed, M failed" (and ", K skipped" for cases made for another
// ceiling, ", U updated" with --update); exits 1 on a failure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "golden_cases.hpp"
#include "text_diff.hpp"
#include "toolkit/build_settings.hpp"

extern char** environ;

namespace {

struct Settings {
  std::string bin;
  std::vector<std::string> launcher;
  std::string suffix;
  bool program_as_word = false;
  float ceiling = toolkit::spindle_speed_limit;
  std::string notice{toolkit::closing_notice_text};
  bool ignore_stderr = false;
  int timeout_seconds = 120;
  bool update = false;
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
  std::string failure;  // why it could not run to the end
};

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

Outcome run(const Settings& settings, const std::vector<std::string>& words) {
  std::vector<std::string> argv_words = settings.launcher;
  if (settings.program_as_word) {
    argv_words.push_back(words[0]);
  } else {
    argv_words.push_back(settings.bin + "/" + words[0] + settings.suffix);
  }
  argv_words.insert(argv_words.end(), words.begin() + 1, words.end());
  std::vector<char*> argv;
  for (std::string& word : argv_words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Outcome outcome;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    outcome.failure = "no pipe";
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    outcome.failure = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
    return outcome;
  }

  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  const double deadline = now_seconds() + settings.timeout_seconds;
  int open_pipes = 2;
  while (open_pipes > 0) {
    const int wait_ms = static_cast<int>((deadline - now_seconds()) * 1000);
    if (wait_ms <= 0) {
      kill(pid, SIGKILL);
      outcome.failure = "timed out";
      break;
    }
    if (poll(fds, 2, wait_ms) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, n);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (WIFEXITED(wait_status)) {
    outcome.status = WEXITSTATUS(wait_status);
  } else if (outcome.failure.empty()) {
    outcome.failure = "ended by signal " + std::to_string(WTERMSIG(wait_status));
  }
  return outcome;
}

std::string shown(const std::string& bytes) {
  std::string text;
  for (const unsigned char c : bytes) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n\n    ";
    } else if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      text += escape;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

std::string command_of(const golden::GoldenCase& golden_case) {
  std::string command;
  for (const std::string& word : golden_case.words) command += " " + word;
  return command;
}

[[noreturn]] void usage_error(const char* why) {
  std::fprintf(stderr, "golden_runner: %s\nusage: golden_runner [options] FILE...\n", why);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  {
    std::string self = argv[0];
    const auto slash = self.rfind('/');
    settings.bin = slash == std::string::npos ? "." : self.substr(0, slash);
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error((option + " needs a value").c_str());
      return argv[++i];
    };
    if (option == "--bin") {
      settings.bin = value();
    } else if (option == "--launcher") {
      settings.launcher.push_back(value());
    } else if (option == "--suffix") {
      settings.suffix = value();
    } else if (option == "--program-as-word") {
      settings.program_as_word = true;
    } else if (option == "--ceiling") {
      settings.ceiling = std::stof(value());
    } else if (option == "--notice") {
      settings.notice = value();
    } else if (option == "--ignore-stderr") {
      settings.ignore_stderr = true;
    } else if (option == "--update") {
      settings.update = true;
    } else if (option == "--timeout") {
      settings.timeout_seconds = std::stoi(value());
    } else if (option.rfind("--", 0) == 0) {
      usage_error(("unknown option " + option).c_str());
    } else {
      files.push_back(option);
    }
  }
  if (files.empty()) usage_error("no case file given");

  int passed = 0;
  int failed = 0;
  int skipped = 0;
  int updated = 0;
  for (const std::string& file : files) {
    std::vector<golden::GoldenCase> cases;
    try {
      cases = golden::read_golden_file(file);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "golden_runner: %s\n", error.what());
      return 2;
    }
    std::vector<golden::Rerecording> changes;
    for (const golden::GoldenCase& golden_case : cases) {
      if (!golden::runs_with_ceiling(golden_case, settings.ceiling)) {
        ++skipped;
        continue;
      }
      const Outcome outcome = run(settings, golden_case.words);
      const std::string expected = golden::expected_report(golden_case, settings.notice);
      std::string why = outcome.failure;
      const bool stderr_clean = settings.ignore_stderr || outcome.err.empty();
      const bool differs = outcome.out != expected || outcome.status != golden_case.status;
      if (why.empty() && settings.update && differs && stderr_clean) {
        if (auto lines = golden::recorded_lines(outcome.out, outcome.status, settings.notice)) {
          changes.push_back({&golden_case, std::move(*lines)});
          ++updated;
          std::printf("UPDATE %s:%s\n", golden_case.where.c_str(), command_of(golden_case).c_str());
          continue;
        }
        why = "the report cannot be recorded in a golden file (a line end other than CR LF?):\n    " +
              shown(outcome.out);
      }
      if (why.empty() && outcome.out != expected) {
        why = "report differs:\n" +
              text_diff::unified_diff(expected, outcome.out, "recorded", "written");
      }
      if (why.empty() && outcome.status != golden_case.status) {
        why = "exit status " + std::to_string(outcome.status) + ", expected " +
              std::to_string(golden_case.status);
      }
      if (why.empty() && !stderr_clean) {
        why = "wrote to standard error: " + shown(outcome.err);
      }
      if (why.empty()) {
        ++passed;
      } else {
        ++failed;
        std::printf("FAIL %s:%s\n  %s\n", golden_case.where.c_str(),
                    command_of(golden_case).c_str(), why.c_str());
      }
    }
    if (!changes.empty()) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << golden::rerecorded(text.str(), changes);
      if (!out.flush()) {
        std::fprintf(stderr, "golden_runner: %s: cannot be written\n", file.c_str());
        return 2;
      }
    }
  }
  std::printf("%d passed, %d failed", passed, failed);
  if (skipped > 0) std::printf(", %d skipped", skipped);
  if (settings.update) std::printf(", %d updated", updated);
  std::printf("\n");
  return failed == 0 ? 0 : 1;
}
