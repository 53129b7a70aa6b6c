/* Times pairs of commands, each a program and the reference it is held
 * against, in rounds: every round runs every command once, in a freshly
 * shuffled order, so a change in machine load falls on both sides of a
 * pair alike. For each pair it prints one line:
 *
 *   launcher ROUNDS a1 [args...] -- b1 [args...] [-- a2 ... -- b2 ...]
 *   -> a-us b-us ratio a-faults b-faults
 *
 * a-us and b-us are the median wall times in microseconds, ratio the
 * median over the rounds of a's time divided by b's in the same round, and
 * the faults the mean page faults (minor and major) of one run, from the
 * child's own resource usage. Standard output goes to /dev/null. */
#define _DEFAULT_SOURCE /* wait4 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

/* One run: its wall time in microseconds; its page faults in *faults. */
static double run_once(char **argv, posix_spawn_file_actions_t *actions, long *faults) {
  struct timespec start, end;
  struct rusage usage;
  pid_t pid;
  int status;
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (posix_spawn(&pid, argv[0], actions, NULL, argv, environ) != 0) {
    perror(argv[0]);
    exit(1);
  }
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  *faults = usage.ru_minflt + usage.ru_majflt;
  return (end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double median(double *values, int count) {
  qsort(values, count, sizeof(double), by_value);
  return values[count / 2];
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: launcher ROUNDS a [args...] -- b [args...] [-- a2 ... -- b2 ...]\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  char **commands[64];
  int count = 0;
  commands[count++] = argv + 2;
  for (int i = 2; i < argc && count < 64; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      commands[count++] = argv + i + 1;
    }
  }
  if (rounds < 1 || count % 2 != 0) return 2;
  for (int c = 0; c < count; ++c) {
    if (commands[c][0] == NULL) return 2;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  double *times = malloc(sizeof(double) * rounds * count);
  double *ratios = malloc(sizeof(double) * rounds);
  double *column = malloc(sizeof(double) * rounds);
  double *faults = calloc(count, sizeof(double));
  int order[64];
  long unused;
  for (int c = 0; c < count; ++c) order[c] = c;
  for (int i = 0; i < 20; ++i) { /* warm up the page cache and the caches */
    for (int c = 0; c < count; ++c) run_once(commands[c], &actions, &unused);
  }
  srand((unsigned)time(NULL));
  for (int r = 0; r < rounds; ++r) {
    for (int c = count - 1; c > 0; --c) { /* Fisher-Yates */
      const int k = rand() % (c + 1), t = order[c];
      order[c] = order[k];
      order[k] = t;
    }
    for (int i = 0; i < count; ++i) {
      const int c = order[i];
      long f;
      times[r * count + c] = run_once(commands[c], &actions, &f);
      faults[c] += (double)f;
    }
  }
  for (int p = 0; p < count; p += 2) {
    for (int r = 0; r < rounds; ++r) ratios[r] = times[r * count + p] / times[r * count + p + 1];
    const double ratio = median(ratios, rounds);
    for (int r = 0; r < rounds; ++r) column[r] = times[r * count + p];
    const double ours = median(column, rounds);
    for (int r = 0; r < rounds; ++r) column[r] = times[r * count + p + 1];
    const double theirs = median(column, rounds);
    printf("%.1f %.1f %.3f %.2f %.2f\n", ours, theirs, ratio, faults[p] / rounds,
           faults[p + 1] / rounds);
  }
  return 0;
}
