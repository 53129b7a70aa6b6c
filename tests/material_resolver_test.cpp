#include "toolkit/material_resolver.hpp"

#include <gtest/gtest.h>

namespace {

using toolkit::ArgumentField;

using toolkit::WorkMaterial;

constexpr toolkit::WorkMaterialRow<float> speed_rows[] = {
    {WorkMaterial::aluminium, 5.0f}, {WorkMaterial::copper, 1.0f},
    {WorkMaterial::titanium, 2.0f},  {WorkMaterial::iron, 3.0f},
    {WorkMaterial::nickel, 4.0f},
};
constexpr toolkit::MaterialSettings settings{"TEST", toolkit::by_work_material<speed_rows>()};

TEST(ResolveMaterial, WritesTheCanonicalCodeAndItsSpeed) {
  const struct {
    const char* typed;
    const char* canonical;
    float speed;
  } cases[] = {
      {"AL", "AL  ", 5.0f}, {"al", "AL  ", 5.0f}, {"CU", "CU  ", 1.0f}, {"cu", "CU  ", 1.0f},
      {"TI", "TI  ", 2.0f},  {"ti", "TI  ", 2.0f},  {"FE", "FE  ", 3.0f}, {"fe", "FE  ", 3.0f},
      {"NI", "NI  ", 4.0f},  {"ni", "NI  ", 4.0f},
  };
  for (const auto& c : cases) {
    ArgumentField<4> code(c.typed);
    float speed = 99.0f;
    EXPECT_NE(toolkit::resolve_material(code, speed, settings), nullptr) << c.typed;
    EXPECT_EQ(code.view(), c.canonical);
    EXPECT_EQ(speed, c.speed) << c.typed;
  }
}

TEST(ResolveMaterial, LeavesAnythingElseAsTyped) {
  for (const char* typed : {"Fe", "aL", "NICK", "0.25", "AL.", ""}) {
    ArgumentField<4> code(typed);
    const ArgumentField<4> before = code;
    float speed = 99.0f;
    EXPECT_EQ(toolkit::resolve_material(code, speed, settings), nullptr) << typed;
    EXPECT_EQ(code.view(), before.view());
    EXPECT_EQ(speed, 99.0f);
  }
}

TEST(WriteMaterialHelp, ListsTheValidFormsWithTheCommandName) {
  {
    toolkit::Report report;
    toolkit::write_material_help(report, "TEST");
    EXPECT_EQ(report.bytes(),
              " Argument specified is not supported.\r\n"
              "In a command with 2 optional parameters, valid input is as follows:\r\n"
              "TEST AL n\r\nTEST FE n\r\nTEST NI n\r\nTEST TI n\r\nTEST CU n\r\n"
              "'n' represents a Diameter value.\r\n");
  }
}

}  // namespace
