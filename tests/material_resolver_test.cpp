/*
 * Checks how typed material codes are resolved, how the help text lists them, and which table
 * entry a typed word finds. The expectations loop over the toolkit's own tables, so a material or
 * cutter added there is tested without an edit here. The resolver tests use a made-up speed table,
 * filled from the same list.
 */
#include "toolkit/material_resolver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using toolkit::ArgumentField;

using toolkit::WorkMaterial;

// A speed of its own for every registered material.
constexpr float test_speed(WorkMaterial m) {
  return 1.0f + static_cast<float>(toolkit::position_of(m));
}
// The lambda is called on the spot so that the finished array is a constant: by_work_material
// takes it as a template argument, which must be known at compile time.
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
      // The field is padded with blanks to its four bytes, so AL reads back as AL and two blanks.
      // A code longer than four would make this unsigned subtraction wrap.
      const std::string padded =
          std::string(material.upper) + std::string(4 - material.upper.size(), ' ');
      EXPECT_EQ(code.view(), padded);
      EXPECT_EQ(speed, test_speed(material.material)) << typed;
    }
  }
}

// A miss returns null and must change neither argument. Fe and aL mix cases and so match neither
// registered spelling, while AL. has a byte too many.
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

// One line per registered material between the fixed head and tail; the
// five the help has always shown keep their order, AL, FE, NI, TI, CU.
TEST(WriteMaterialHelp, ListsTheValidFormsWithTheCommandName) {
  toolkit::Report report;
  toolkit::write_material_help(report, "TEST");
  const std::string_view head =
      " Argument specified is not supported.\r\n"
      "In a command with 2 optional parameters, valid input is as follows:\r\n";
  const std::string_view tail = "'n' represents a Diameter value.\r\n";
  std::string_view bytes = report.bytes();
  // An assertion stops the test here because the substr below subtracts both lengths, which would
  // wrap on a text shorter than the two.
  ASSERT_TRUE(bytes.starts_with(head) && bytes.ends_with(tail)) << bytes;
  bytes = bytes.substr(head.size(), bytes.size() - head.size() - tail.size());

  std::string expected_lines;
  for (const auto& material : toolkit::work_materials) {
    expected_lines += "TEST " + std::string(material.upper) + " n\r\n";
  }
  // As long as one line each, and each there: every code exactly once.
  EXPECT_EQ(bytes.size(), expected_lines.size()) << bytes;
  for (const auto& material : toolkit::work_materials) {
    EXPECT_NE(bytes.find("TEST " + std::string(material.upper) + " n\r\n"), std::string::npos)
        << material.upper << " missing from\n" << bytes;
  }
  std::string first_five;
  // The code starts at offset 5, after TEST and a blank. For AL the LF is at offset 10, so the
  // next line starts at 11; after the last LF, at equals the size and the loop ends.
  for (std::size_t at = 0; at + 10 <= bytes.size(); at = bytes.find('\n', at) + 1) {
    const std::string_view code = bytes.substr(at + 5, 2);
    if (code == "AL" || code == "FE" || code == "NI" || code == "TI" || code == "CU") {
      first_five += std::string(code) + " ";
    }
  }
  EXPECT_EQ(first_five, "AL FE NI TI CU ");
}

// Codes are found as keywords compare (toolkit::same_text): trailing
// blanks never matter, case and every other byte do. The words tried are
// every spelling of every code, and each with blanks, a byte more or
// less, another case, a blank before, a NUL or a byte above 0x7f added.
TEST(FindCodes, MatchWhatKeywordComparisonMatches) {
  std::vector<std::string> typed{"", " ", "        ", "         X"};
  const auto add_variants = [&typed](std::string_view code) {
    const auto around = [&](std::string_view before, std::string_view after) {
      std::string word(before);
      word.append(code).append(after);
      typed.push_back(word);
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal; without it the NUL would be taken for an
    // empty string. X after nine blanks checks that blanks are ignored only when nothing else
    // follows them.
    for (std::string_view after :
         {""sv, " "sv, "   "sv, "         "sv, "X"sv, "         X"sv, "\0"sv, "\xc1"sv}) {
      around("", after);
    }
    around(" ", "");
    typed.emplace_back(code.substr(0, code.size() - 1));
    std::string other_case(code);
    // Flipping bit 0x20 changes the case of an ASCII letter: AL gives aL.
    other_case[0] = static_cast<char>(other_case[0] ^ 0x20);
    typed.push_back(other_case);
  };
  for (const auto& code : toolkit::work_materials) {
    add_variants(code.upper);
    add_variants(code.lower);
  }
  for (const auto& code : toolkit::cutter_materials) {
    for (std::string_view spelling :
         {code.upper, code.lower, code.reamer_upper, code.reamer_lower}) {
      add_variants(spelling);
    }
  }
  // The reference result is a plain scan that returns the first entry matching in either spelling.
  // Pointers to members let one lambda serve both the ordinary and the reamer spellings.
  const auto first = [](const auto& codes, std::string_view word, auto upper, auto lower) {
    for (const auto& code : codes) {
      if (toolkit::same_text(word, code.*upper) || toolkit::same_text(word, code.*lower)) {
        return &code;
      }
    }
    return static_cast<decltype(&codes[0])>(nullptr);
  };
  for (const std::string& word : typed) {
    using toolkit::CutterMaterialCode;
    using toolkit::WorkMaterialCode;
    EXPECT_EQ(toolkit::find_work_material(word),
              first(toolkit::work_materials, word, &WorkMaterialCode::upper,
                    &WorkMaterialCode::lower))
        << '"' << word << '"';
    EXPECT_EQ(toolkit::find_cutter_material(word),
              first(toolkit::cutter_materials, word, &CutterMaterialCode::upper,
                    &CutterMaterialCode::lower))
        << '"' << word << '"';
    EXPECT_EQ(toolkit::find_reamer_tool(word),
              first(toolkit::cutter_materials, word, &CutterMaterialCode::reamer_upper,
                    &CutterMaterialCode::reamer_lower))
        << '"' << word << '"';
  }
}

}  // namespace
