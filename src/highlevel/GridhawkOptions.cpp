/*
 * Holds the rules for a chart's options, and fills the store with the defaults and with what the
 * calibration record says of the instrument. A value from outside goes through SetOption, which
 * checks its type, then whether a pre-scanned chart forbids the change, then its range and its fit
 * with the device, and stores it last. Those checks read other stored options, above all the
 * measurement flow and the physical filter, so the defaults and the device facts belong in the
 * store first, and the order in which related options are set matters.
 */
#include "highlevel/Gridhawk.h"

#include "common/Numeric.h"
#include "highlevel/Switches.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::OptionBit;

// Both ends belong to the range, so a single id is written twice.
struct IdRange {
    int first;
    int last;
};

// Only these can be set from outside. The floats include ids that are stored and never read.
constexpr IdRange kIntegerIds[] = {{24000, 24000}, {24003, 24004}, {24030, 24030}, {24043, 24044},
                                   {24050, 24051}, {24060, 24062}, {25002, 25002}};
constexpr IdRange kFloatIds[] = {{24001, 24002}, {24005, 24010}, {24020, 24028},
                                 {24034, 24034}, {24040, 24042}, {25000, 25001}};

// The values of the option IlluminationSelection that need more than the normal lamp.
enum class IlluminationSelection { M0 = 1, M1 = 2 };

// Options that mean something only within these values. Another, once stored, would make later calls fail or
// be taken for one of them.
struct ChoiceRange {
    OptionId id;
    int first;
    int last;
};
constexpr ChoiceRange kChoiceRanges[] = {
    {OptionId::LoggingLevel, 0, Logger::kHighestLevel},
    {OptionId::EndlessMeasurement, 0, 1},
    {OptionId::IlluminationSelection, 0, static_cast<int>(IlluminationSelection::M1)},
    {OptionId::MeasurementFlow, 0, static_cast<int>(MeasurementFlow::WithUvCycle)},
    {OptionId::IlluminationCondition, 0, static_cast<int>(IlluminationCondition::M2)},
};

// What the definition check and the measurement of the rows read: the grid, the bar, the marks and, for an
// edge-to-edge chart, its gray bars. The pre-scan has located the chart with these, so they hold until its
// chart ends. The ids without a name are set by their number.
struct DefinitionOption {
    OptionId id;
    std::string_view name;
};
// An option missing from this table can be changed between the pre-scan and the end of the chart.
// One that the row measurement comes to depend on needs an entry, and its name appears in the
// refusal.
constexpr DefinitionOption kChartDefinition[] = {
    {OptionId::ChartType, "ChartType"},
    {OptionId::ChartSizeX, "ChartSizeX"},
    {OptionId::NumberOfRows, "NumberOfRows"},
    {OptionId::NumberOfColumns, "NumberOfColumns"},
    {OptionId::PatchSizeX, "PatchSizeX"},
    {OptionId::PatchSizeY, "PatchSizeY"},
    {OptionId::LargeBarSizeX, "LargeBarSizeX"},
    {OptionId::LargeBarSizeY, "LargeBarSizeY"},
    {OptionId::DistToLargeBar, "DistToLargeBar"},
    {OptionId::MarkerDistance, "MarkerDistance"},
    {OptionId::DistToFirstField, "DistToFirstField"},
    {OptionId::DistToFirstLineY, "DistToFirstLineY"},
    {OptionId::FORM_OF_MARKS, "option 24043"},
    {OptionId::PATCH_SEARCH_MODE, "option 24044"},
    {OptionId::GrayBarInterval, "GrayBarInterval"},
    {OptionId::GrayBarChartline, "GrayBarChartline"},
    {OptionId::NumberOfGraybars, "NumberOfGraybars"},
};

constexpr float kEndStopMarginMm = 2.3f;
constexpr int kCalibrationCentury = 200000;  // turns YYMM into 20YYMM

bool IsIn(std::span<const IdRange> ranges, OptionId id)
{
    return std::ranges::any_of(
        ranges, [id](IdRange range) { return IsWithin(static_cast<int>(id), range.first, range.last); });
}

}  // namespace

