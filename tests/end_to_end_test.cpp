// Runs the built programs as a user would and checks the real bytes on
// standard output, that standard error stays empty, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "golden_cases.hpp"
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
                    const char* redirect_stdout = nullptr, const char* directory = nullptr,
                    char* const* environment = environ) {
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
  if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environment);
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

// One typical run of each program, and runs that write no report, each
// held to its golden case (tests/golden/), which update_golden keeps.
struct EndToEndCase {
  const char* program;
  std::vector<std::string> arguments;
};

const EndToEndCase cases[] = {
    {"hudmel", {".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"}},
    {"talven", {"AL", ".5", "2FL", "HSS"}},
    {"pimsot", {"FE", ".125"}},
    {"vorax", {".5", "90", ".03"}},
    {"ream", {"FE", ".5", "COB"}},
    {"hudmel", {".5", "DIA"}},
    {"ream", {"FE", ".5", "COB", "1"}},
    {"pimsot", {".01"}},
    {"vorax", {"XX", ".5"}},
    {"talven", {}},
};

// The golden case of these words, from the program's golden file.
std::optional<golden::GoldenCase> golden_case_of(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  for (const golden::GoldenCase& c :
       golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program + ".txt")) {
    if (c.words == words) return c;
  }
  return std::nullopt;
}

TEST(EndToEnd, ProgramsWriteTheirBytesAndStatus) {
  for (const auto& c : cases) {
    const auto expected = golden_case_of(c.program, c.arguments);
    ASSERT_TRUE(expected) << c.program << ": add this run to tests/golden/" << c.program << ".txt";
    if (!golden::runs_with_ceiling(*expected, toolkit::spindle_speed_limit)) continue;
    const auto outcome = run_program(c.program, c.arguments);
    EXPECT_EQ(outcome.out, golden::expected_report(*expected, toolkit::closing_notice_text))
        << expected->where;
    EXPECT_FALSE(outcome.out.empty()) << c.program;
    EXPECT_EQ(outcome.err, "") << c.program;
    EXPECT_EQ(outcome.status, expected->status) << expected->where;
  }
}

// cutdata looks its CUTDATA_ variables up in one pass over the environment;
// what it finds must be what getenv would: the first of a name, a name
// only in full, and past any number of other CUTDATA_ variables.
TEST(EndToEnd, CutdataFindsItsVariablesAsGetenvWould) {
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("CUTDATA_OTHER_" + std::to_string(i) + "=1");
  many.push_back("CUTDATA_MAX_RPM=1500");
  const struct {
    std::vector<std::string> variables;
    const char* rpm;
  } cases[] = {
      {{}, "rpm= 2673.797"},
      {{"HOME=/", "CUTDATA_MAX_RPM=1500"}, "rpm= 1500.000"},
      {{"CUTDATA_MAX_RPM=1500", "CUTDATA_MAX_RPM=2000"}, "rpm= 1500.000"},
      {{"CUTDATA_MAX_RPMS=1000", "CUTDATA_MAX_RP=1000", "CUTDATA_MAX_RPM=1500"}, "rpm= 1500.000"},
      {{"CUTDATA_MAX_RPMS=1000"}, "rpm= 2673.797"},
      {many, "rpm= 1500.000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> variables = c.variables;
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    const auto outcome = run_program("cutdata", {"talven", "AL", ".5", "2FL", "HSS"}, nullptr,
                                     nullptr, environment.data());
    SCOPED_TRACE(::testing::PrintToString(c.variables));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find(c.rpm), std::string::npos) << outcome.out << outcome.err;
  }
}

TEST(EndToEnd, AFullDiskIsAFailureNotASuccess) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const auto outcome = run_program(
      "hudmel", {".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"}, "/dev/full");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "");
}

