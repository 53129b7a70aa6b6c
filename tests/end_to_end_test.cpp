// Runs the built programs as a user would and checks the real bytes on
// standard output, that standard error stays empty, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "screen.hpp"

extern char** environ;

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

std::string read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fd);
  return bytes;
}

Outcome run_program(const std::string& program, std::vector<std::string> arguments,
                    const char* redirect_stdout = nullptr) {
  const std::string path = std::string(PROGRAM_DIR) + "/" + program;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (redirect_stdout) {
    posix_spawn_file_actions_addopen(&actions, 1, redirect_stdout, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  outcome.out = read_all(out_pipe[0]);
  outcome.err = read_all(err_pipe[0]);
  if (spawned != 0) return outcome;
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return outcome;
}

TEST(EndToEnd, HudmelWritesItsReportWithCrLf) {
  const auto outcome =
      run_program("hudmel", {".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"});
  EXPECT_EQ(outcome.out, testing_support::screen(R"(

 Assumed command is:
 HUDMEL   .500(DIA)  4FL  100.00SFM, and .0020IPT.

 RPM=  763.942   IPM=  6.11

  Verify data before machining.
)"));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

TEST(EndToEnd, HudmelWithoutAReportExitsTwo) {
  const auto few = run_program("hudmel", {".5", "DIA"});
  EXPECT_EQ(few.status, 2);
  EXPECT_NE(few.out.find("INSUFFICIENT NUMBER OF ARGUMENTS GIVEN\r\n"), std::string::npos);
  EXPECT_EQ(few.err, "");
  EXPECT_EQ(run_program("hudmel", {}).status, 2);
}

TEST(EndToEnd, AFullDiskIsAFailureNotASuccess) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const auto outcome = run_program(
      "hudmel", {".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"}, "/dev/full");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
