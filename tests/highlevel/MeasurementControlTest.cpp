// The rules of the measurement control that need no sheet. Its flows are tested from end to end.
#include "highlevel/Gridhawk.h"
#include "support/Failure.h"
#include "virtual-instrument/backend/Bench.h"

#include <cmath>
#include <set>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using VirtualInstrument::Bench;
using VirtualInstrument::Model;
namespace Option = VirtualInstrument::Option;
using Options = std::vector<std::pair<OptionId, ConfigurationValue>>;
using Id = OptionId;

// The bench is declared before the control, so it is built first and destroyed last: the control
// has an instrument for the whole of its life.
struct Control {
    explicit Control(std::uint16_t options = Option::kFullUv) : bench(Model{.options = options}) {}

    // Applies the options in the order given. When one is refused, its exception ends the loop:
    // those before it stay set and those after it are not tried.
    void Set(const Options& options)
    {
        for (const auto& [id, value] : options)
            gridhawk.SetOption(id, value);
    }

    Bench bench;
    Gridhawk gridhawk{nullptr, 0};
};

// Options to set and the failure to expect from them. A case that gives no code must pass without
// an exception.
struct Definition {
    Options changes;
    int code = TestSupport::Failure::kNothingThrown;
    const char* text = "";
    std::uint16_t device = Option::kFullUv;
};

