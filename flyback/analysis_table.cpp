// What each figure of the analysis is, how it is computed and where the
// method comes from: the rows the README's analysis section, the build
// sheet, the Analysis window and `corvane-cli keys` show.
#include "flyback/analysis.h"

namespace corvane::flyback::analysis {
namespace {

using Q = Quantity;
using K = Kind;

// The fifth entry of a row in kQuantities is its group, and rows of one group stand next to each
// other. A row gives the SI unit its value is held in; where another unit reads better, two more
// entries after the reference give that unit and the multiplier, so an lg_phys of 0.0005 m shows
// as 0.5 mm.
constexpr const char* kPage4Point = "Operating point at page 4's Vac, rated load";
// These rows name their method by the key of the page 4 row ("as phys_d_pri"), so renaming such a
// key means changing the texts here too. Less bulk voltage at the same load needs more duty: in
// CCM with Np/Ns = 10, 60 W in and 5 A out, D/(1 − D) is 1 at 120 V (D = 0.5) and 1.5 at 80 V (D =
// 0.6).
constexpr const char* kLowLine = "Low-line corner: Vac(min), rated load";
// In CCM the load nearly cancels out of the duty, since Po/η and Io rise together at a fixed
// output voltage and efficiency; surge raises D there through the deeper bulk valley. In DCM D
// also grows as the square root of the power. The peak current from this group is the one b_peak
// uses.
constexpr const char* kSurge = "Surge load at Vac(min)";
// The rows of this group belong to different operating points: b_peak takes the surge current at
// the lowest input, because saturation depends on the highest peak, while b_ac and the loss take
// page 4's point.
constexpr const char* kCore = "Core";
// The figures build on each other: t_copper sets the resistivity, that sets the skin depth and the
// DC resistances, the skin depth sets the AC factors, and resistance, factor and RMS current give
// the losses.
constexpr const char* kCopper = "Copper";
// There is a loop here: p_transformer sets temp_rise, temp_rise sets t_hot, and t_hot changes the
// copper and core losses that make up p_transformer, hence the iteration. The MOSFET and sense
// losses enter p_total_phys but do not heat the transformer in this estimate.
constexpr const char* kLosses = "Losses and temperature";
// The chain runs from l_leak and v_reflected through v_clamp to the clamp parts and v_ds_peak. A
// higher clamp ratio lowers the clamp power but raises the drain voltage by the same volts as the
// clamp.
constexpr const char* kStress = "Leakage, clamp and stresses";
// The first two rows of this group sum up the check rows, as a count and as text. The notes are
// separate: they report where page figures and physical ones disagree, which is not a failed
// check.
constexpr const char* kCheckGroup = "Checks";

// The references, each once.
constexpr const char* kWaveRef =
    "power balance at the bulk capacitor, charge balance of the output capacitor and ampere-turn continuity "
    "at "
    "the switching edges; flyback CCM/DCM waveforms as in R. W. Erickson, D. Maksimović, Fundamentals of "
    "Power "
    "Electronics, 3rd ed., Springer 2020";
// Shared by the three bulk voltage rows, which differ only in line voltage and load. The valley is
// the lowest point of the bulk ripple, so the duty and the peak current come out at their highest
// for that line and load.
constexpr const char* kBulkRef =
    "the bulk-capacitor valley of page 1 (twice the squared line peak less the charge "
    "drawn between the bridge's conduction), unrounded";
// With Lp = 500 µH, Np = 40 and Ae = 100 mm², a peak of 2 A gives b_peak = 0.25 T. b_ac halves the
// swing instead: from a valley of 0.8 A to 2 A it is 0.075 T.
constexpr const char* kFluxRef = "Faraday's law: B = L·i/(N·Ae)";
// Bsat is taken at a fixed 100 °C and not at t_hot, so the saturation limit does not move with the
// thermal estimate: a Bsat of 0.39 T gives a limit of 0.312 T.
constexpr const char* kMaterialRef = "the material's data in the catalogue (OpenMagnetics MAS data)";
// Cited for two separate fits. Fringing: a 0.5 mm gap with √Ae = 10 mm and G = 20 mm gives F = 1 +
// 0.05·ln 80 ≈ 1.22. Temperature: 2 W over 50 cm² gives 450·0.04^0.826 ≈ 31.5 K; the area must be
// in cm², unlike the SI units elsewhere.
constexpr const char* kMcLyman =
    "C. W. T. McLyman, Transformer and Inductor Design Handbook, 4th ed., CRC Press 2011";
// At the same swing and frequency the loss follows D^(1−α) + D2^(1−α), so lopsided duties cost
// more. For α = 1.5, duties of 0.5 and 0.5 give 2.83, while 0.2 and 0.8 give 3.35, about 19 %
// more.
constexpr const char* kIgseRef =
    "K. Venkatachalam, C. R. Sullivan, T. Abdallah, H. Tacca, Accurate prediction of ferrite core loss with "
    "nonsinusoidal waveforms using only Steinmetz parameters, IEEE COMPEL 2002";
// Resistivity rises with temperature, so at 100 °C it is 1.7241e-8·(1 + 0.00393·80) ≈ 2.27e-8
// Ohm·m. At 100 kHz that gives a skin depth of about 0.24 mm.
constexpr const char* kCopperRef = "IEC 60028: annealed copper 1.7241e-8 Ohm·m at 20 °C, 0.00393 /K";
// The proximity term is weighted by 2(m² − 1)/3: nothing for one layer, 5.33 for three, so the
// layer count dominates the factor. The "16 to 64 harmonics" in the fr_pri row repeats
// kMinHarmonics and kMaxHarmonics by hand and must change with them; two jumps 0.05 of a period
// apart call for 2/0.05 = 40.
constexpr const char* kDowellRef =
    "P. L. Dowell, Effects of eddy currents in transformer windings, Proc. IEE 113(8), 1966; per harmonic as "
    "in "
    "W. G. Hurley, E. Gath, J. G. Breslin, IEEE Trans. Power Electron. 15(2), 2000; round wire as the foil "
    "of "
    "equal area, (π/4)^0.75, as in M. K. Kazimierczuk, High-Frequency Magnetic Components, Wiley 2009";
// Both rows square the RMS of the physical waveform, not page 4's classic current: 0.8 A through 2
// Ohm is 1.28 W.
constexpr const char* kOhmRef = "Joule's law, P = R·I²rms";
constexpr const char* kLeakRef =
    "the energy of the one-dimensional MMF profile across the window (Dowell 1966; McLyman, Handbook, "
    "leakage "
    "inductance)";
// Vclamp must exceed Vr, or the power formula has no valid result. For Vr = 100 V and a ratio of
// 1.5, Vclamp/(Vclamp − Vr) is 3; 10 µH, 2 A and 100 kHz then give 2 W·3 = 6 W, R = 150²/6 = 3750
// Ohm and C ≈ 26.7 nF.
constexpr const char* kClampRef =
    "Fairchild (onsemi) AN-4147, Design Guidelines for RCD Snubber of Flyback Converters";
// With Vs(max) = 375 V, a 150 V clamp, Vo = 12 V and Np/Ns = 10, the drain sees 525 V and the
// rectifier 12 + 37.5 = 49.5 V. A larger turns ratio eases the rectifier but raises the reflected
// voltage.
constexpr const char* kStressRef =
    "the flyback's off-state voltages: Vds = Vs(max) + Vclamp, PIV = Vo + Vs(max)·Ns/Np";
constexpr const char* kChecksRef = "the limits in each check row";

constexpr const char* kAtHot =
    " at the hot-spot temperature of the thermal estimate (100 °C when there is none)";

}  // namespace

// clang-format off
constexpr std::array<QuantityDesc, kQuantityCount> kQuantities = {{
  {Q::PhysVdc,        "phys_vdc",        K::Number, "V",  kPage4Point, "Bulk voltage the waveforms are drawn at",
   "the valley voltage of the bulk capacitor at page 4's Vac and Po(rated)", kBulkRef},
  {Q::PhysMode,       "phys_mode",       K::Mode,   "",   kPage4Point, "Conduction mode by the physics",
   "DCM when the energy of one period, ½·Lp·Ipk², is drawn and reset within the period (D + D2 ≤ 1), else CCM", kWaveRef},
  {Q::PhysDPri,       "phys_d_pri",      K::Number, "",   kPage4Point, "Primary (switch) duty D",
   "CCM: D/(1 − D) = (Np/Ns)·(Po/η)/(Vdc·Io); DCM: D = √(2·Lp·(Po/η)·fsw)/Vdc", kWaveRef},
  {Q::PhysDReset,     "phys_d_reset",    K::Number, "",   kPage4Point, "Secondary (reset) duty D2",
   "CCM: 1 − D; DCM: 2·Io/((Np/Ns)·Ipk), the rest of the period a dwell", kWaveRef},
  {Q::PhysIPriPeak,   "phys_i_pri_peak", K::Number, "A",  kPage4Point, "Primary peak current",
   "Vdc·D·(Ipk + Ivalley)/2 = Po/η with Ipk − Ivalley = Vdc·D/(Lp·fsw)", kWaveRef},
  {Q::PhysIPriValley, "phys_i_pri_valley", K::Number, "A", kPage4Point, "Primary valley current",
   "the current the switch turns on at (0 in DCM)", kWaveRef},
  {Q::PhysIPriAve,    "phys_i_pri_ave",  K::Number, "A",  kPage4Point, "Primary current averaged over the period",
   "D·(Ipk + Ivalley)/2 = (Po/η)/Vdc", kWaveRef},
  {Q::PhysIPriRms,    "phys_i_pri_rms",  K::Number, "A",  kPage4Point, "Primary RMS current",
   "√(D·(Ipk² + Ipk·Ivalley + Ivalley²)/3)", kWaveRef},
  {Q::PhysISecPeak,   "phys_i_sec_peak", K::Number, "A",  kPage4Point, "Secondary peak current",
   "(Np/Ns)·Ipk, the ampere-turns of the primary at turn-off", kWaveRef},
  {Q::PhysISecValley, "phys_i_sec_valley", K::Number, "A", kPage4Point, "Secondary current at the end of the reset",
   "(Np/Ns)·Ivalley (0 in DCM)", kWaveRef},
  {Q::PhysISecAve,    "phys_i_sec_ave",  K::Number, "A",  kPage4Point, "Secondary current averaged over the period",
   "D2·(Ispk + Isvalley)/2, equal to Io (charge balance of the output capacitor)", kWaveRef},
  {Q::PhysISecRms,    "phys_i_sec_rms",  K::Number, "A",  kPage4Point, "Secondary RMS current",
   "(Np/Ns)·√(D2·(Ipk² + Ipk·Ivalley + Ivalley²)/3)", kWaveRef},
  {Q::PhysICoutRms,   "phys_i_cout_rms", K::Number, "A",  kPage4Point, "Output capacitor RMS current",
   "√(Isec,rms² − Io²), the secondary's AC part into the capacitor", kWaveRef},

  {Q::PhysLowVdc,     "phys_low_vdc",    K::Number, "V",  kLowLine, "Bulk voltage at the lowest input",
   "the valley voltage at Vac(min) and Po(rated)", kBulkRef},
  {Q::PhysLowMode,    "phys_low_mode",   K::Mode,   "",   kLowLine, "Conduction mode at the lowest input",
   "as phys_mode", kWaveRef},
  {Q::PhysLowDPri,    "phys_low_d_pri",  K::Number, "",   kLowLine, "Primary duty at the lowest input", "as phys_d_pri", kWaveRef},
  {Q::PhysLowDReset,  "phys_low_d_reset", K::Number, "",  kLowLine, "Reset duty at the lowest input", "as phys_d_reset", kWaveRef},
  {Q::PhysLowIPriPeak, "phys_low_i_pri_peak", K::Number, "A", kLowLine, "Primary peak current at the lowest input",
   "as phys_i_pri_peak", kWaveRef},
  {Q::PhysLowIPriRms, "phys_low_i_pri_rms", K::Number, "A", kLowLine, "Primary RMS current at the lowest input",
   "as phys_i_pri_rms", kWaveRef},
  {Q::PhysLowISecPeak, "phys_low_i_sec_peak", K::Number, "A", kLowLine, "Secondary peak current at the lowest input",
   "as phys_i_sec_peak", kWaveRef},
  {Q::PhysLowISecRms, "phys_low_i_sec_rms", K::Number, "A", kLowLine, "Secondary RMS current at the lowest input",
   "as phys_i_sec_rms", kWaveRef},

  {Q::PhysSurgeVdc,   "phys_surge_vdc",  K::Number, "V",  kSurge, "Bulk voltage at surge load",
   "the valley voltage at Vac(min) and Po(surge)", kBulkRef},
  {Q::PhysSurgeDPri,  "phys_surge_d_pri", K::Number, "", kSurge, "Primary duty at surge load",
   "as phys_d_pri with Po(surge) and Io(surge)", kWaveRef},
  {Q::PhysSurgeIPriPeak, "phys_surge_i_pri_peak", K::Number, "A", kSurge, "Primary peak current at surge load",
   "as phys_i_pri_peak with Po(surge) and Io(surge)", kWaveRef},

  {Q::BPeak,          "b_peak",          K::Number, "T",  kCore, "Peak flux density at surge load",
   "Lp·Ipk/(Np·Ae) at the surge load and lowest input, Ae of page 2", kFluxRef},
  {Q::BAc,            "b_ac",            K::Number, "T",  kCore, "Peak AC flux density of the loss",
   "Lp·(Ipk − Ivalley)/(2·Np·Ae) at page 4's operating point, half the swing", kFluxRef},
  {Q::BSat,           "b_sat",           K::Number, "T",  kCore, "Saturation flux density at 100 °C",
   "the material's Bsat at 100 °C", kMaterialRef},
  {Q::AlValue,        "al_value",        K::Number, "nH", kCore, "Inductance factor AL",
   "Lp/Np², per turn squared", "the definition of AL (IEC 60205)"},
  {Q::GapPhys,        "lg_phys",         K::Number, "m",  kCore, "Air gap with fringing",
   "lg = μ0·Np²·Ae·F/Lp − le/μi solved with the fringing factor F (le/μi only with a core and material chosen)", kMcLyman, "mm", 1e3},
  {Q::FringingFactor, "fringing_factor", K::Number, "",   kCore, "Fringing factor F",
   "F = 1 + (lg/√Ae)·ln(2G/lg), G the window height (the bobbin width without a core)", kMcLyman},
  {Q::PvCore,         "pv_core",         K::Number, "W/m3", kCore, "Core loss density",
   "iGSE of the piecewise-linear flux (rise over D, fall over D2, the dwell adds nothing), the material's "
   "Steinmetz range at fsw, its temperature factor at the core temperature", kIgseRef, "kW/m3", 1e-3},
  {Q::PCore,          "p_core",          K::Number, "W",  kCore, "Core loss", "pv_core·Ve", kIgseRef},

  {Q::TCopper,        "t_copper",        K::Number, "°C", kCopper, "Temperature the copper figures are taken at",
   "the hot-spot temperature of the thermal estimate, 100 °C when there is none", kMcLyman},
  {Q::SkinDepth,      "skin_depth",      K::Number, "m",  kCopper, "Skin depth of copper at fsw",
   "δ = √(ρ(T)/(π·fsw·μ0))", kCopperRef, "mm", 1e3},
  {Q::RPriDc,         "r_pri_dc",        K::Number, "Ohm", kCopper, "Primary DC resistance",
   "ρ(T)·MTL·Np/(parallel·π·d²/4), d the bare diameter of the gauge in page 3's table", kCopperRef},
  {Q::RSecDc,         "r_sec_dc",        K::Number, "Ohm", kCopper, "Secondary DC resistance",
   "ρ(T)·MTL·Ns/(parallel·π·d²/4), d the bare diameter of the triple-insulated gauge", kCopperRef},
  {Q::FrPri,          "fr_pri",          K::Number, "",   kCopper, "Primary AC resistance factor",
   "the winding loss over Rdc·I²rms: Dowell's factor for each of the first 16 to 64 harmonics of the current "
   "and a closed tail for the rest, the layers of page 3, the primary's field alone (the idle secondary "
   "carries no current)", kDowellRef},
  {Q::FrSec,          "fr_sec",          K::Number, "",   kCopper, "Secondary AC resistance factor",
   "as fr_pri for the secondary current", kDowellRef},
  {Q::JPri,           "j_pri",           K::Number, "A/mm2", kCopper, "Primary RMS current density",
   "Irms/(parallel·π·d²/4)", "the definition"},
  {Q::JSec,           "j_sec",           K::Number, "A/mm2", kCopper, "Secondary RMS current density",
   "Irms/(parallel·π·d²/4)", "the definition"},
  {Q::PCuPri,         "p_cu_pri",        K::Number, "W",  kCopper, "Primary winding loss",
   "Rdc·(I²dc + Σ Fr,k·I²k)", kDowellRef},
  {Q::PCuSec,         "p_cu_sec",        K::Number, "W",  kCopper, "Secondary winding loss",
   "Rdc·(I²dc + Σ Fr,k·I²k)", kDowellRef},

  {Q::PTransformer,   "p_transformer",   K::Number, "W",  kLosses, "Transformer loss", "p_cu_pri + p_cu_sec + p_core",
   "the sum"},
  {Q::PMosfetPhys,    "p_mosfet_phys",   K::Number, "W",  kLosses, "MOSFET conduction loss",
   "page 4's Rds(on) times the physical primary RMS current squared", kOhmRef},
  {Q::PSensePhys,     "p_sense_phys",    K::Number, "W",  kLosses, "Sense resistor loss",
   "page 4's Rsen times the physical primary RMS current squared", kOhmRef},
  {Q::PTotalPhys,     "p_total_phys",    K::Number, "W",  kLosses, "Transformer, MOSFET and sense losses",
   "p_transformer + p_mosfet_phys + p_sense_phys", "the sum"},
  {Q::TempRise,       "temp_rise",       K::Number, "K",  kLosses, "Temperature rise of the transformer",
   "McLyman's empirical ΔT = 450·(P/A)^0.826, A the surface area in cm², P = p_transformer at t_hot, "
   "iterated to a fixed point", kMcLyman},
  {Q::THot,           "t_hot",           K::Number, "°C", kLosses, "Hot-spot temperature", "t_ambient + temp_rise",
   kMcLyman},

  {Q::LLeak,          "l_leak",          K::Number, "H",  kStress, "Leakage inductance, primary-referred",
   "μ0·Np²·MTL/bw·Σ: a_p/3 + Δ + a_s/3 (P-S) or a_p/12 + Δ/2 + a_s/12 (P/2-S-P/2); a the builds of page 3, Δ the "
   "insulation", kLeakRef, "µH", 1e6},
  {Q::VReflected,     "v_reflected",     K::Number, "V",  kStress, "Reflected output voltage",
   "(Np/Ns)·(Vo + Vd)", kStressRef},
  {Q::VClamp,         "v_clamp",         K::Number, "V",  kStress, "Clamp voltage", "clamp_ratio·v_reflected", kClampRef},
  {Q::PClamp,         "p_clamp",         K::Number, "W",  kStress, "Clamp power",
   "½·Llk·Ipk²·fsw·Vclamp/(Vclamp − Vr) at page 4's operating point", kClampRef},
  {Q::RClamp,         "r_clamp",         K::Number, "Ohm", kStress, "Clamp resistor", "Vclamp²/p_clamp", kClampRef},
  {Q::CClamp,         "c_clamp",         K::Number, "F",  kStress, "Clamp capacitor",
   "1/(0.1·R·fsw): a ripple of 10 % of the clamp voltage", kClampRef, "nF", 1e9},
  {Q::VDsPeak,        "v_ds_peak",       K::Number, "V",  kStress, "Peak drain voltage",
   "Vs(max) + v_clamp: the clamp holds the leakage spike", kStressRef},
  {Q::VDsLimit,       "v_ds_limit",      K::Number, "V",  kStress, "Derated drain rating", "page 2's K1·Vds(max)",
   kStressRef},
  {Q::VRectPiv,       "v_rect_piv",      K::Number, "V",  kStress, "Rectifier reverse voltage",
   "Vo + Vs(max)·Ns/Np (the ringing of the secondary's leakage is not included)", kStressRef},
  {Q::VRectLimit,     "v_rect_limit",    K::Number, "V",  kStress, "Derated rectifier rating", "page 2's K2·Vdo(max)",
   kStressRef},

  {Q::ChecksFailed,   "checks_failed",   K::Count,  "",   kCheckGroup, "Failed checks", "the number of failed check rows",
   kChecksRef},
  {Q::Checks,         "checks",          K::Text,   "",   kCheckGroup, "What failed", "the failed rows' reasons",
   kChecksRef},
  {Q::Notes,          "notes",           K::Text,   "",   kCheckGroup, "Where the classic figures differ",
   "page figures more than 10 % from their physical counterparts, and a different mode", kChecksRef},
}};

// The last entry is the limit as text for the reader, not a threshold that code compares with, so
// a limit that changes must be reworded here as well. The duty_overlap row is about page 4's own
// duties: the physical D and D2 cannot add up to more than 1, because the waveform turns to CCM
// first.
constexpr std::array<CheckDesc, kCheckCount> kChecks = {{
  {Check::CurrentDensityPrimary,   "j_pri",        "Primary current density",  "j_limit (default 6 A/mm2)"},
  {Check::CurrentDensitySecondary, "j_sec",        "Secondary current density", "j_limit (default 6 A/mm2)"},
  {Check::Saturation,              "saturation",   "Peak flux at surge load",  "0.8·Bsat at 100 °C"},
  {Check::Temperature,             "temperature",  "Hot-spot temperature",     "130 °C, class B insulation (IEC 60085)"},
  {Check::DrainVoltage,            "drain_voltage", "Peak drain voltage",      "page 2's K1·Vds(max)"},
  {Check::RectifierVoltage,        "rectifier_voltage", "Rectifier reverse voltage", "page 2's K2·Vdo(max)"},
  {Check::DutyOverlap,             "duty_overlap", "Page 4's DCM duties",      "Dpri + Dsec at most 1"},
  {Check::MaxDuty,                 "max_duty",     "Duty at surge load",       "page 2's Dm"},
  {Check::GapLength,               "gap",          "Air gap",                  "at least 0.05 mm"},
  {Check::WindingFit,              "winding_fit",  "Windings on the bobbin",   "page 3's bw and H, with the insulation"},
}};
// clang-format on

namespace {
// Works for both tables, since it needs only an `id` that converts to an index. Being constexpr,
// it can run inside the static_asserts below.
template <class T, std::size_t N>
constexpr bool InOrder(const std::array<T, N>& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    // A row left out shifts those after it: without phys_d_pri, index 2 would hold PhysDReset,
    // whose value is 3, and the test fails. Duplicates fail as well, as one id cannot equal two
    // indices.
    if (static_cast<std::size_t>(rows[i].id) != i) return false;
  }
  return true;
}
}  // namespace
// This makes kQuantities[i] the row of the quantity with value i, so a wrong order stops the build
// instead of pairing a figure with another's title. It looks at the ids only: a wrong key, unit or
// text in a row still compiles.
static_assert(InOrder(kQuantities), "one row per quantity, in the order of Quantity");
// Adding a check means adding its row at the same place as in the enum, with kCheckCount raised to
// match.
static_assert(InOrder(kChecks), "one row per check, in the order of Check");

// The first three effects add loss that the figures leave out, so p_transformer and t_hot tend to
// come out low where they matter. Adjacent literals join into one entry: a lost comma would merge
// two entries and leave the last pointer null, and a sixth entry needs the array size raised.
constexpr std::array<const char*, 5> kNotModelled = {
    "DC bias in core loss: the Steinmetz data are for a flux without premagnetisation; the DC flux of CCM "
    "raises the loss",
    "proximity loss in the idle winding: the winding that carries no current still sees the other's field",
    "fringing-field loss: the gap's fringing field in the copper near it",
    "the thermal estimate is empirical: McLyman's fit for natural convection, one temperature for copper and "
    "core, no radiation or airflow",
    "switching, gate-drive, rectifier and snubber losses other than the clamp; the output rectifier's "
    "ringing",
};

}  // namespace corvane::flyback::analysis
