// Per-material tables that must not compile. Built with MISUSE=0 as part of
// every build (the complete tables compile), and with each other value by a
// test that passes only when the compiler refuses it, naming the material.
#include "toolkit/material_table.hpp"

namespace {

using namespace toolkit;

constexpr auto AL = WorkMaterial::aluminium, FE = WorkMaterial::iron, NI = WorkMaterial::nickel,
               CU = WorkMaterial::copper, TI = WorkMaterial::titanium;
constexpr auto HSS = CutterMaterial::high_speed_steel, COB = CutterMaterial::cobalt,
               CRB = CutterMaterial::carbide, MCR = CutterMaterial::micrograin;

constexpr WorkMaterialRow<float> speed_rows[] = {
    {AL, 250.0f}, {FE, 60.0f}, {NI, 50.0f}, {CU, 100.0f},
#if MISUSE == 1
    // titanium left out
#elif MISUSE == 2
    {TI, 65.0f}, {FE, 61.0f},  // iron twice
#else
    {TI, 65.0f},
#endif
};

constexpr CutterMaterialRow<float> factor_rows[] = {
    {HSS, 1.0f}, {COB, 1.25f}, {CRB, 1.5f},
#if MISUSE != 3
    {MCR, 1.5f},
#endif
};

constexpr MaterialAndCutterRow<float> pair_rows[] = {
    {AL, HSS, 1.0f}, {AL, COB, 2.0f}, {AL, CRB, 3.0f}, {AL, MCR, 4.0f},
    {FE, HSS, 1.0f}, {FE, COB, 2.0f}, {FE, CRB, 3.0f}, {FE, MCR, 4.0f},
    {NI, HSS, 1.0f}, {NI, COB, 2.0f}, {NI, CRB, 3.0f}, {NI, MCR, 4.0f},
#if MISUSE == 4
    {CU, HSS, 1.0f}, {CU, COB, 2.0f}, {CU, MCR, 4.0f},  // copper with carbide left out
#else
    {CU, HSS, 1.0f}, {CU, COB, 2.0f}, {CU, CRB, 3.0f}, {CU, MCR, 4.0f},
#endif
    {TI, HSS, 1.0f}, {TI, COB, 2.0f}, {TI, CRB, 3.0f}, {TI, MCR, 4.0f},
};

constexpr auto speeds = by_work_material<speed_rows>();
constexpr auto factors = by_cutter_material<factor_rows>();
constexpr auto pairs = by_material_and_cutter<pair_rows>();

#if MISUSE == 0
// Each row lands where its material says, whatever order the rows are in.
static_assert(speeds[TI] == 65.0f && speeds[AL] == 250.0f);
static_assert(factors[COB] == 1.25f);
static_assert(pairs.at(CU, CRB) == 3.0f && pairs.at(TI, HSS) == 1.0f);
#endif

}  // namespace

float material_table_under_test() { return speeds[FE] + factors[HSS] + pairs.at(NI, MCR); }
