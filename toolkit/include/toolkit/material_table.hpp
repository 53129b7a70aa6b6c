#pragma once

#include <array>
#include <cstddef>

#include "toolkit/materials.hpp"

namespace toolkit {

// Tables with one row for every registered material, or for every work
// material with every cutter material. Each row names its material, so the
// rows read like the data sheet they come from, and the table is built by a
// check that every material has exactly one row: a material added to the
// registry, or a row left out, stops the build with an error that names the
// table and the material.
//
//   constexpr WorkMaterialRow<float> speed_rows[] = {
//       {WorkMaterial::aluminium, 250.0f}, {WorkMaterial::iron, 60.0f}, ...};
//   constexpr auto speeds = by_work_material<speed_rows>();
//   speeds[WorkMaterial::iron]  // 60.0f

template <class Row>
struct WorkMaterialRow {
  WorkMaterial material;
  Row row;
};

template <class Row>
struct CutterMaterialRow {
  CutterMaterial cutter;
  Row row;
};

template <class Row>
struct MaterialAndCutterRow {
  WorkMaterial material;
  CutterMaterial cutter;
  Row row;
};

template <class Row>
class WorkMaterialTable {
 public:
  constexpr const Row& operator[](WorkMaterial material) const {
    return rows_[position_of(material)];
  }

 private:
  template <const auto& Rows>
  friend consteval auto by_work_material();
  std::array<Row, work_material_count> rows_{};
};

template <class Row>
class CutterMaterialTable {
 public:
  constexpr const Row& operator[](CutterMaterial cutter) const {
    return rows_[position_of(cutter)];
  }

 private:
  template <const auto& Rows>
  friend consteval auto by_cutter_material();
  std::array<Row, cutter_material_count> rows_{};
};

template <class Row>
class MaterialAndCutterTable {
 public:
  constexpr const Row& at(WorkMaterial material, CutterMaterial cutter) const {
    return rows_[position_of(material) * cutter_material_count + position_of(cutter)];
  }

 private:
  template <const auto& Rows>
  friend consteval auto by_material_and_cutter();
  std::array<Row, work_material_count * cutter_material_count> rows_{};
};

namespace detail {

// How often each key occurs among the rows.
template <const auto& Rows, class Key>
constexpr int rows_for(Key key) {
  int found = 0;
  for (const auto& row : Rows) found += key(row);
  return found;
}

// The first material without exactly one row, or the count when there is
// none; `rows` is the number of rows naming it.
struct Gap {
  std::size_t position;
  int rows;
};

template <const auto& Rows>
constexpr Gap first_gap_by_work_material() {
  for (std::size_t m = 0; m < work_material_count; ++m) {
    const int n = rows_for<Rows>(
        [m](const auto& row) { return position_of(row.material) == m; });
    if (n != 1) return {m, n};
  }
  return {work_material_count, 1};
}

template <const auto& Rows>
constexpr Gap first_gap_by_cutter_material() {
  for (std::size_t c = 0; c < cutter_material_count; ++c) {
    const int n = rows_for<Rows>([c](const auto& row) { return position_of(row.cutter) == c; });
    if (n != 1) return {c, n};
  }
  return {cutter_material_count, 1};
}

template <const auto& Rows>
constexpr Gap first_gap_by_material_and_cutter() {
  for (std::size_t i = 0; i < work_material_count * cutter_material_count; ++i) {
    const std::size_t m = i / cutter_material_count;
    const std::size_t c = i % cutter_material_count;
    const int n = rows_for<Rows>([m, c](const auto& row) {
      return position_of(row.material) == m && position_of(row.cutter) == c;
    });
    if (n != 1) return {i, n};
  }
  return {work_material_count * cutter_material_count, 1};
}

// Instantiated only for a faulty table, so that the compiler's message
// names the material: "... [with WorkMaterial Material = ...::titanium]".
template <WorkMaterial Material, int Rows>
consteval void check_rows_for_work_material() {
  static_assert(Rows != 0, "a per-material table has no row for this work material");
  static_assert(Rows < 2, "a per-material table has more than one row for this work material");
}

template <CutterMaterial Cutter, int Rows>
consteval void check_rows_for_cutter_material() {
  static_assert(Rows != 0, "a per-cutter table has no row for this cutter material");
  static_assert(Rows < 2, "a per-cutter table has more than one row for this cutter material");
}

template <WorkMaterial Material, CutterMaterial Cutter, int Rows>
consteval void check_rows_for_material_and_cutter() {
  static_assert(Rows != 0,
                "a material-and-cutter table has no row for this work material and cutter");
  static_assert(Rows < 2,
                "a material-and-cutter table has more than one row for this work material "
                "and cutter");
}

}  // namespace detail

// The table of `Rows`, an array of WorkMaterialRow, indexed by material.
template <const auto& Rows>
consteval auto by_work_material() {
  constexpr detail::Gap gap = detail::first_gap_by_work_material<Rows>();
  if constexpr (gap.position < work_material_count) {
    detail::check_rows_for_work_material<static_cast<WorkMaterial>(gap.position), gap.rows>();
  }
  WorkMaterialTable<decltype(Rows[0].row)> table;
  for (const auto& row : Rows) table.rows_[position_of(row.material)] = row.row;
  return table;
}

// The table of `Rows`, an array of CutterMaterialRow, indexed by cutter.
template <const auto& Rows>
consteval auto by_cutter_material() {
  constexpr detail::Gap gap = detail::first_gap_by_cutter_material<Rows>();
  if constexpr (gap.position < cutter_material_count) {
    detail::check_rows_for_cutter_material<static_cast<CutterMaterial>(gap.position),
                                           gap.rows>();
  }
  CutterMaterialTable<decltype(Rows[0].row)> table;
  for (const auto& row : Rows) table.rows_[position_of(row.cutter)] = row.row;
  return table;
}

// The table of `Rows`, an array of MaterialAndCutterRow, indexed by both.
template <const auto& Rows>
consteval auto by_material_and_cutter() {
  constexpr detail::Gap gap = detail::first_gap_by_material_and_cutter<Rows>();
  if constexpr (gap.position < work_material_count * cutter_material_count) {
    detail::check_rows_for_material_and_cutter<
        static_cast<WorkMaterial>(gap.position / cutter_material_count),
        static_cast<CutterMaterial>(gap.position % cutter_material_count), gap.rows>();
  }
  MaterialAndCutterTable<decltype(Rows[0].row)> table;
  for (const auto& row : Rows) {
    table.rows_[position_of(row.material) * cutter_material_count + position_of(row.cutter)] =
        row.row;
  }
  return table;
}

}  // namespace toolkit
