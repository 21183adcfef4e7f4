// The MAS document of a design: the figures it holds read back equal the
// walk's boxes, its waveforms are the ones page 4 computes with, and a
// design it cannot describe is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flyback/winding_plan.h"
#include "interchange/design_export.h"
#include "tests/interchange/mas_fixture.h"

namespace corvane::interchange {
namespace {

using nlohmann::json;
using testing::Figure;
using testing::Set;
using testing::TestCores;

const CoreParts& Etd29() { return TestCores()[1].parts; }

// A core whose winding's inner radius is known: 5.45 mm from the centre of
// the leg to the outside of the bobbin's tube.
CoreParts WithTube() {
  CoreParts parts = Etd29();
  parts.windingInnerRadius = 0.00545;
  return parts;
}

// The RMS and average of a document's sampled waveform, one period of
// equidistant samples.
struct Drawn {
  double rms = 0, average = 0;
  std::size_t samples = 0;
};
Drawn DrawnOf(const json& signal) {
  const std::vector<double> v = signal["waveform"]["data"];
  Drawn d;
  for (double x : v) {
    d.rms += x * x;
    d.average += x;
  }
  d.samples = v.size();
  if (!v.empty()) {
    d.rms = std::sqrt(d.rms / v.size());
    d.average /= v.size();
  }
  return d;
}

void ExpectNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

// Every figure the document takes from the walk reads back as the box shows it.
void ExpectReadsBack(const ui::Design& d, const json& doc) {
  const json& coil = doc["magnetic"]["coil"]["functionalDescription"];
  EXPECT_EQ(coil[0]["numberTurns"].get<double>(), Figure(d, "np"));
  EXPECT_EQ(coil[1]["numberTurns"].get<double>(), Figure(d, "ns"));
  EXPECT_EQ(coil[0]["numberParallels"].get<double>(), Figure(d, "pri_parallel"));
  EXPECT_EQ(coil[1]["numberParallels"].get<double>(), Figure(d, "sec_parallel"));
  if (Figure(d, "naux") >= 1) {
    ASSERT_EQ(coil.size(), 3u);
    EXPECT_EQ(coil[2]["numberTurns"].get<double>(), Figure(d, "naux"));
  } else {
    EXPECT_EQ(coil.size(), 2u);
  }
  ExpectNear(coil[0]["wire"]["conductingDiameter"]["nominal"].get<double>() * 1000, Figure(d, "din_pri"),
             "din_pri");
  ExpectNear(coil[1]["wire"]["outerDiameter"]["nominal"].get<double>() * 1000, Figure(d, "dout_sec"),
             "dout_sec");

  const json& req = doc["inputs"]["designRequirements"];
  ExpectNear(req["magnetizingInductance"]["nominal"].get<double>() * 1000, Figure(d, "lpri"), "lpri");
  EXPECT_EQ(req["turnsRatios"][0]["nominal"].get<double>(), Figure(d, "n"));
  EXPECT_EQ(req["topology"], "flybackConverter");

  const json& gap = doc["magnetic"]["core"]["functionalDescription"]["gapping"];
  ASSERT_EQ(gap.size(), 1u);
  ExpectNear(gap[0]["length"].get<double>() * 1000, Figure(d, "lg"), "lg");
  EXPECT_EQ(gap[0]["type"], "subtractive");

  const json& losses = doc["outputs"][0]["windingLosses"];
  EXPECT_EQ(losses["windingLossesPerWinding"][0]["ohmicLosses"]["losses"].get<double>(),
            Figure(d, "p_pri_wire"));
  EXPECT_EQ(losses["windingLossesPerWinding"][1]["ohmicLosses"]["losses"].get<double>(),
            Figure(d, "p_sec_winding"));
  ExpectNear(losses["windingLosses"].get<double>(), Figure(d, "p_pri_wire") + Figure(d, "p_sec_winding"),
             "total");
  EXPECT_EQ(losses["dcResistancePerWinding"][0].get<double>(), Figure(d, "r_pri"));
  EXPECT_EQ(losses["dcResistancePerWinding"][1].get<double>(), Figure(d, "r_sec"));
  EXPECT_FALSE(losses["methodUsed"].get<std::string>().empty());

  const json& ex = doc["inputs"]["operatingPoints"][0]["excitationsPerWinding"];
  const double f = Figure(d, "fsw") * 1000;
  for (const json& e : ex) EXPECT_EQ(e["frequency"].get<double>(), f);
  EXPECT_EQ(ex[0]["current"]["processed"]["peak"].get<double>(), Figure(d, "i_pri_max"));
  EXPECT_EQ(ex[0]["current"]["processed"]["dutyCycle"].get<double>(), Figure(d, "d_pri"));
  EXPECT_EQ(ex[1]["current"]["processed"]["peak"].get<double>(), Figure(d, "i_sec_max"));
  EXPECT_EQ(ex[1]["current"]["processed"]["dutyCycle"].get<double>(), Figure(d, "d_sec"));
  // The primary current is the one whose RMS page 4 shows, to its two
  // decimals; the secondary's ramp through page 4's peak and valley has
  // an RMS of its own, and its name gives page 4's beside it.
  EXPECT_NEAR(ex[0]["current"]["processed"]["rms"].get<double>(), Figure(d, "i_pri_rms"), 0.0051);
  EXPECT_NE(
      ex[1]["name"].get<std::string>().find("page 4 shows " + *d.text(testing::Field("i_sec_rms")) + " A"),
      std::string::npos)
      << ex[1]["name"];
  // Each signal's samples come within their spacing of its figures.
  for (const json& e : ex) {
    EXPECT_EQ(e["name"].get<std::string>().find('\n'), std::string::npos);
    for (const char* signal : {"current", "voltage"}) {
      const Drawn drawn = DrawnOf(e[signal]);
      const json& p = e[signal]["processed"];
      const double tolerance = 2.0 / 256 * p["peak"].get<double>() + 1e-12;
      EXPECT_EQ(drawn.samples, 256u);
      EXPECT_EQ(e[signal]["waveform"]["numberPeriods"], 1);
      EXPECT_NEAR(drawn.rms, p["rms"].get<double>(), tolerance) << signal << " " << e["name"];
      EXPECT_NEAR(drawn.average, p["average"].get<double>(), tolerance) << signal << " " << e["name"];
      EXPECT_EQ(p["offset"], p["average"]);
      EXPECT_LE(p["rms"].get<double>(), p["peak"].get<double>() * (1 + 1e-12));
    }
  }
}

TEST(MasDocument, TheTypicalDesignReadsBackAsItsBoxes) {
  const ui::Design d = ui::RunDesign({});
  ASSERT_TRUE(d.complete());
  const MasExport e = MasDocumentOf(d, Etd29());
  ASSERT_TRUE(e.ok()) << e.refusal;
  const json& doc = e.document;
  ExpectReadsBack(d, doc);
  EXPECT_EQ(doc["masVersion"], "1.0.0");
  const json& core = doc["magnetic"]["core"]["functionalDescription"];
  EXPECT_EQ(core["shape"], "ETD 29/16/10");
  EXPECT_EQ(core["material"], "N87");
  EXPECT_EQ(core["gapping"][0]["shape"], "round");
  EXPECT_EQ(doc["magnetic"]["coil"]["bobbin"], "Bobbin ETD 29 (basic)");
  // The typical design's figures: 54, 14 and 6 turns, 0.48 mH, 0.61 mm.
  EXPECT_EQ(doc["magnetic"]["coil"]["functionalDescription"][2]["numberTurns"], 6);
  EXPECT_DOUBLE_EQ(doc["inputs"]["designRequirements"]["magnetizingInductance"]["minimum"].get<double>(),
                   0.48e-3 * 0.9);
  const json& ratio = doc["inputs"]["designRequirements"]["turnsRatios"];
  EXPECT_EQ(ratio[0]["minimum"].get<double>(), 2.77);
  EXPECT_EQ(ratio[0]["maximum"].get<double>(), 4.69);
  EXPECT_DOUBLE_EQ(ratio[1]["nominal"].get<double>(), 9.0);
  EXPECT_EQ(doc["inputs"]["designRequirements"]["insulation"]["mainSupplyVoltage"]["maximum"].get<double>(),
            269);
  // Page 4 at 88 V in CCM: the primary sees 93.65 V for 0.58 of the period
  // and 4 x 32 V for the rest.
  const json& op = doc["inputs"]["operatingPoints"][0];
  EXPECT_NE(op["name"].get<std::string>().find("page 4's figures"), std::string::npos) << op["name"];
  EXPECT_EQ(op["conditions"]["ambientTemperature"].get<double>(), 40);
  const json& v = op["excitationsPerWinding"][0]["voltage"]["processed"];
  EXPECT_EQ(v["label"], "rectangular");
  EXPECT_DOUBLE_EQ(v["peakToPeak"].get<double>(), 93.65 + 128);
  EXPECT_NEAR(v["average"].get<double>(), 93.65 * 0.58 - 128 * 0.42, 1e-9);
  // The secondary's voltage is the primary's over the ratio, the other way round.
  const json& vs = op["excitationsPerWinding"][1]["voltage"]["waveform"]["data"];
  ASSERT_EQ(vs.size(), 256u);
  EXPECT_DOUBLE_EQ(vs[0].get<double>(), -93.65 / 4);
  EXPECT_DOUBLE_EQ(vs.back().get<double>(), 32);
}

// The catalogue's parts by their names: the coil former page 3 takes for
// the shape, or page 3's bobbin text where the former is derived from the
// window and has no name; the centre leg's shape by the family.
TEST(MasDocument, NamesTheCataloguesParts) {
  struct Case {
    const char* shape;
    const char* material;
    const char* bobbin;  // in the document, for the typical design's texts
    const char* leg;
  };
  for (const Case& c : {Case{"PQ 26/20", "3C95", "Bobbin PQ 26/20", "round"},
                        Case{"EFD 20/10/7", "N87", "Bobbin EFD 20/10/7", "rectangular"},
                        Case{"EQ 25/6", "N97", "EE28", "round"}}) {
    const CoreParts parts = PartsOf(*catalogue::FindShape(c.shape), *catalogue::FindMaterial(c.material));
    const MasExport e = MasDocumentOf(ui::RunDesign({}), parts);
    ASSERT_TRUE(e.ok()) << e.refusal;
    const json& core = e.document["magnetic"]["core"]["functionalDescription"];
    EXPECT_EQ(core["shape"], c.shape);
    EXPECT_EQ(core["material"], c.material);
    EXPECT_EQ(core["gapping"][0]["shape"], c.leg);
    EXPECT_EQ(e.document["magnetic"]["coil"]["bobbin"], c.bobbin);
  }
  EXPECT_STREQ(CentreLegShape("u"), "rectangular");
  EXPECT_STREQ(CentreLegShape("el"), "");
}

TEST(MasDocument, PlacesTheLayersAsTheCrossSectionStacksThem) {
  const ui::Design d = ui::RunDesign({});
  const json doc = MasDocumentOf(d, WithTube()).document;
  const json& layers = doc["magnetic"]["coil"]["layersDescription"];
  const json& sections = doc["magnetic"]["coil"]["sectionsDescription"];
  ASSERT_EQ(layers.size(), 6u);  // three of each winding
  ASSERT_EQ(sections.size(), 2u);
  // From the bobbin's tube (5.45 mm from the leg's centre) outwards: the
  // primary's 0.3 mm layers, then the secondary's 0.59 mm layers.
  const double x[] = {5.6, 5.9, 6.2, 6.645, 7.235, 7.825};
  for (std::size_t i = 0; i < layers.size(); ++i) {
    EXPECT_NEAR(layers[i]["coordinates"][0].get<double>() * 1000, x[i], 1e-9) << i;
    EXPECT_EQ(layers[i]["section"], i < 3 ? "Primary section" : "Secondary section");
  }
  // 54 turns on three layers, 18 a layer: each layer holds a third.
  EXPECT_DOUBLE_EQ(layers[0]["partialWindings"][0]["parallelsProportion"][0].get<double>(), 1.0 / 3);
  EXPECT_NEAR(sections[0]["dimensions"][0].get<double>() * 1000, 0.9, 1e-9);
  EXPECT_NEAR(sections[1]["dimensions"][0].get<double>() * 1000, 1.77, 1e-9);
  // Without a radius from the catalogue, the round turn of the mean turn
  // length less half the depth: 63 / 2π - 1.8 mm.
  const json other = MasDocumentOf(d, Etd29()).document;
  EXPECT_NEAR(other["magnetic"]["coil"]["layersDescription"][0]["coordinates"][0].get<double>() * 1000,
              63 / (2 * 3.141592653589793) - 1.8 + 0.15, 1e-9);
}

// Page 4 at other inputs: in DCM the voltages rest at zero after the reset;
// where page 4's secondary duty runs past the period, the secondary current
// wraps round into the period's start and keeps its RMS.
TEST(MasDocument, DrawsPageFoursWaveformsInEitherMode) {
  struct Case {
    const char* vac;
    const char* mode;
    bool overlaps;
  };
  for (const Case& c : {Case{"88", "CCM", false}, Case{"265", "DCM", false}, Case{"140", "DCM", true}}) {
    const ui::Design d = ui::RunDesign({Set("vac", c.vac)});
    ASSERT_TRUE(d.complete()) << c.vac;
    ASSERT_EQ(d.mode, c.mode) << c.vac;
    const double dpri = Figure(d, "d_pri"), dsec = Figure(d, "d_sec");
    ASSERT_EQ(dpri + dsec > 1 + 1e-9, c.overlaps) << c.vac << ": " << dpri << " + " << dsec;
    const MasExport e = MasDocumentOf(d, Etd29());
    ASSERT_TRUE(e.ok()) << e.refusal;
    ExpectReadsBack(d, e.document);
    const json& op = e.document["inputs"]["operatingPoints"][0];
    const json& v = op["excitationsPerWinding"][0]["voltage"]["processed"];
    const std::string name = op["name"];
    EXPECT_NE(name.find(c.mode), std::string::npos) << name;
    EXPECT_EQ(name.find("overlaps") != std::string::npos, c.overlaps) << name;
    if (std::string(c.mode) == "DCM" && !c.overlaps) {
      EXPECT_EQ(v["label"], "rectangularDCM");
      EXPECT_NEAR(v["deadTime"].get<double>(), (1 - dpri - dsec) * 1e-5, 1e-12);
      // Volt-seconds balance: page 4's DCM duty makes Vs·D equal N·Vo·D2.
      EXPECT_NEAR(v["average"].get<double>(), 0, 1e-6 * Figure(d, "vs_min"));
    } else {
      EXPECT_EQ(v["label"], "rectangular");
      EXPECT_FALSE(v.contains("deadTime"));
    }
  }
}

// With the physical analysis of the design, its waveforms, winding and
// core losses and temperature, each naming its method; what it cannot give
// is taken from page 4, and the names say which.
TEST(MasDocument, TakesThePhysicalAnalysisWhereItGivesItsFigures) {
  namespace an = flyback::analysis;
  for (const char* vac : {"88", "230"}) {
    const auto a = testing::AnalysedDesign({Set("vac", vac)}, TestCores()[1]);
    ASSERT_TRUE(a->design.complete());
    ASSERT_TRUE(a->analysis.waveform()) << a->analysis.reason(an::Quantity::PhysIPriPeak);
    const an::Analysis& phys = a->analysis;
    const auto& w = *phys.waveform();
    const MasExport e = MasDocumentOf(a->design, Etd29(), {}, &phys);
    ASSERT_TRUE(e.ok()) << e.refusal;
    const json& op = e.document["inputs"]["operatingPoints"][0];
    EXPECT_NE(op["name"].get<std::string>().find("waveforms from Corvane's physical analysis"),
              std::string::npos)
        << op["name"];
    EXPECT_NE(op["name"].get<std::string>().find(w.mode == flyback::physics::Mode::Dcm ? "DCM" : "CCM"),
              std::string::npos);
    const json& pri = op["excitationsPerWinding"][0];
    const json& sec = op["excitationsPerWinding"][1];
    // The analysis's peak, RMS and duties, and its energy balance:
    // Vdc·D·(Ipk + Ivalley)/2 is the input power.
    EXPECT_NEAR(pri["current"]["processed"]["peak"].get<double>(), w.priPeak, 1e-12 * w.priPeak);
    EXPECT_NEAR(pri["current"]["processed"]["rms"].get<double>(), w.priRms, 1e-9 * w.priRms);
    EXPECT_NEAR(sec["current"]["processed"]["rms"].get<double>(), w.secRms, 1e-9 * w.secRms);
    EXPECT_NEAR(pri["current"]["processed"]["average"].get<double>(), w.priAverage, 1e-9 * w.priAverage);
    EXPECT_NEAR(sec["current"]["processed"]["average"].get<double>(), w.secAverage, 1e-9 * w.secAverage);
    EXPECT_EQ(pri["current"]["processed"]["dutyCycle"].get<double>(), w.d);
    const double vdc = phys.value(an::Quantity::PhysVdc);
    EXPECT_NEAR(vdc * pri["current"]["processed"]["average"].get<double>(), 60 / 0.85, 1e-6 * 60);
    // The voltages balance their volt-seconds.
    EXPECT_NEAR(pri["voltage"]["processed"]["average"].get<double>(), 0, 1e-9 * vdc);
    EXPECT_NEAR(sec["voltage"]["processed"]["average"].get<double>(), 0, 1e-9 * vdc);
    // The analysis's losses with their methods; the winding losses are not
    // page 4's.
    const json& out = e.document["outputs"][0];
    EXPECT_DOUBLE_EQ(
        out["windingLosses"]["windingLossesPerWinding"][0]["ohmicLosses"]["losses"].get<double>(),
        phys.value(an::Quantity::PCuPri));
    EXPECT_DOUBLE_EQ(
        out["windingLosses"]["windingLossesPerWinding"][1]["ohmicLosses"]["losses"].get<double>(),
        phys.value(an::Quantity::PCuSec));
    EXPECT_NE(out["windingLosses"]["methodUsed"].get<std::string>().find("Dowell"), std::string::npos)
        << out["windingLosses"]["methodUsed"];
    EXPECT_DOUBLE_EQ(out["windingLosses"]["dcResistancePerWinding"][1].get<double>(),
                     phys.value(an::Quantity::RSecDc));
    ASSERT_TRUE(phys.available(an::Quantity::PCore)) << phys.reason(an::Quantity::PCore);
    EXPECT_DOUBLE_EQ(out["coreLosses"]["coreLosses"].get<double>(), phys.value(an::Quantity::PCore));
    EXPECT_NE(out["coreLosses"]["methodUsed"].get<std::string>().find("iGSE"), std::string::npos)
        << out["coreLosses"]["methodUsed"];
    if (phys.available(an::Quantity::THot)) {
      EXPECT_DOUBLE_EQ(out["temperature"]["maximumTemperature"].get<double>(),
                       phys.value(an::Quantity::THot));
      EXPECT_NE(out["temperature"]["methodUsed"].get<std::string>().find("McLyman"), std::string::npos);
    }
  }
  // The turns, inductance and gap stay the design's.
  const auto a = testing::AnalysedDesign({}, TestCores()[1]);
  const MasExport e = MasDocumentOf(a->design, Etd29(), {}, &a->analysis);
  ASSERT_TRUE(e.ok()) << e.refusal;
  EXPECT_EQ(e.document["magnetic"], MasDocumentOf(a->design, Etd29()).document["magnetic"]);
  EXPECT_EQ(e.document["inputs"]["designRequirements"],
            MasDocumentOf(a->design, Etd29()).document["inputs"]["designRequirements"]);
}

// An analysis without a waveform (here without the design's page 4 texts
// it needs) leaves page 4's waveforms, saying why.
TEST(MasDocument, SaysWhyItDrawsPageFourWhenTheAnalysisGivesNoWaveform) {
  const ui::Design d = ui::RunDesign({});
  flyback::analysis::Input in;  // no record, no pages
  const flyback::analysis::Analysis none = flyback::analysis::Analyse(in);
  ASSERT_FALSE(none.waveform());
  const MasExport e = MasDocumentOf(d, Etd29(), {}, &none);
  ASSERT_TRUE(e.ok()) << e.refusal;
  const std::string name = e.document["inputs"]["operatingPoints"][0]["name"];
  EXPECT_NE(name.find("the physical analysis gives no waveform"), std::string::npos) << name;
  EXPECT_NE(name.find("waveforms from page 4's figures"), std::string::npos) << name;
  EXPECT_FALSE(e.document["outputs"][0].contains("coreLosses"));
  EXPECT_EQ(e.document["outputs"][0]["windingLosses"],
            MasDocumentOf(d, Etd29()).document["outputs"][0]["windingLosses"]);
}

// The program's export: the design's analysis on the catalogue's core and
// material of its parts, at the analysis's ambient temperature.
TEST(MasDocument, TheProgramExportsWithTheAnalysisOfTheParts) {
  const ui::Design d = ui::RunDesign({});
  const MasExport e = ExportMas(d, Etd29());
  ASSERT_TRUE(e.ok()) << e.refusal;
  ui::AnalysisChoice choice;
  choice.core = catalogue::FindShape("ETD 29/16/10");
  choice.material = catalogue::FindMaterial("N87");
  const flyback::analysis::Analysis a = ui::AnalyseDesign(d, choice);
  // The auxiliary's wire as the transformer construction sheet sizes it by
  // default: aux_current 0.05 A at j_limit 6 A/mm².
  MasOptions options;
  const auto aux = flyback::vendor::ChooseAuxGauge(0.05, 6);
  ASSERT_TRUE(aux);
  options.auxiliaryWire = MasWire{aux->wire.awg, aux->wire.bareDiameter, aux->wire.outerDiameter,
                                  "the transformer construction sheet's, for aux_current 0.05 A at j_limit 6 "
                                  "A/mm2, no finer than AWG 36"};
  EXPECT_EQ(e.document, MasDocumentOf(d, Etd29(), options, &a).document);
  EXPECT_EQ(e.document["magnetic"]["coil"]["functionalDescription"][2]["wire"]["name"],
            "Insulated round wire AWG 36 (the transformer construction sheet's, for aux_current 0.05 A at "
            "j_limit 6 "
            "A/mm2, no finer than AWG 36)");
  EXPECT_TRUE(e.document["outputs"][0].contains("coreLosses"));
  EXPECT_NE(e.document["inputs"]["operatingPoints"][0]["name"].get<std::string>().find("physical analysis ("),
            std::string::npos);
  ASSERT_TRUE(choice.set("t_ambient", "25"));
  const MasExport cool = ExportMas(d, Etd29(), choice);
  ASSERT_TRUE(cool.ok()) << cool.refusal;
  EXPECT_EQ(cool.document["inputs"]["operatingPoints"][0]["conditions"]["ambientTemperature"].get<double>(),
            25);
  EXPECT_LT(cool.document["outputs"][0]["temperature"]["maximumTemperature"].get<double>(),
            e.document["outputs"][0]["temperature"]["maximumTemperature"].get<double>());
  // On the parts the design names: none, refused as before; the catalogue's
  // by name, the same document.
  EXPECT_EQ(ExportMas(d).refusal, "the design names no catalogue core (key core)");
  ui::Design named = d;
  named.parts = {"ETD 29/16/10", "N87"};
  EXPECT_EQ(ExportMas(named).document, e.document);
}

TEST(MasDocument, TheSameDesignGivesTheSameBytes) {
  const ui::Design d = ui::RunDesign({Set("vac", "230")});
  const std::string a = MasText(MasDocumentOf(d, TestCores()[2].parts).document);
  const std::string b =
      MasText(MasDocumentOf(ui::RunDesign({Set("vac", "230")}), TestCores()[2].parts).document);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.back(), '\n');
  EXPECT_EQ(json::parse(a), MasDocumentOf(d, TestCores()[2].parts).document);
}

// What cannot be exported, each with its one-line reason.
TEST(MasDocument, RefusesWhatItCannotDescribeNamingWhy) {
  CoreParts noCore = Etd29(), noMaterial = Etd29();
  noCore.shape.clear();
  noMaterial.material.clear();
  struct Case {
    std::vector<ui::Setting> settings;
    CoreParts parts;
    const char* reason;  // a part of it
  };
  const Case cases[] = {
      {{}, noCore, "names no catalogue core"},
      {{}, noMaterial, "names no catalogue core material"},
      {{Set("vac_min", "abc")}, Etd29(), "the design is incomplete: "},
      {{Set("bw", "2")}, Etd29(), "the design is incomplete: "},
      {{Set("np", "54.5")},
       Etd29(),
       "np (FrmFB3 Text18(1)) is \"54.5\": a MAS winding has a whole number of turns"},
      {{Set("pri_parallel", "1.5"), Set("pri_layers", "6")},
       Etd29(),
       "pri_parallel (FrmFB3 Text21(0)) is \"1.5\""},
      {{Set("mtl", "5")}, TestCores()[0].parts, "mtl (FrmFB3 Text21(3)) is \"5\": too short a turn"},
  };
  for (const Case& c : cases) {
    const ui::Design d = ui::RunDesign(c.settings);
    const MasExport e = MasDocumentOf(d, c.parts);
    EXPECT_FALSE(e.ok()) << c.reason;
    EXPECT_NE(e.refusal.find(c.reason), std::string::npos) << e.refusal;
    EXPECT_EQ(e.refusal.find('\n'), std::string::npos) << e.refusal;
    EXPECT_TRUE(e.document.is_null()) << c.reason;
  }
}

}  // namespace
}  // namespace corvane::interchange