TEST(ChartDefinition, FirstOptionOutsideItsWindowIsNamed)
{
    // The first eight cases must pass, and most of their values lie close to a limit that a later
    // case oversteps: a patch width of 4.9 passes and 4.89 fails. Limits can depend on other
    // options and on the device. A chart width of 330.1 passes on a wide instrument, where 331
    // fails, while others refuse 231. Chart type 41 passes even with a patch width of 0. The text
    // matters as well as the code, since 21005 stands for a wrong marker distance and for a wrong
    // number of columns.
    const Definition definitions[] = {
        {{{Id::PatchSizeX, 4.9f},
          {Id::PatchSizeY, 24.1f},
          {Id::NumberOfRows, 200},
          {Id::ChartSizeX, 230.1f},
          {Id::MarkerDistance, 213.0f},
          {Id::LargeBarSizeY, 4.0f},
          {Id::PATCH_SEARCH_MODE, 1}}},
        {{{Id::NumberOfColumns, 29},
          {Id::DistToFirstLineY, 11.4f},
          {Id::FORM_OF_MARKS, -1},
          {Id::DistToFirstField, 6.9f}}},
        {{{Id::ChartSizeX, 49.9f},
          {Id::LargeBarSizeX, 40.0f},
          {Id::MarkerDistance, 44.0f},
          {Id::LargeBarSizeY, 10.0f},
          {Id::NumberOfColumns, 2}}},
        {{{Id::ChartSizeX, 330.1f}, {Id::LargeBarSizeX, 330.1f}, {Id::MarkerDistance, 313.0f}},
         TestSupport::Failure::kNothingThrown,
         "",
         Option::kWide},
        {{{Id::ChartType, 41}, {Id::PatchSizeX, 0.0f}}},
        {{{Id::NumberOfColumns, 1}}},
        {{{Id::ChartType, 50}, {Id::GrayBarChartline, 62.1f}, {Id::GrayBarInterval, 100.1f}}},
        {{{Id::ChartType, 50}, {Id::GrayBarChartline, 7.4f}, {Id::GrayBarInterval, 9.9f}}},
        {{{Id::PatchSizeX, 4.89f}, {Id::PatchSizeY, 4.0f}}, 21003, "incorrect patch width (4.89 mm)!\n"},
        {{{Id::PatchSizeX, 24.2f}}, 21003, "incorrect patch width (24.2 mm)!\n"},
        {{{Id::PatchSizeY, 24.2f}}, 21004, "incorrect patch height (24.2 mm)!\n"},
        {{{Id::ChartSizeX, 231.0f}}, 21000, "incorrect horizontal chartsize (231)!\n"},
        {{{Id::ChartSizeX, 49.8f}}, 21000, "incorrect horizontal chartsize (49.8)!\n"},
        {{{Id::ChartSizeX, 331.0f}}, 21000, "incorrect horizontal chartsize (331)!\n", Option::kWide},
        {{{Id::ChartSizeX, 330.0f}, {Id::MarkerDistance, 313.5f}},
         21005,
         "incorrect marker distance (313.5 mm)!\n",
         Option::kWide},
        {{{Id::LargeBarSizeX, 201.0f}}, 21009, "incorrect horizontal bar size (201 mm)!\n"},
        {{{Id::ChartSizeX, 230.0f}, {Id::MarkerDistance, 214.0f}},
         21005,
         "incorrect marker distance (214 mm)!\n"},
        {{{Id::NumberOfColumns, 0}}, 21005, "incorrect number of columns (0)!\n"},
        {{{Id::NumberOfColumns, -3}}, 21005, "incorrect number of columns (-3)!\n"},
        {{{Id::NumberOfColumns, 0}, {Id::DistToFirstField, 200.0f}},
         21005,
         "incorrect number of columns (0)!\n"},
        {{{Id::NumberOfColumns, 30}}, 21005, "'number of columns' * 'patch size x' tool large (180 mm)!\n"},
        {{{Id::NumberOfColumns, 29}, {Id::DistToFirstField, 13.0f}},
         21006,
         "incorrect distance to first field ? (13 mm)\n"},
        {{{Id::DistToFirstField, 6.8f}}, 21006, "incorrect distance to first field (6.8 mm)!\n"},
        {{{Id::NumberOfRows, -1}}, 21001, "incorrect number of chartlines (-1)!\n"},
        {{{Id::NumberOfRows, 201}}, 21001, "incorrect number of chartlines (201)!\n"},
        {{{Id::DistToFirstLineY, 11.3f}}, 21007, "incorrect vertical distance to first line (11.3 mm)!\n"},
        {{{Id::DistToLargeBar, 26.8f}}, 21008, "incorrect distance to large bar (26.8 mm)!\n"},
        {{{Id::DistToLargeBar, 100.2f}}, 21008, "incorrect distance to large bar (100.2 mm)!\n"},
        {{{Id::LargeBarSizeY, 3.99f}}, 21010, "incorrect marker width (3.99 mm)!\n"},
        {{{Id::LargeBarSizeY, 10.01f}}, 21010, "incorrect marker width (10.01 mm)!\n"},
        {{{Id::PATCH_SEARCH_MODE, 3}}, 21011, "unexpected searching mode (3)!\n"},
        {{{Id::PATCH_SEARCH_MODE, 0}}, 21011, "unexpected searching mode (0)!\n"},
        {{{Id::FORM_OF_MARKS, 3}}, 21012, "incorrect type of mark (3)!\n"},
        {{{Id::FORM_OF_MARKS, 0}}, 21012, "incorrect type of mark (0)!\n"},
        {{{Id::NumberOfGraybars, 4}, {Id::ChartType, 50}}, 20300, "incorrect number of graybars (4)!\n"},
        {{{Id::NumberOfGraybars, 2147483647}, {Id::ChartType, 50}},
         20300,
         "incorrect number of graybars (2147483647)!\n"},
        {{{Id::ChartType, 50}, {Id::GrayBarInterval, 9.8f}}, 20301, "incorrect graybar interval (9.8 mm)!\n"},
        {{{Id::ChartType, 50}, {Id::GrayBarInterval, 100.2f}},
         20301,
         "incorrect graybar interval (100.2 mm)!\n"},
        {{{Id::ChartType, 50}, {Id::GrayBarChartline, 7.3f}},
         20302,
         "incorrect vertical between chartline and graybar (7.3 mm)!\n"},
        {{{Id::ChartType, 50}, {Id::GrayBarChartline, 62.2f}},
         20302,
         "incorrect vertical between chartline and graybar (62.2 mm)!\n"},
    };
    for (const Definition& definition : definitions) {
        // A new control for each case, so that no option is left over from the case before.
        Control control(definition.device);
        // Set before the changes of the case, so that a case with its own number of columns
        // overrides it. At the 6 mm per column that the text for 30 columns implies (180 mm), 28
        // columns take 168 mm.
        control.Set({{Id::NumberOfColumns, 28}});
        // Setting these values must succeed, even the wrong ones: this line is outside the
        // expectation, and the windows are checked only when the chart starts.
        control.Set(definition.changes);
        EXPECT_FAILS(control.gridhawk.StartChart(), definition.code, definition.text);
    }
}

