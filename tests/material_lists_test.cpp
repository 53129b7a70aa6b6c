// The texts that list material codes keep their own bytes and orders, so
// they are not made from the registry; these tests hold each of them to it.
// A material or cutter added to toolkit/materials.hpp and left out of a
// usage text, a help list, a manual page or the golden cases fails here,
// naming the text and the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "golden_cases.hpp"
#include "programs.hpp"
#include "pimsot/pimsot.hpp"
#include "ream/ream.hpp"
#include "talven/talven.hpp"
#include "toolkit/materials.hpp"
#include "vorax/vorax.hpp"

namespace {

// Which of the registry's code lists a text names.
enum class Codes { work_material, cutter_material, reamer_tool };

struct Code {
  std::string_view upper;
  std::string_view name;
};

std::vector<Code> registered(Codes kind) {
  std::vector<Code> codes;
  if (kind == Codes::work_material) {
    for (const auto& m : toolkit::work_materials) codes.push_back({m.upper, m.name});
  } else {
    for (const auto& c : toolkit::cutter_materials) {
      codes.push_back({kind == Codes::reamer_tool ? c.reamer_upper : c.upper, c.name});
    }
  }
  return codes;
}

std::string_view describe(Codes kind) {
  switch (kind) {
    case Codes::work_material: return "work material";
    case Codes::cutter_material: return "cutter material";
    case Codes::reamer_tool: return "reamer tool";
  }
  return "";
}

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The code as a word of its own: SS is not found in HSS.
bool names_code(std::string_view text, std::string_view code) {
  for (auto at = text.find(code); at != std::string_view::npos; at = text.find(code, at + 1)) {
    const bool starts = at == 0 || !is_word_character(text[at - 1]);
    const auto end = at + code.size();
    const bool ends = end == text.size() || !is_word_character(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

using Run = toolkit::RunResult (*)(const toolkit::CommandLine&);

struct ListingText {
  const char* what;  // and where its list is written
  Run run;
  std::vector<std::string_view> words;
  std::vector<Codes> lists;
};

constexpr const char* help_list = "help_order, toolkit/src/material_resolver.cpp";

const ListingText listing_texts[] = {
    {"talven's usage (talven/src/counterbore.cpp)", talven::run_talven, {"talven"},
     {Codes::work_material, Codes::cutter_material}},
    {"talven's cutter message (talven/src/counterbore.cpp)", talven::run_talven,
     {"talven", "AL", ".5", "2FL", "XXX"}, {Codes::cutter_material}},
    {"pimsot's usage (pimsot/src/center_drill.cpp)", pimsot::run_pimsot, {"pimsot"},
     {Codes::work_material}},
    {"vorax's usage (vorax/src/countersink.cpp)", vorax::run_vorax, {"vorax"},
     {Codes::work_material}},
    {"ream's usage (ream/src/reamer.cpp)", ream::run_ream, {"ream"},
     {Codes::work_material, Codes::reamer_tool}},
    // The material help, as each program calls it.
    {"talven's material help", talven::run_talven, {"talven", "XX", ".5"}, {Codes::work_material}},
    {"pimsot's material help", pimsot::run_pimsot, {"pimsot", "XX", ".5"}, {Codes::work_material}},
    {"vorax's material help", vorax::run_vorax, {"vorax", "XX", ".5"}, {Codes::work_material}},
    {"ream's material help", ream::run_ream, {"ream", "XX", ".5"}, {Codes::work_material}},
};

TEST(MaterialLists, EveryRegisteredCodeIsInEachUsageAndHelpText) {
  for (const ListingText& listing : listing_texts) {
    const std::string bytes(listing.run(listing.words).bytes());
    for (Codes kind : listing.lists) {
      for (const Code& code : registered(kind)) {
        const bool help = std::string_view(listing.what).ends_with("material help");
        EXPECT_TRUE(names_code(bytes, code.upper))
            << listing.what << (help ? std::string(" (") + help_list + ")" : std::string())
            << " does not list the " << describe(kind) << " " << code.upper
            << " (" << code.name << "):\n"
            << bytes;
      }
    }
  }
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The programs that take codes, and the lists their manual pages and
// golden cases must cover.
struct ProgramCodes {
  const char* program;
  std::vector<Codes> lists;
  // Where its page gives each work material's surface speed: the program,
  // whose report of "<program> <code> .5" shows the speed it uses.
  Run speeds_from = nullptr;
};

const ProgramCodes programs_with_codes[] = {
    {"talven", {Codes::work_material, Codes::cutter_material}},
    {"pimsot", {Codes::work_material}, pimsot::run_pimsot},
    {"vorax", {Codes::work_material}, vorax::run_vorax},
    {"ream", {Codes::work_material, Codes::reamer_tool}, ream::run_ream},
};

// The codes a program's description says it takes, from its arguments.
std::vector<Codes> codes_taken(const toolkit::ProgramDescription& description) {
  std::vector<Codes> kinds;
  for (const toolkit::ArgumentDescription& argument : description.arguments) {
    if (argument.kind == toolkit::WordUse::work_material) kinds.push_back(Codes::work_material);
    if (argument.kind == toolkit::WordUse::cutter_material) kinds.push_back(Codes::cutter_material);
    if (argument.kind == toolkit::WordUse::reamer_tool) kinds.push_back(Codes::reamer_tool);
  }
  return kinds;
}

// The tables above are written per program: a program of the build that
// takes codes and is missing from them would go unguarded, so the build's
// list holds them.
TEST(MaterialLists, EveryProgramThatTakesCodesIsInTheseTables) {
  for (const testing_support::ProgramEntry& program : testing_support::programs) {
    const std::vector<Codes> kinds = codes_taken(*program.description);
    if (kinds.empty()) continue;
    const auto page = std::find_if(std::begin(programs_with_codes), std::end(programs_with_codes),
                                   [&](const ProgramCodes& p) { return p.program == std::string_view(program.name); });
    ASSERT_NE(page, std::end(programs_with_codes))
        << program.name << " takes codes: add it to programs_with_codes";
    EXPECT_EQ(page->lists, kinds) << program.name << ": programs_with_codes lists other codes";
    const bool usage = std::any_of(std::begin(listing_texts), std::end(listing_texts),
                                   [&](const ListingText& listing) {
                                     return listing.words.size() == 1 && listing.words[0] == program.name;
                                   });
    EXPECT_TRUE(usage) << program.name << " takes codes: add its usage to listing_texts";
  }
}

// The number that ends right before `at`, or -1 when there is none.
float number_before(std::string_view text, std::size_t at) {
  if (at == std::string_view::npos) return -1.0f;
  std::size_t start = at;
  while (start > 0 && std::string_view("0123456789.").find(text[start - 1]) != std::string::npos) {
    --start;
  }
  return start == at ? -1.0f : std::stof(std::string(text.substr(start, at - start)));
}

// The number at the start of `text`, or -1 when there is none.
float number_after(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && std::string_view("0123456789.").find(text[end]) != std::string::npos)
    ++end;
  return end == 0 ? -1.0f : std::stof(std::string(text.substr(0, end)));
}

// Each list of the ARGUMENTS section gives a code in bold and its name on
// the next line: ".B FE" then "iron and steel, ...", and where the page
// gives speeds, the one the program uses: ".B FE" then "iron and steel, 48".
TEST(MaterialLists, EveryRegisteredCodeIsInEachManualPageList) {
  for (const ProgramCodes& page : programs_with_codes) {
    const std::string path = std::string(MANUAL_DIR) + "/" + page.program + ".1";
    const std::string text = read_file(path);
    ASSERT_FALSE(text.empty()) << path;
    for (Codes kind : page.lists) {
      for (const Code& code : registered(kind)) {
        const std::string entry = "\n.B " + std::string(code.upper) + "\n" + std::string(code.name);
        EXPECT_NE(text.find(entry), std::string::npos)
            << page.program << "/" << page.program << ".1.in does not list the " << describe(kind)
            << " " << code.upper << " as\n.B " << code.upper << "\n" << code.name << "...";
      }
    }
    if (!page.speeds_from) continue;
    for (const auto& material : toolkit::work_materials) {
      const std::vector<std::string_view> words{page.program, material.upper, ".5"};
      const std::string report(page.speeds_from(words).bytes());
      const float used = number_before(report, report.find("SFM"));
      const std::string entry =
          "\n.B " + std::string(material.upper) + "\n" + std::string(material.name) + ", ";
      const auto at = text.find(entry);
      const float shown = at == std::string::npos
                              ? -1.0f
                              : number_after(std::string_view(text).substr(at + entry.size()));
      EXPECT_EQ(shown, used) << page.program << "/" << page.program << ".1.in gives "
                             << material.upper << " " << shown << " SFM; the program uses "
                             << used << "\n" << report;
    }
  }
}

// The README's paragraph of codes: "`FE` iron and steel", each cutter the
// same way, and the reamer's own codes where they differ ("`MCB` in").
std::string quoted(std::string_view code) {
  std::string text(1, '`');
  text.append(code);
  text.push_back('`');
  return text;
}

TEST(MaterialLists, EveryRegisteredCodeIsInTheReadme) {
  std::string text = read_file(README_PATH);
  ASSERT_FALSE(text.empty()) << README_PATH;
  for (char& c : text) c = c == '\n' ? ' ' : c;  // a name may wrap
  for (Codes kind : {Codes::work_material, Codes::cutter_material}) {
    for (const Code& code : registered(kind)) {
      const std::string entry = quoted(code.upper) + " " + std::string(code.name);
      EXPECT_NE(text.find(entry), std::string::npos)
          << "README.md does not list the " << describe(kind) << " " << entry;
    }
  }
  for (const auto& cutter : toolkit::cutter_materials) {
    if (cutter.reamer_upper == cutter.upper) continue;
    const std::string entry = quoted(cutter.reamer_upper) + " in `ream`";
    EXPECT_NE(text.find(entry), std::string::npos)
        << "README.md does not give the reamer's code for " << cutter.upper << ": " << entry;
  }
}

// A code that no recorded case runs is a table row no test reads: every
// code must be typed in, or assumed by, a run that succeeded.
bool runs_code(const golden::GoldenCase& golden_case, std::string_view code) {
  if (golden_case.status != 0) return false;
  for (std::size_t i = 1; i < golden_case.words.size(); ++i) {
    std::string upper = golden_case.words[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == code) return true;
  }
  return names_code(golden_case.report, code);  // assumed: echoed in the report
}

TEST(MaterialLists, EveryRegisteredCodeHasAGoldenCaseInEachProgram) {
  for (const ProgramCodes& program : programs_with_codes) {
    const std::string path = std::string(GOLDEN_DIR) + "/" + program.program + ".txt";
    const auto cases = golden::read_golden_file(path);
    for (Codes kind : program.lists) {
      for (const Code& code : registered(kind)) {
        bool found = false;
        for (const golden::GoldenCase& golden_case : cases) {
          found = found || runs_code(golden_case, code.upper);
        }
        EXPECT_TRUE(found) << path << " has no case that succeeds with the " << describe(kind)
                           << " " << code.upper << " (" << code.name << ")";
      }
    }
  }
}

}  // namespace

namespace {

// The numbers part programs name the codes by (the O-words): written out
// here once and for all, as a part program that is already on a machine
// has them. A code added anywhere in the lists takes a number of its own
// and leaves these alone.
TEST(MaterialLists, EveryCodeKeepsItsNumber) {
  const std::vector<std::pair<std::string_view, int>> work = {
      {"AL", 1}, {"FE", 2}, {"NI", 3}, {"CU", 4}, {"TI", 5}};
  const std::vector<std::pair<std::string_view, int>> cutters = {
      {"HSS", 1}, {"COB", 2}, {"CRB", 3}, {"MCR", 4}};
  for (const auto& [code, number] : work) {
    const auto found = std::find_if(toolkit::work_materials.begin(), toolkit::work_materials.end(),
                                    [&](const auto& entry) { return entry.upper == code; });
    ASSERT_NE(found, toolkit::work_materials.end()) << code;
    EXPECT_EQ(found->number, number) << code;
  }
  for (const auto& [code, number] : cutters) {
    const auto found =
        std::find_if(toolkit::cutter_materials.begin(), toolkit::cutter_materials.end(),
                     [&](const auto& entry) { return entry.upper == code; });
    ASSERT_NE(found, toolkit::cutter_materials.end()) << code;
    EXPECT_EQ(found->number, number) << code;
  }
}

}  // namespace
