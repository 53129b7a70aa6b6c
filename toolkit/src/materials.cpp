#include "toolkit/materials.hpp"

#include <cstdint>
#include <optional>

namespace toolkit {
namespace {

// A keyword compared as keywords are (toolkit::same_text: trailing blanks
// never matter, case does) in one step: its bytes, blank-padded, in one
// word. None for a text of more than eight characters before its trailing
// blanks, which is no code.
constexpr std::optional<std::uint64_t> keyword_key(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > 8) return std::nullopt;
  std::uint64_t key = 0x2020202020202020;  // eight blanks
  for (std::size_t i = 0; i < text.size(); ++i) {
    key ^= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]) ^ ' ') << (8 * i);
  }
  return key;
}

// The keys of a registry's two spellings of each code, worked out while
// compiling.
template <const auto& Codes, auto Upper, auto Lower>
constexpr auto code_keys = [] {
  std::array<std::array<std::uint64_t, 2>, Codes.size()> keys{};
  for (std::size_t i = 0; i < Codes.size(); ++i) {
    keys[i] = {*keyword_key(Codes[i].*Upper), *keyword_key(Codes[i].*Lower)};
  }
  return keys;
}();

template <const auto& Codes, auto Upper, auto Lower>
auto find_code(std::string_view typed) -> decltype(&Codes[0]) {
  const auto key = keyword_key(typed);
  if (!key) return nullptr;
  const auto& keys = code_keys<Codes, Upper, Lower>;
  for (std::size_t i = 0; i < Codes.size(); ++i) {
    if (*key == keys[i][0] || *key == keys[i][1]) return &Codes[i];
  }
  return nullptr;
}

}  // namespace

const WorkMaterialCode* find_work_material(std::string_view typed) {
  return find_code<work_materials, &WorkMaterialCode::upper, &WorkMaterialCode::lower>(typed);
}

const CutterMaterialCode* find_cutter_material(std::string_view typed) {
  return find_code<cutter_materials, &CutterMaterialCode::upper, &CutterMaterialCode::lower>(
      typed);
}

const CutterMaterialCode* find_reamer_tool(std::string_view typed) {
  return find_code<cutter_materials, &CutterMaterialCode::reamer_upper,
                   &CutterMaterialCode::reamer_lower>(typed);
}

}  // namespace toolkit