// The examples of the manual pages are what the programs really print:
// each "$ command" block between .nf and .fi, then "Exit status: N.". A
// line of the block that starts with "cutdata: " is one cutdata writes on
// standard error (LF ends, after what it writes on standard output). They
// run in the folder of the example machine profiles, which cutdata(1)'s
// examples name.
TEST(EndToEnd, ManualExamplesShowTheRealOutput) {
  if (toolkit::spindle_speed_limit != 3000.0f) {
    GTEST_SKIP() << "the manual pages show the default 3000 rpm ceiling";
  }
  std::istringstream names(PROGRAM_NAMES);
  for (std::string program; names >> program;) {
    int examples = 0;
    std::ifstream page(std::string(MANUAL_DIR) + "/" + program + ".1");
    ASSERT_TRUE(page) << program;
    std::vector<std::string> lines;
    for (std::string line; std::getline(page, line);) lines.push_back(line);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] != ".nf" || lines[i + 1].rfind("$ ", 0) != 0) continue;
      std::string typed = lines[i + 1].substr(2);
      for (std::size_t at; (at = typed.find("\\-")) != std::string::npos;) {
        typed.erase(at, 1);  // roff's \- is a minus
      }
      std::istringstream command(typed);
      std::string name;
      command >> name;
      std::vector<std::string> arguments;
      for (std::string word; command >> word;) arguments.push_back(word);

      std::string shown;
      std::string shown_error;
      std::size_t j = i + 2;
      for (; j < lines.size() && lines[j] != ".fi"; ++j) {
        std::string line = lines[j];
        if (line.rfind("cutdata: ", 0) == 0) {
          for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
          shown_error += line + '\n';
          continue;
        }
        if (line.rfind("\\&", 0) == 0) line.erase(0, 2);
        // A blank the program writes last on a line stands before roff's
        // zero-width \&, which keeps it visible in the source.
        if (line.ends_with(" \\&")) line.erase(line.size() - 2);
        for (std::size_t at; (at = line.find("\\e")) != std::string::npos;) {
          line.erase(at + 1, 1);  // roff's \e is a backslash
        }
        shown += line;
        shown += '\n';
      }
      ASSERT_TRUE(j + 3 < lines.size() && lines[j + 3].rfind("Exit status: ", 0) == 0)
          << lines[i + 1];
      const int status = std::stoi(lines[j + 3].substr(13));

      const auto outcome = run_program(name, arguments, nullptr, MACHINES_DIR);
      // Byte for byte: a page holds no CR, so each LF stands for CR LF; a
      // trailing blank stands on the page as the program writes it.
      EXPECT_EQ(testing_support::screen("\n" + shown), outcome.out) << lines[i + 1];
      EXPECT_EQ(shown_error, outcome.err) << lines[i + 1];
      EXPECT_EQ(outcome.status, status) << lines[i + 1];
      ++examples;
    }
    EXPECT_GT(examples, 0) << program << "'s manual page shows no example";
  }
}

