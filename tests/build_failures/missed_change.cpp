// A change made in one place and missed in another: a switch over the
// materials that lacks the new one (MISUSE=1), a table row that leaves a
// field out (MISUSE=2). Each must stop every build, also one without
// WARNINGS_AS_ERRORS; with MISUSE=0 the same code is complete and builds.
enum class Material { aluminium, iron, added };

struct Row {
  Material material;
  float surface_speed;
  float chip_load;
};

int column(Material material) {
  switch (material) {
    case Material::aluminium:
      return 0;
    case Material::iron:
      return 1;
#if MISUSE != 1
    case Material::added:
      return 2;
#endif
  }
  return -1;
}

#if MISUSE == 2
constexpr Row added_row{Material::added, 350.0f};
#else
constexpr Row added_row{Material::added, 350.0f, 0.0019f};
#endif

int added_column() { return column(added_row.material); }
