#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen.hpp"
#include "toolkit/run_result.hpp"

namespace testing_support {

// One command line and what the user must see for it.
struct ProgramCase {
  const char* behaviour;
  std::vector<std::string_view> words;  // the command word first
  std::string screen;                   // bytes, CR LF included
  int status;
};

using Program = toolkit::RunResult (*)(std::span<const std::string_view>);

inline void expect_run(Program program, const ProgramCase& c) {
  const toolkit::RunResult result = program(c.words);
  EXPECT_EQ(result.bytes, c.screen) << c.behaviour;
  EXPECT_EQ(result.status, c.status) << c.behaviour;
}

inline const std::string closing_notice = screen(R"(

  Verify data before machining.
)");

}  // namespace testing_support