// Written straight to the store, past the checks of SetOption, so the values must satisfy those
// rules by themselves: the 3 gray bars, for example, are an odd number.
void Gridhawk::StoreDefaults()
{
    const std::pair<OptionId, ConfigurationValue> defaults[] = {
        {OptionId::ChartType, ChartType::Native},
        {OptionId::ChartSizeX, 200.0f},
        {OptionId::NumberOfRows, 6},
        {OptionId::NumberOfColumns, 30},
        {OptionId::PatchSizeX, 6.0f},
        {OptionId::PatchSizeY, 6.0f},
        {OptionId::LargeBarSizeX, 168.9f},
        {OptionId::LargeBarSizeY, 5.0f},
        {OptionId::DistToLargeBar, 30.0f},
        {OptionId::DistToBarcodeY, 12.0f},
        {OptionId::MarkerDistance, 182.0f},
        {OptionId::DistToFirstField, 7.5f},
        {OptionId::DistToFirstLineY, 42.0f},
        {OptionId::FORM_OF_MARKS, MarkForm::Rhombus},
        {OptionId::PATCH_SEARCH_MODE, SearchMode::Hough},
        {OptionId::LoggingLevel, 0},
        {OptionId::EndlessMeasurement, 0},
        {OptionId::IlluminationSelection, 0},
        {OptionId::MeasurementFlow, MeasurementFlow::Normal},
        {OptionId::GrayBarInterval, 12.0f},
        {OptionId::GrayBarChartline, 9.0f},
        {OptionId::NumberOfGraybars, 3},
    };
    for (const auto& [id, value] : defaults)
        options->Set(id, value);
}

void Gridhawk::StoreDeviceFacts()
{
    const LowLevel::CalibrationRecord& calibration = Calibration();
    // Built from pointer and size, so the date field needs no terminating zero.
    const std::string_view date(calibration.BornOnDate.data(), calibration.BornOnDate.size());
    // Yields the masked bit itself, not 0 or 1. CheckOption relies on this when it compares
    // M1Supported with OptionBit::D50Correction; storing a plain true would break that test for
    // any bit other than the lowest.
    const auto bit = [&](OptionBit option) {
        return calibration.OptionCode & static_cast<std::uint32_t>(option);
    };

    options->Set(OptionId::SerialNumber, calibration.SerialNbr);
    options->Set(OptionId::WhiteTileID, calibration.WhiteTileID);
    options->Set(OptionId::PhysicalFilter,
                 calibration.Has(OptionBit::UvLamp) ? PhysicalFilter::WithUvLed : PhysicalFilter::NoUvLed);
    options->Set(OptionId::CalibrationDate, kCalibrationCentury + LeadingInt(date));
    options->Set(OptionId::M1Supported, bit(OptionBit::D50Correction));
    options->Set(OptionId::KWPADisabledByDevice, bit(OptionBit::KwpaOff));
    options->Set(OptionId::M0Supported, bit(OptionBit::UvLamp));
    // Sets wideDevice, which the recognizer is given next, so the two calls cannot trade places.
    StoreDeviceWidth();
    recognizer.SetWideDevice(wideDevice);
}

void Gridhawk::StoreDeviceWidth()
{
    wideDevice = Calibration().Has(OptionBit::Wide);
    // Any simulation gets the wide travel for its size limit, while wideDevice goes on saying what
    // the calibration record says. A travel of 250 mm, for instance, would allow charts up to
    // 247.7 mm.
    const float travel = LowLevel::TravelXMm(wideDevice || switches.AnySimulation());
    options->Set(OptionId::MaxChartSizeX, travel - kEndStopMarginMm);
}

bool Gridhawk::IsIntegerOption(OptionId id) const
{
    return IsIn(kIntegerIds, id);
}

bool Gridhawk::IsFloatOption(OptionId id) const
{
    return IsIn(kFloatIds, id);
}

// The value is stored only after every check has passed, so a refused call leaves the earlier
// value in force. Internal code that calls options->Set directly, as the edge-to-edge flow does
// for NumberOfRows, skips these checks.
void Gridhawk::SetOption(OptionId id, const ConfigurationValue& value)
{
    const bool hasInt = !value.GetInts().empty();
    const bool hasFloat = !value.GetFloats().empty();
    // Ids in the integer list need an integer and ids in the float list a float; for an id in
    // neither list, a value of either kind will do.
    if ((IsIntegerOption(id) && !hasInt) || (IsFloatOption(id) && !hasFloat) || (!hasInt && !hasFloat))
        throw TOLMException(ErrorCode::BadArgument, Concat("the value does not fit the type of option ", id));

    // Comes before the range checks, so a changed chart size after the pre-scan is reported as a
    // wrong sequence, even if it is also too big.
    CheckDefinitionHolds(id, value);
    CheckOption(id, value);
    options->Set(id, value);
}

