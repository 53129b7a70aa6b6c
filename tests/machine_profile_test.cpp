// A machine profile is read whole or refused whole, with the field at
// fault named: a table of files and what each gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "cutdata/machine_profile.hpp"

namespace {

using cutdata::MachineProfile;
using cutdata::ProfileRefusal;
using cutdata::read_machine_profile;

TEST(MachineProfile, ReadsEveryField) {
  const auto read = read_machine_profile(R"({
    "name": "Drill press", "max_rpm": 1500, "min_rpm": 80.50,
    "speeds": [80.5, 135, 220, 350, 580, 950, 1500],
    "max_feed_ipm": 12.50, "closing_notice": "Belt guard \"closed\"\u0021"
  })");
  // Stops the test before the std::get below could throw on a refusal. The message is built only
  // on failure, when the variant does hold a refusal.
  ASSERT_TRUE(std::holds_alternative<MachineProfile>(read))
      << std::get<ProfileRefusal>(read).message();
  const MachineProfile& profile = std::get<MachineProfile>(read);
  EXPECT_EQ(profile.name, "Drill press");
  EXPECT_EQ(profile.max_rpm.text, "1500");
  ASSERT_TRUE(profile.min_rpm);
  EXPECT_EQ(profile.min_rpm->text, "80.5");  // shown the shortest way, as the ceiling is
  // Must stop the test on a wrong size, since the next line indexes the list.
  ASSERT_EQ(profile.speeds.size(), 7u);
  EXPECT_EQ(profile.speeds[3].rpm, 350.0f);
  ASSERT_TRUE(profile.max_feed_ipm);
  EXPECT_EQ(profile.max_feed_ipm->text, "12.5");
  // 12.5 has an exact float value, so comparing with equality is sound here.
  EXPECT_EQ(profile.max_feed_ipm->ipm, 12.5f);
  EXPECT_EQ(profile.closing_notice, "Belt guard \"closed\"!");
}

// Fields left out come back as empty optionals, an empty list and empty text. A list written as []
// is refused in the table below, so an empty one in an accepted profile means it was left out.
TEST(MachineProfile, NameAndCeilingAloneAreAProfile) {
  const auto read = read_machine_profile(R"({"max_rpm":24000,"name":"Router"})");
  ASSERT_TRUE(std::holds_alternative<MachineProfile>(read));
  const MachineProfile& profile = std::get<MachineProfile>(read);
  EXPECT_FALSE(profile.min_rpm);
  EXPECT_TRUE(profile.speeds.empty());
  EXPECT_FALSE(profile.max_feed_ipm);
  EXPECT_TRUE(profile.closing_notice.empty());
}

struct Refused {
  const char* json;
  // Empty when the fault lies in the file as a whole, such as text after the closing brace.
  const char* field;  // named in the refusal
  // Looked for anywhere in the reason, so the wording around it may change freely.
  const char* why;    // part of it
};

