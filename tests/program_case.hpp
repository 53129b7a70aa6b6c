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

// The eight lines that list a program's valid material forms.
inline std::string material_help(std::string_view command_name) {
  const std::string name(command_name);
  return screen("\n Argument specified is not supported.\n"
                "In a command with 2 optional parameters, valid input is as follows:\n" +
                name + " AL n\n" + name + " FE n\n" + name + " NI n\n" + name + " TI n\n" +
                name + " CU n\n'n' represents a Diameter value.\n");
}

}  // namespace testing_support
