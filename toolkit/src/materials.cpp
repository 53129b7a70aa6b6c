#include "toolkit/materials.hpp"

#include "toolkit/command_line.hpp"

namespace toolkit {
namespace {

template <class Code, std::size_t N, class Upper, class Lower>
const Code* find_code(const std::array<Code, N>& codes, std::string_view typed, Upper upper,
                      Lower lower) {
  for (const Code& code : codes) {
    if (same_text(typed, code.*upper) || same_text(typed, code.*lower)) return &code;
  }
  return nullptr;
}

}  // namespace

const WorkMaterialCode* find_work_material(std::string_view typed) {
  return find_code(work_materials, typed, &WorkMaterialCode::upper, &WorkMaterialCode::lower);
}

const CutterMaterialCode* find_cutter_material(std::string_view typed) {
  return find_code(cutter_materials, typed, &CutterMaterialCode::upper,
                   &CutterMaterialCode::lower);
}

const CutterMaterialCode* find_reamer_tool(std::string_view typed) {
  return find_code(cutter_materials, typed, &CutterMaterialCode::reamer_upper,
                   &CutterMaterialCode::reamer_lower);
}

}  // namespace toolkit