// Every ordered comparison with NaN is false, so a check that asks whether a value is below the
// minimum or above the maximum would let it through. Each window has to ask whether the value lies
// inside.
TEST(ChartDefinition, NotANumberPassesNoWindow)
{
    Control control;
    // Chart type 50 is set because the list also holds the two gray bar options, whose limits are
    // tested with that type in the table above.
    control.Set({{Id::NumberOfColumns, 28}, {Id::ChartType, 50}});
    for (const auto& [id, code] : {std::pair{Id::PatchSizeX, 21003},
                                   {Id::PatchSizeY, 21004},
                                   {Id::ChartSizeX, 21000},
                                   {Id::LargeBarSizeX, 21009},
                                   {Id::MarkerDistance, 21005},
                                   {Id::DistToFirstField, 21006},
                                   {Id::DistToFirstLineY, 21007},
                                   {Id::DistToLargeBar, 21008},
                                   {Id::LargeBarSizeY, 21010},
                                   {Id::GrayBarInterval, 20301},
                                   {Id::GrayBarChartline, 20302}}) {
        // A copy of the valid value, put back at the end of the round. Without that, the NaN of an
        // earlier option would still be there and could be reported in place of the next one.
        const ConfigurationValue sound = control.gridhawk.GetOption(id);
        control.Set({{id, NAN}});
        EXPECT_FAILS(control.gridhawk.StartChart(), code);
        control.Set({{id, sound}});
    }
}