// Each row pairs a faulty file with the field to blame and a piece of the reason. Broken JSON is
// blamed on the last field read: with the closing brace missing after max_rpm, or a comma left
// before it, the refusal names max_rpm.
TEST(MachineProfile, RefusesWithTheFieldAtFault) {
  // Speeds must rise strictly and stay within the limits: 80, 220, 135 fails at 135, and 80, 80
  // fails as a repeat. 1e4 is refused for its form and not its size, since 10000 is below the
  // 24000 accepted above; 03000 fails because JSON allows no leading zero.
  const Refused cases[] = {
      {R"({"name":"M","max_rpm":3000,"max_rmp":1})", "max_rmp", "not a field"},
      {R"({"name":"M","max_rpm":3000,"speeds":[80,220,135]})", "speeds", "135 follows 220"},
      {R"({"name":"M","max_rpm":3000,"speeds":[80,80]})", "speeds", "80 is given twice"},
      {R"({"name":"M","max_rpm":3000,"speeds":[80,3500]})", "speeds", "3500 is above max_rpm"},
      {R"({"name":"M","max_rpm":3000,"min_rpm":100,"speeds":[80]})", "speeds",
       "80 is below min_rpm"},
      {R"({"name":"M","max_rpm":3000,"speeds":[]})", "speeds", "empty"},
      {R"({"name":"M","max_rpm":3000,"speeds":80})", "speeds", "not a list"},
      {R"({"name":"M","max_rpm":3000,"min_rpm":4000})", "min_rpm", "4000 is above max_rpm 3000"},
      {R"({"name":"M","max_rpm":"3000"})", "max_rpm", "not a number"},
      {R"({"name":"M","max_rpm":true})", "max_rpm", "not a number"},
      {R"({"name":"M","max_rpm":1e4})", "max_rpm", "1e4 is not a speed"},
      {R"({"name":"M","max_rpm":0})", "max_rpm", "0 is not a speed"},
      {R"({"name":"M","max_rpm":-50})", "max_rpm", "-50 is not a speed"},
      {R"({"name":"M","max_rpm":200000})", "max_rpm", "200000 is not a speed"},
      {R"({"name":"M","max_rpm":03000})", "max_rpm", "not a JSON number"},
      {R"({"name":"M","max_rpm":3000,"max_feed_ipm":0})", "max_feed_ipm", "0 is not a feed"},
      {R"({"name":"M","max_rpm":3000,"max_feed_ipm":20000})", "max_feed_ipm", "not a feed"},
      {R"({"name":"M"})", "max_rpm", "missing"},
      {R"({"max_rpm":3000})", "name", "missing"},
      {R"({"name":"","max_rpm":3000})", "name", "empty"},
      {R"({"name":"M\nN","max_rpm":3000})", "name", "printable ASCII"},
      {R"({"name":"Fr\u00e4se","max_rpm":3000})", "name", "printable ASCII"},
      {R"({"name":"M","name":"N","max_rpm":3000})", "name", "given twice"},
      {R"({"name":"M","max_rpm":3000,"closing_notice":7})", "closing_notice", "not text"},
      {R"({"name":"M","max_rpm":3000)", "max_rpm", "expected ',' or '}'"},
      {R"({"name":"M","max_rpm":3000,})", "max_rpm", "a field name in quotes"},
      {R"({"name":"M","max_rpm":3000} x)", "", "more after"},
      {R"([{"name":"M","max_rpm":3000}])", "", "one JSON object"},
      {"", "", "one JSON object"},
  };
  for (const Refused& refused : cases) {
    // All rows share the checks below, so a failure needs the JSON to show which row it came from.
    SCOPED_TRACE(refused.json);
    const auto read = read_machine_profile(refused.json);
    // A row that is wrongly accepted ends the whole test here, and the rows after it are not
    // tried.
    ASSERT_TRUE(std::holds_alternative<ProfileRefusal>(read));
    const ProfileRefusal& refusal = std::get<ProfileRefusal>(read);
    EXPECT_EQ(refusal.field, refused.field);
    EXPECT_NE(refusal.why.find(refused.why), std::string::npos) << refusal.why;
    if (*refused.field) {
      // rfind from position 0 can match only at the very start, so the message must open with the
      // field's name, as in "speeds: ". Rows without a field skip this.
      EXPECT_EQ(refusal.message().rfind(std::string(refused.field) + ": ", 0), 0u);
    }
  }
}

TEST(MachineProfile, RefusesAFileFarLongerThanAProfile) {
  std::string json = R"({"name":"M","max_rpm":3000})";
  // Blanks after the object are legal JSON, so length is the only thing wrong. The object's own 27
  // bytes carry the total past the limit.
  json.append(cutdata::longest_profile, ' ');
  const auto read = read_machine_profile(json);
  ASSERT_TRUE(std::holds_alternative<ProfileRefusal>(read));
  EXPECT_NE(std::get<ProfileRefusal>(read).why.find("longer than"), std::string::npos);
}

// The examples that are installed for a shop to copy.
TEST(MachineProfile, ShippedExamplesAreProfiles) {
  // Counts the files so that an empty directory fails the test instead of passing with nothing
  // checked.
  int read = 0;
  // Takes every entry in the directory whatever its name, so any file put there that is not a
  // profile fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(MACHINES_DIR)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const auto profile = read_machine_profile(text.str());
    ASSERT_TRUE(std::holds_alternative<MachineProfile>(profile))
        << std::get<ProfileRefusal>(profile).message();
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