// Starts a program with its standard output on `descriptor` and its
// standard error on `error_descriptor` (when given); the pid, or -1 when it
// could not start.
pid_t start_into(int descriptor, const std::string& program, std::vector<std::string> arguments,
                 int error_descriptor = -1) {
  const std::string path = std::string(PROGRAM_DIR) + "/" + program;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, descriptor, 1);
  if (error_descriptor >= 0) posix_spawn_file_actions_adddup2(&actions, error_descriptor, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Starts `talven .5` with its standard output on `descriptor`.
pid_t start_talven_into(int descriptor) { return start_into(descriptor, "talven", {".5"}); }

// The exit status of a started program, 128 + the signal if one ended it.
int status_of(pid_t pid) {
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

TEST(EndToEnd, AClosedPipeIsAFailureNotASuccess) {
  int sink[2];
  ASSERT_EQ(pipe(sink), 0);
  close(sink[0]);  // nobody will read the report
  const pid_t pid = start_talven_into(sink[1]);
  ASSERT_GT(pid, 0);
  close(sink[1]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by signal " << WTERMSIG(wait_status);
  EXPECT_EQ(WEXITSTATUS(wait_status), 3);
}

// Runs a program with a resource limit set between fork and exec, its
// standard output going to a file when `redirect_stdout` is given.
Outcome run_limited(int resource, rlim_t limit, const std::string& program,
                    std::vector<std::string> arguments, const char* redirect_stdout = nullptr) {
  const std::string path = std::string(PROGRAM_DIR) + "/" + program;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = redirect_stdout ? open(redirect_stdout, O_WRONLY | O_TRUNC) : out_pipe[1];
    dup2(out, 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    const rlimit value{limit, limit};
    setrlimit(resource, &value);
    const rlimit seconds{20, 20};  // a run that never ends fails, not hangs
    setrlimit(RLIMIT_CPU, &seconds);
    execve(path.c_str(), argv.data(), environ);
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  outcome.out = read_all(out_pipe[0]);
  outcome.err = read_all(err_pipe[0]);
  if (pid < 0) return outcome;
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return outcome;
}

// A file-size limit raises SIGXFSZ on the write; it must end as a failed
// write does, with status 3, not kill the program.
TEST(EndToEnd, AFileSizeLimitIsAFailureNotASignal) {
  char path[] = "/tmp/cutting-data-fsize-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const auto outcome = run_limited(RLIMIT_FSIZE, 0, "talven", {".5"}, path);
  std::remove(path);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "");
}

// A non-blocking pipe that is full when the program writes: the program
// waits for the reader and the whole report arrives after what was there.
TEST(EndToEnd, AMomentarilyFullPipeIsWaitedFor) {
  int sink[2];
  ASSERT_EQ(pipe(sink), 0);
  ASSERT_EQ(fcntl(sink[1], F_SETFL, fcntl(sink[1], F_GETFL) | O_NONBLOCK), 0);
  std::string filler;
  const std::string block(4096, 'x');
  for (;;) {
    const ssize_t n = write(sink[1], block.data(), block.size());
    if (n <= 0) break;
    filler.append(block, 0, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(errno, EAGAIN);

  const pid_t pid = start_talven_into(sink[1]);
  ASSERT_GT(pid, 0);
  close(sink[1]);
  usleep(200 * 1000);  // the program meets the full pipe before anyone reads
  const std::string received = read_all(sink[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  ASSERT_GT(received.size(), filler.size());
  EXPECT_EQ(received.compare(0, filler.size(), filler), 0);
  const std::string report = received.substr(filler.size());
  EXPECT_EQ(report, run_program("talven", {".5"}).out);
}

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// A run takes no heap: thousands of words under a tight address-space
// limit still get their report, and nothing reaches standard error.
TEST(EndToEnd, ALongCommandLineNeedsNoHeap) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  std::vector<std::string> words{".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"};
  while (words.size() < 5000) words.push_back("x");
  const auto outcome = run_limited(RLIMIT_AS, 1280 * 1024, "hudmel", words);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, run_program("hudmel", words).out);
}

// cutdata as a script runs it: a batch file in, JSON Lines out; a strict
// refusal on standard error only.
TEST(EndToEnd, CutdataBatchAndStrictReading) {
  char path[] = "/tmp/cutting-data-jobs-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string jobs = "talven AL .5 2FL HSS\n# a comment\npimsot .01\n";
  ASSERT_EQ(write(fd, jobs.data(), jobs.size()), static_cast<ssize_t>(jobs.size()));
  close(fd);
  const auto batch = run_program("cutdata", {"--format", "json", "--batch", path});
  std::remove(path);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, "");
  ASSERT_EQ(std::count(batch.out.begin(), batch.out.end(), '\n'), 2);
  EXPECT_NE(batch.out.find("\"rpm\":2673.797"), std::string::npos);

  const auto strict = run_program("cutdata", {"--strict", "talven", "3/8"});
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(strict.out, "");
  EXPECT_NE(strict.err.find("'3/8' would be read as 308"), std::string::npos);
}

// A file of the given lines, removed when the test ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& contents) {
    const int fd = mkstemp(path_);
    if (fd >= 0) {
      for (std::size_t at = 0; at < contents.size();) {
        const ssize_t n = write(fd, contents.data() + at, contents.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(fd);
    }
  }
  ~TemporaryFile() { std::remove(path_); }
  const char* path() const { return path_; }

 private:
  char path_[64] = "/tmp/cutting-data-test-XXXXXX";
};

// cutdata's help and version are output like any report: a full disk, a
// closed pipe or a file-size limit gives status 3, and nothing on standard
// error, as the programs do.
TEST(EndToEnd, CutdataHelpAndVersionFailOnEveryOutputFault) {
  for (const char* option : {"--help", "--version"}) {
    if (access("/dev/full", W_OK) == 0) {
      const auto full = run_program("cutdata", {option}, "/dev/full");
      EXPECT_EQ(full.status, 3) << option;
      EXPECT_EQ(full.err, "") << option;
    }
    int sink[2];
    ASSERT_EQ(pipe(sink), 0);
    close(sink[0]);
    const pid_t pid = start_into(sink[1], "cutdata", {option});
    ASSERT_GT(pid, 0);
    close(sink[1]);
    EXPECT_EQ(status_of(pid), 3) << option;
    TemporaryFile file("");
    const auto limited = run_limited(RLIMIT_FSIZE, 0, "cutdata", {option}, file.path());
    EXPECT_EQ(limited.status, 3) << option;
    EXPECT_EQ(limited.err, "") << option;
    // Standard output closed altogether.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, 1);
    const std::string path = std::string(PROGRAM_DIR) + "/cutdata";
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(option), nullptr};
    pid_t closed = 0;
    ASSERT_EQ(posix_spawn(&closed, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(status_of(closed), 3) << option;
    const auto fine = run_program("cutdata", {option}, "/dev/null");
    EXPECT_EQ(fine.status, 0) << option;
  }
}

// A batch cut by a file-size limit stops there, and says up to which line
// the records in the file are whole.
TEST(EndToEnd, CutdataBatchStopsAtAFileSizeLimitAndSaysWhere) {
  std::string jobs;
  for (int i = 0; i < 3000; ++i) jobs += "talven AL .5\n";
  const TemporaryFile input(jobs);
  const TemporaryFile output("");
  const auto outcome = run_limited(RLIMIT_FSIZE, 20000, "cutdata",
                                   {"--format", "json", "--batch", input.path()}, output.path());
  EXPECT_EQ(outcome.status, 3);
  std::ifstream written(output.path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 20000u);
  const auto whole = std::count(bytes.begin(), bytes.end(), '\n');
  EXPECT_EQ(outcome.err, "cutdata: output failed; the last whole record written is line " +
                             std::to_string(whole) + "'s\n");

  int sink[2];
  int errors[2];
  ASSERT_EQ(pipe(sink), 0);
  ASSERT_EQ(pipe(errors), 0);
  close(sink[0]);  // a reader that is gone before the first record
  const pid_t pid = start_into(sink[1], "cutdata", {"--batch", input.path()}, errors[1]);
  ASSERT_GT(pid, 0);
  close(sink[1]);
  close(errors[1]);
  const std::string said = read_all(errors[0]);
  EXPECT_EQ(status_of(pid), 3);
  EXPECT_EQ(said, "cutdata: output failed before the first whole record\n");
}

// Runs `cutdata --format json --batch -` in 4 MiB of address space, its
// standard input written by `produce` while its records are read: the
// exit status and the records.
struct FedRun {
  int status = -1;
  std::string out;
};

FedRun run_fed_batch(const std::function<void(int)>& produce) {
  FedRun run;
  int input[2];
  int output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return run;
  const std::string path = std::string(PROGRAM_DIR) + "/cutdata";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    close(input[1]);
    close(output[0]);
    const rlimit space{4 << 20, 4 << 20};
    setrlimit(RLIMIT_AS, &space);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("--format"),
                    const_cast<char*>("json"), const_cast<char*>("--batch"),
                    const_cast<char*>("-"), nullptr};
    execve(path.c_str(), argv, environ);
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  std::thread writer([&] {
    produce(input[1]);
    close(input[1]);
  });
  char buffer[1 << 16];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
  close(output[0]);
  writer.join();
  if (pid > 0) run.status = status_of(pid);
  return run;
}

void write_whole(int fd, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

// A million jobs from a pipe, answered as they come, and a line of 100 MB
// among jobs, each in a few megabytes of address space: the batch is never
// held whole, nor a line longer than the longest a job may have.
TEST(EndToEnd, CutdataBatchRunsInConstantMemory) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  constexpr int jobs = 1000000;
  const FedRun million = run_fed_batch([](int fd) {
    std::string block;
    for (int i = 0; i < 1000; ++i) block += "talven AL .5\n";
    for (int i = 0; i < jobs / 1000; ++i) write_whole(fd, block);
  });
  EXPECT_EQ(million.status, 0);
  EXPECT_EQ(std::count(million.out.begin(), million.out.end(), '\n'), jobs);

  const FedRun long_line = run_fed_batch([](int fd) {
    write_whole(fd, "talven .5\ntalven ");
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) write_whole(fd, block);
    write_whole(fd, "\nream .5\n");
  });
  EXPECT_EQ(long_line.status, 2);
  EXPECT_EQ(std::count(long_line.out.begin(), long_line.out.end(), '\n'), 3);
  EXPECT_NE(long_line.out.find("\"text\":\"line 2: longer than 4096 bytes: not run\""),
            std::string::npos);
}

// Input that is no text ends with a message, in bounded memory and time.
TEST(EndToEnd, CutdataBatchOfDevZeroOrDevUrandomEndsWithAMessage) {
#ifdef UNDER_ADDRESS_SANITIZER
  const rlim_t space = RLIM_INFINITY;
#else
  const rlim_t space = 4 << 20;
#endif
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    if (access(device, R_OK) != 0) continue;
    const auto outcome =
        run_limited(RLIMIT_AS, space, "cutdata", {"--format", "json", "--batch", device});
    EXPECT_EQ(outcome.status, 2) << device;
    EXPECT_NE(outcome.err.find(std::string("a NUL byte: ") + device + " is not a text file"),
              std::string::npos)
        << outcome.err;
  }
}

}  // namespace
