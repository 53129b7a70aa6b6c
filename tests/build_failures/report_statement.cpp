// Report statements that must not compile. Built with MISUSE=0 as part of
// every build (the harness itself is sound), and with each other value by a
// test that passes only when the compiler refuses it for the stated reason.
#include "toolkit/report_writer.hpp"

namespace {

using namespace toolkit;

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(9, 3), blanks(3), literal("ipm="), fixed(6, 2));

// The same line with one field the writer cannot hold.
#if MISUSE == 5
constexpr auto faulty = line(blanks(2), literal("rpm="), fixed(60, 3), blanks(3),
                             literal("ipm="), fixed(6, 2));  // wider than the writer's buffer
#elif MISUSE == 6
constexpr auto faulty = line(blanks(2), literal("rpm="), fixed(9, 3), blanks(3),
                             literal("ipm="), fixed(6, 6));  // no column left for the point
#elif MISUSE == 7
constexpr auto faulty = line(blanks(2), literal("rpm="), fixed(9, 3), blanks(3),
                             literal("ipm="), integer(41));  // wider than the writer's buffer
#else
constexpr auto faulty = line(blanks(2), literal("rpm="), fixed(40, 3), blanks(3),
                             literal("ipm="), fixed(6, 5));  // the widest that fit
#endif

}  // namespace

void write_statement_under_test(Report& report, float rpm, float ipm) {
#if MISUSE == 0
  write_report<speed_and_feed>(report, rpm, ipm);
#elif MISUSE == 1
  write_report<speed_and_feed>(report, rpm);  // one value short
#elif MISUSE == 2
  write_report<speed_and_feed>(report, rpm, "fast");  // a text for a real
#elif MISUSE == 3
  write_report<speed_and_feed>(report, rpm, static_cast<double>(ipm));  // a double for a float
#elif MISUSE == 4
  write_report<speed_and_feed>(report, rpm, ipm, ipm);  // one value too many
#endif
  write_report<faulty>(report, rpm, ipm);
  (void)ipm;
}
