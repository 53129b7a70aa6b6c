/* Times two commands run one after the other, many times, and prints the
 * median wall time of each in microseconds and their ratio.
 *
 *   launcher RUNS program-a [args...] -- program-b [args...]
 *
 * Standard output of both goes to /dev/null. Interleaving the runs keeps
 * a change in machine load from favouring one side. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double run_once(char **argv, posix_spawn_file_actions_t *actions) {
  struct timespec start, end;
  pid_t pid;
  int status;
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (posix_spawn(&pid, argv[0], actions, NULL, argv, environ) != 0) {
    perror(argv[0]);
    exit(1);
  }
  waitpid(pid, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  return (end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: launcher RUNS program-a [args...] -- program-b [args...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  char **a = argv + 2, **b = NULL;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      b = argv + i + 1;
      break;
    }
  }
  if (runs < 1 || b == NULL || b[0] == NULL) return 2;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  double *ta = malloc(sizeof(double) * runs), *tb = malloc(sizeof(double) * runs);
  for (int i = 0; i < 20; ++i) run_once(a, &actions), run_once(b, &actions); /* warm up */
  for (int i = 0; i < runs; ++i) {
    ta[i] = run_once(a, &actions);
    tb[i] = run_once(b, &actions);
  }
  qsort(ta, runs, sizeof(double), by_value);
  qsort(tb, runs, sizeof(double), by_value);
  double ma = ta[runs / 2], mb = tb[runs / 2];
  printf("%.1f %.1f %.3f\n", ma, mb, ma / mb);
  return 0;
}
