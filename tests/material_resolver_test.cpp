#include "toolkit/material_resolver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

using toolkit::ArgumentField;

using toolkit::WorkMaterial;

// A speed of its own for every registered material.
constexpr float test_speed(WorkMaterial m) { return 1.0f + static_cast<float>(toolkit::position_of(m)); }
constexpr auto speed_rows = [] {
  std::array<toolkit::WorkMaterialRow<float>, toolkit::work_material_count> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WorkMaterial m = toolkit::work_materials[i].material;
    rows[i] = {m, test_speed(m)};
  }
  return rows;
}();
constexpr toolkit::MaterialSettings settings{"TEST", toolkit::by_work_material<speed_rows>()};

TEST(ResolveMaterial, WritesTheCanonicalCodeAndItsSpeed) {
  for (const auto& material : toolkit::work_materials) {
    for (std::string_view typed : {material.upper, material.lower}) {
      ArgumentField<4> code(typed);
      float speed = 99.0f;
      EXPECT_EQ(toolkit::resolve_material(code, speed, settings), &material) << typed;
      EXPECT_EQ(code.view(), std::string(material.upper) + std::string(4 - material.upper.size(), ' '));
      EXPECT_EQ(speed, test_speed(material.material)) << typed;
    }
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
