#include "writing/format_table.hpp"

#include "reading/option_table.hpp"
#include "toolkit/command_line.hpp"
#include "writing/freecad_toolbit.hpp"
#include "writing/fusion_library.hpp"
#include "writing/units_record.hpp"

namespace cutdata {
namespace {

bool same_in_any_case(std::string_view typed, std::string_view name) {
  if (typed.size() != name.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (toolkit::upper_case(typed[i]) != toolkit::upper_case(name[i])) return false;
  }
  return true;
}

constexpr RecordPieces no_records{nullptr, nullptr, nullptr, nullptr, ""};
constexpr ToolLibraryPieces no_library{"", "", ""};

}  // namespace

void no_header(RecordBuffer&, bool) {}

constexpr std::array<FormatDescription, 7> format_table_rows{{
    {Format::text, "text", FormatKind::report, no_records, nullptr, no_library},
    {Format::json, "json", FormatKind::records,
     {no_header, nullptr, append_json, append_metric_json, "}\n"}, nullptr, no_library},
    {Format::csv, "csv", FormatKind::records,
     {append_csv_header, append_metric_csv_header, append_csv, append_metric_csv, "\r\n"},
     nullptr, no_library},
    {Format::gcode, "gcode", FormatKind::gcode, no_records, nullptr, no_library},
    {Format::tbl, "tbl", FormatKind::tool_table, no_records, append_tool_table_line, no_library},
    {Format::fctb, "fctb", FormatKind::tool_table, no_records, append_freecad_toolbit,
     no_library},
    {Format::fusion, "fusion", FormatKind::tool_table, no_records, append_fusion_tool,
     {fusion_library_opening, fusion_between_tools, fusion_library_closing}},
}};

// (Whether a format of records has every piece is a test's: a function's
// address is no constant under the sanitizers.)
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < format_table_rows.size(); ++i) {
    if (static_cast<std::size_t>(format_table_rows[i].format) != i) return false;
    const bool records = format_table_rows[i].kind == FormatKind::records;
    if (records == format_table_rows[i].records.closing.empty()) return false;
  }
  return true;
}
static_assert(rows_in_order(),
              "each format has its row in Format's order, and a format of records its closing");

// --format offers the formats of this table, by the same names in the same order.
constexpr bool format_option_offers_each() {
  std::string_view choices = option_table[static_cast<std::size_t>(OptionId::format)].choices;
  for (const FormatDescription& format : format_table_rows) {
    if (!choices.starts_with(format.name)) return false;
    choices.remove_prefix(format.name.size());
    if (!choices.empty() && choices.front() == ' ') choices.remove_prefix(1);
  }
  return choices.empty();
}
static_assert(format_option_offers_each(), "--format's choices are the format table's names");

const std::array<FormatDescription, 7> format_table = format_table_rows;

const FormatDescription* find_format(std::string_view name) {
  for (const FormatDescription& format : format_table) {
    if (same_in_any_case(name, format.name)) return &format;
  }
  return nullptr;
}

const FormatDescription& format_description(Format format) {
  return format_table[static_cast<std::size_t>(format)];
}

}  // namespace cutdata