// A pre-scanned chart lasts until it ends. A change meanwhile is refused before anything is sent, so that the
// chart goes on as its pre-scan found it, with the rows measured so far.
void Gridhawk::CheckDefinitionHolds(OptionId id, const ConfigurationValue& value) const
{
    const auto option = std::ranges::find(kChartDefinition, id, &DefinitionOption::id);
    if (!preScanned || option == std::end(kChartDefinition))
        return;
    const ConfigurationValue& inForce = options->Get(id);
    // Setting the value already in force is allowed, so a caller may send the same definition
    // again. Floats are compared exactly: 6.0 after 6.0 passes, 6.01 does not.
    const bool same =
        IsFloatOption(id) ? value.GetFloat() == inForce.GetFloat() : value.GetInt() == inForce.GetInt();
    if (!same)
        throw TOLMException(ErrorCode::WrongSequence,
                            Concat("wrong operating sequence: ", option->name,
                                   " cannot change between the prescan and the end of its chart \r\n"));
}

void Gridhawk::CheckOption(OptionId id, const ConfigurationValue& value) const
{
    // True only if this very call sets that option to that choice. The id is compared first, so
    // the value is not read as an integer for another option.
    const auto sets = [&](OptionId option, auto choice) {
        return id == option && value.GetInt() == static_cast<std::uint32_t>(choice);
    };
    const bool noUvLed =
        options->GetChoice<PhysicalFilter>(OptionId::PhysicalFilter) == PhysicalFilter::NoUvLed;
    // This is the flow in force before the call. With the default Normal flow, selecting M0 is
    // refused; once MeasurementFlow has been set to WithUvCycle, the same selection passes on a
    // device with a UV LED.
    const bool normalFlow =
        options->GetChoice<MeasurementFlow>(OptionId::MeasurementFlow) == MeasurementFlow::Normal;
    const bool selectsM0 = sets(OptionId::IlluminationSelection, IlluminationSelection::M0);
    const bool selectsM1 = sets(OptionId::IlluminationSelection, IlluminationSelection::M1);

    for (const ChoiceRange& range : kChoiceRanges) {
        if (id != range.id)
            continue;
        // Taken as signed, so that -1 falls below the lower bound of 0 and is named as -1 in the
        // message.
        const auto number = static_cast<int>(value.GetInt());
        if (!IsWithin(number, range.first, range.last))
            throw TOLMException(ErrorCode::BadArgument,
                                Concat("the value ", number, " is outside the range of option ", id, " (",
                                       range.first, " to ", range.last, ")"));
    }
    if (id == OptionId::ChartSizeX && value.GetFloat() > Length(OptionId::MaxChartSizeX))
        throw TOLMException(ErrorCode::ChartSize, "Chart size too big");
    if (noUvLed && sets(OptionId::MeasurementFlow, MeasurementFlow::WithUvCycle))
        throw TOLMException(ErrorCode::FlowNotSupported,
                            "Measurement flow not supported (no UV led in device)");
    // Tested before the flow: without a UV LED in the Normal flow both conditions hold, and the
    // message should name the one that a change of flow cannot cure.
    if (noUvLed && selectsM0)
        throw TOLMException(ErrorCode::IlluminationNotSupported,
                            "Illumination not supported (no UV led in device)");
    if (normalFlow && selectsM0)
        throw TOLMException(ErrorCode::IlluminationNotSupported,
                            "Illumination not supported (wrong measurement flow)");
    // Bars are scanned in pairs, forward and reverse, and the closing line takes the reverse scan
    // after the last bar. With 3 bars the pairs are bars 0 and 1, then bar 2 and the closing line;
    // an even count would leave no scan for that line.
    if (id == OptionId::NumberOfGraybars && IsChartType(ChartType::EdgeToEdgeScan) && value.GetInt() % 2 == 0)
        throw TOLMException(ErrorCode::GraybarCount, "unexpected number of graybars");
    if (selectsM1 && options->GetChoice<OptionBit>(OptionId::M1Supported) != OptionBit::D50Correction)
        throw TOLMException(ErrorCode::M1NotSupported, "Device not supporting M1 mode");
}

// Serves device facts as well as options set by a caller. An id that holds no value gets an error
// of its own, not a default.
const ConfigurationValue& Gridhawk::GetOption(OptionId id) const
{
    if (!options->Contains(id))
        throw TOLMException(ErrorCode::ConditionNotFound, "Condition not found");
    return options->Get(id);
}

bool Gridhawk::HasUvCycle() const
{
    return options->GetChoice<MeasurementFlow>(OptionId::MeasurementFlow) == MeasurementFlow::WithUvCycle;
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