TEST(DeviceOptions, AreCheckedAgainstTheInstrumentAndEachOther)
{
    // Here the refusal comes from setting the option, not from starting the chart. In each failing
    // case the last change is the one refused, and those before it must be accepted. Order counts:
    // selection 1 passes on a full UV device after measurement flow 1, but is refused on a UV lamp
    // device where the flow was not set. The limits themselves pass, as 17 does for the logging
    // level and 246.45 for the chart width. Types are not converted: 3.0 is refused as a number of
    // rows although it is whole.
    const std::pair<std::uint16_t, Definition> cases[] = {
        {0, {{{Id::ChartSizeX, 246.45f}}}},
        {Option::kWide, {{{Id::ChartSizeX, 349.2f}}}},
        {Option::kFullUv,
         {{{Id::MeasurementFlow, 1}, {Id::IlluminationSelection, 1}, {Id::IlluminationSelection, 2}}}},
        {0,
         {{{Id::IlluminationCondition, 2},
           {Id::IlluminationCondition, 0},
           {Id::LoggingLevel, 17},
           {Id::EndlessMeasurement, 1},
           {Id::IlluminationSelection, 0},
           {Id::MeasurementFlow, 0}}}},
        {0, {{{Id::LoggingLevel, 18}}, 12000, "the value 18 is outside the range of option 24050 (0 to 17)"}},
        {0, {{{Id::LoggingLevel, -1}}, 12000, "the value -1 is outside the range of option 24050 (0 to 17)"}},
        {0, {{{Id::ChartSizeX, 246.451f}}, 21000, "Chart size too big"}},
        {0, {{{Id::MeasurementFlow, 1}}, 21200, "Measurement flow not supported (no UV led in device)"}},
        {0, {{{Id::IlluminationSelection, 1}}, 21201, "Illumination not supported (no UV led in device)"}},
        {Option::kUvLamp,
         {{{Id::IlluminationSelection, 1}}, 21201, "Illumination not supported (wrong measurement flow)"}},
        {Option::kUvLamp, {{{Id::IlluminationSelection, 2}}, 20006, "Device not supporting M1 mode"}},
        {0, {{{Id::ChartType, 50}, {Id::NumberOfGraybars, 0}}, 20300, "unexpected number of graybars"}},
        {0, {{{Id::NumberOfRows, 3.0f}}, 12000, "the value does not fit the type of option 24003"}},
        {0,
         {{{Id::NumberOfColumns, ConfigurationValue(std::vector<std::uint32_t>{})}},
          12000,
          "the value does not fit the type of option 24004"}},
        {0,
         {{{Id::PatchSizeX, ConfigurationValue(std::vector<std::uint32_t>{7})}},
          12000,
          "the value does not fit the type of option 24009"}},
        {0,
         {{{Id::SerialNumber, ConfigurationValue(std::vector<float>{})}},
          12000,
          "the value does not fit the type of option 24031"}},
    };
    for (const auto& [device, test] : cases) {
        Control control(device);
        // Relies on the order of the changes, and on each case having at least one.
        const OptionId refused = test.changes.back().first;
        // Taken as a copy before any change, since it is what the option must still hold after a
        // refusal.
        const ConfigurationValue before = control.gridhawk.GetOption(refused);
        EXPECT_FAILS(control.Set(test.changes), test.code, test.text);
        // A refused value must leave no trace. The type is compared as well as both lists, so a
        // value of the wrong kind cannot have replaced the old one unnoticed.
        if (test.code != TestSupport::Failure::kNothingThrown) {
            const ConfigurationValue& after = control.gridhawk.GetOption(refused);
            EXPECT_EQ(after.GetType(), before.GetType()) << "option " << static_cast<int>(refused);
            EXPECT_EQ(after.GetInts(), before.GetInts()) << "option " << static_cast<int>(refused);
            EXPECT_EQ(after.GetFloats(), before.GetFloats()) << "option " << static_cast<int>(refused);
        }
    }
}

// Only these can be parsed from a text, and so set from outside; the instrument's facts are read-only.
TEST(DeviceOptions, HaveTheirKinds)
{
    const std::set<int> integers = {24000, 24003, 24004, 24030, 24043, 24044,
                                    24050, 24051, 24060, 24061, 24062, 25002};
    const std::set<int> floats = {24001, 24002, 24005, 24006, 24007, 24008, 24009, 24010,
                                  24020, 24021, 24022, 24023, 24024, 24025, 24026, 24027,
                                  24028, 24034, 24040, 24041, 24042, 25000, 25001};
    Control control;
    // The range starts before the first known option and ends after the last, so numbers that name
    // no option must be of neither kind. The same holds for 24031, the serial number: it can be
    // read as an integer but is not in the set.
    for (int id = 23990; id <= 25010; ++id) {
        EXPECT_EQ(control.gridhawk.IsIntegerOption(OptionId(id)), integers.contains(id)) << id;
        EXPECT_EQ(control.gridhawk.IsFloatOption(OptionId(id)), floats.contains(id)) << id;
    }
}

// Each row builds an instrument with other option bits and reads the facts back through the
// control. The physical filter is 1 with either kind of UV lamp and 2 without one.
TEST(DeviceFacts, AreCopiedFromTheCalibrationData)
{
    struct Facts {
        std::uint16_t options;
        int physicalFilter;
        float maxChartWidth;
        // These are not plain 0 or 1: where they are set, the first reads 32 and the second 64, so
        // code that compares them with 1 would miss them.
        int m1, kwpaOff, m0;
    };
    for (const Facts& facts : {Facts{0, 2, 246.45f, 0, 0, 0},
                               {Option::kWide | Option::kKwpaOff, 2, 349.2f, 0, 64, 0},
                               {Option::kUvLamp, 1, 246.45f, 0, 0, 1},
                               {Option::kFullUv | Option::kWide, 1, 349.2f, 32, 0, 1}}) {
        Control control(facts.options);
        const auto integer = [&](Id id) { return static_cast<int>(control.gridhawk.GetOption(id).GetInt()); };
        EXPECT_EQ(integer(Id::PhysicalFilter), facts.physicalFilter) << facts.options;
        // Compared exactly, so the width must arrive without any arithmetic that could round it.
        EXPECT_EQ(control.gridhawk.GetOption(Id::MaxChartSizeX).GetFloat(), facts.maxChartWidth)
            << facts.options;
        EXPECT_EQ(integer(Id::M1Supported), facts.m1) << facts.options;
        EXPECT_EQ(integer(Id::KWPADisabledByDevice), facts.kwpaOff) << facts.options;
        EXPECT_EQ(integer(Id::M0Supported), facts.m0) << facts.options;
        // The serial number, tile, date and firmware version do not depend on the option bits, so
        // each row expects the same.
        EXPECT_EQ(integer(Id::SerialNumber), 4711);
        EXPECT_EQ(integer(Id::WhiteTileID), 815);
        EXPECT_EQ(integer(Id::CalibrationDate), 202403);  // the instrument says 2403
        EXPECT_EQ(control.gridhawk.GetFirmwareVersion(), "v01.02");
    }
}

// The answer is no each time; what is tested is where the head stands afterwards. The last two
// rows fit half the chart width plus 10 mm: 60 gives 40 and 160 gives 90. By that rule a width of
// 200 would give 110, but the head must stop at 120.84, or at 118.7 on a wide instrument, and a
// width of 10 must give 30 instead of 15.
TEST(PaperDetection, AvoidsThePlacesWhereItIsBlind)
{
    struct Place {
        std::uint16_t options;
        float chartWidth;
        double headX;
    };
    for (const Place& place : {Place{0, 200.0f, 120.84},
                               {Option::kWide, 200.0f, 118.7},
                               {0, 10.0f, 30.0},
                               {0, 60.0f, 40.0},
                               {0, 160.0f, 90.0}}) {
        Control control(place.options);
        control.Set({{Id::ChartSizeX, place.chartWidth}});
        // The call is needed for its side effect too, as it moves the head that the next line
        // looks at.
        EXPECT_FALSE(control.gridhawk.IsChartInserted());
        EXPECT_NEAR(control.bench->GetState().headMm, place.headX, 0.05);
    }
}

TEST(Limits, IncludeTheirBoundsAndExcludeNotANumber)
{
    const auto check = [](float value) {
        Gridhawk::CheckLimit("skew", value, -0.5f, 2.0f, ErrorCode::OutOfLimit);
    };
    // Both bounds belong to the range. These calls need no macro, because an exception would fail
    // the test.
    check(-0.5f);
    check(2.0f);
    EXPECT_FAILS(check(2.001f), 28000, "skew out of limit \r\nloLimit: -0.5 \nactual: 2.001 \nhiLimit: 2\n");
    EXPECT_FAILS(check(NAN), 28000);

    Gridhawk::CheckSpectrum({-1.0f, 2.0f});
    EXPECT_FAILS(Gridhawk::CheckSpectrum({0.0f, 2.0001f}), 17000, "spectral value out of tolerance");
    EXPECT_FAILS(Gridhawk::CheckSpectrum({0.0f, NAN}), 17000, "spectrum data fwd: NOT A NUMBER");
    // The value 2.5 is out of tolerance and comes first, yet NaN is what gets reported. NaN must
    // therefore take precedence over the range, wherever it stands in the spectrum.
    EXPECT_FAILS(Gridhawk::CheckSpectrum({2.5f, NAN}), 17000, "spectrum data fwd: NOT A NUMBER");
    EXPECT_FAILS(Gridhawk::CheckSpectrum({-1.0001f, 0.0f}), 17000, "spectral value out of tolerance");
}

TEST(MeasurementControl, SaysWhatIsNotThere)
{
    Control control;
    EXPECT_FALSE(control.gridhawk.IsRowAvailable());
    EXPECT_FAILS(control.gridhawk.GetRowResults(), 22001, "Row not yet measured");
    // An option that has no value yet is an error when read; no default is made up for it.
    EXPECT_FAILS(control.gridhawk.GetOption(Id::IlluminationCondition), 20005, "Condition not found");
    EXPECT_FAILS(control.gridhawk.GetBinaryData(1), 22003, "Binary data not found");
    // The mean of no values is refused with a failure instead of dividing by a count of zero.
    EXPECT_FAILS(Accumulator().Mean(), 11000, "Division durch Null!");
}

// The pre-scan keeps the reverse scan of row 0 as line 1, so a chart of one row has that line too.
TEST(ChartRecognizer, HoldsALineForEveryRowAndLine1)
{
    Control control;
    control.Set({{Id::NumberOfColumns, 28}, {Id::NumberOfRows, 1}});
    // A store of its own, filled from the control's options, lets the recognizer be tested without
    // running a measurement.
    ConfigurationData store;
    for (int id = 24000; id <= 25002; ++id) {
        if (control.gridhawk.IsIntegerOption(OptionId(id)) || control.gridhawk.IsFloatOption(OptionId(id)))
            BestEffort([&] { store.Set(OptionId(id), control.gridhawk.GetOption(OptionId(id))); });
    }

    ChartRecognizer recognizer;
    recognizer.Init(&store);
    EXPECT_NO_THROW(recognizer.GetChartLine(0));
    EXPECT_NO_THROW(recognizer.GetChartLine(1));
    EXPECT_FAILS(recognizer.GetChartLine(2), 20001,
                 "unexpected number of chart lines (2) - 1 lines are declared !\n");
    recognizer.Reset();
    EXPECT_FAILS(recognizer.GetChartLine(0), 20001);

    // An edge-to-edge chart has two rows of patches, whatever was defined.
    store.Set(OptionId::ChartType, ChartType::EdgeToEdgeScan);
    store.Set(OptionId::NumberOfRows, 7);
    // Init also writes to the store: the 7 rows set above must have become 2 there, for all who
    // read the option later.
    recognizer.Init(&store);
    EXPECT_EQ(store.GetInt(OptionId::NumberOfRows), 2);
}

TEST(ChartRecognizer, RefusesArgumentsThatNameNothing)
{
    // Neither Init nor a bench is used here, so each argument has to be refused before the
    // recognizer needs a chart or the scanner an instrument.
    ChartRecognizer recognizer;
    const CScanner scanner;
    // Both arguments are wrong, and the step is the one named, so it is checked before the
    // pointer. The next line has a valid step and gets as far as the pointer.
    EXPECT_FAILS(recognizer.LoadPrescanStep(2, nullptr), 20000, "unexpected value of prescan step (2)!\n");
    EXPECT_FAILS(recognizer.LoadPrescanStep(1, nullptr), 20200, "CScanner* == NULL !");
    EXPECT_FAILS(recognizer.FindStartBar(&scanner, 3.99f), 20106, "unexpected value of sollbreite (3.99)!\n");
    // The cast makes a direction that has no name, which the recognizer must refuse instead of
    // treating it as one of the two.
    EXPECT_FAILS(recognizer.SampleBarcode(&scanner, ScanDirection{2}), 20101,
                 "unexpected scan direction (2)\n");
    // A negative number must be caught as well as one that is too high. Without Init, the text
    // counts 0 declared lines.
    EXPECT_FAILS(recognizer.GetChartLine(-1), 20001,
                 "unexpected number of chart lines (-1) - 0 lines are declared !\n");
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
