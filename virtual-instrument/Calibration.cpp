/*
 * Builds the 8192 bytes of calibration memory that belong to a model. CalibrationMemory starts
 * from erased bytes, and one function after another fills its group of fields through a Writer,
 * which keeps the address of the next field. The filters that turn pixels into bands are computed
 * from the optics, so both describe the same instrument. What no function writes stays 0xFF. The
 * header has to come last, because its sum covers what the others wrote.
 */
#include "virtual-instrument/Calibration.h"

#include "virtual-instrument/Fluorescence.h"
#include "virtual-instrument/Optics.h"
#include "virtual-instrument/Truth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string_view>

namespace VirtualInstrument {
namespace {

constexpr std::size_t kMemorySize = 8192;
constexpr std::uint8_t kErased = 0xFF;

// Where each group of fields begins.
namespace Address {
constexpr std::size_t kHeader = 0;
constexpr std::size_t kIdentity = 16;
constexpr std::size_t kLinearity = 256;
constexpr std::size_t kMotors = 272;
constexpr std::size_t kPaperDetection = 288;
constexpr std::size_t kSpectrometerOffset = 320;
constexpr std::size_t kWhiteTile = 384;
constexpr std::size_t kCoefficientCount = 896;
// The groups fit together without gaps for 16 coefficients: 36 bands of 16 floats take 2304 bytes,
// and 1024 + 2304 = 3328, 900 + 2304 = 3204, 3584 + 2304 = 5888. More coefficients would run into
// the next group.
constexpr std::size_t kFirstPixels[] = {900, 3204};  // in the first and in the second layout
constexpr std::size_t kMatrix[] = {1024, 900};
constexpr std::size_t kEmissionFirstPixels = 3328;
constexpr std::size_t kUvLamp = 3364;
constexpr std::size_t kEmissionMatrix = 3584;
constexpr std::size_t kSensitivity = 5888;
constexpr std::size_t kTungstenFactors = 6032;
constexpr std::size_t kDaylightFactors = 6176;
}  // namespace Address

constexpr int kUsefulCounts = 50'000;
constexpr double kUvPowerUnit = 40'000.0;

// Writes big-endian fields one after the other.
class Writer {
public:
    Writer(std::vector<std::uint8_t>& memory, std::size_t address) : memory(memory), address(address) {}

    Writer& Integer(std::uint32_t value, int size)
    {
        // Counts size down before it is used, so the highest byte goes first: 0x1234 in two bytes
        // becomes 0x12, 0x34. A field past the end of the memory makes at() throw.
        while (size-- > 0)
            memory.at(address++) = static_cast<std::uint8_t>(value >> 8 * size);
        return *this;
    }
    Writer& Float(double value)
    {
        // Stores the bit pattern of a 32-bit float, in the same byte order as the integers.
        return Integer(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
    }
    Writer& Text(std::string_view text, std::size_t size)
    {
        // Fills a short text with blanks and cuts a long one, so the next field keeps its address.
        for (std::size_t i = 0; i < size; ++i)
            Integer(i < text.size() ? text[i] : ' ', 1);
        return *this;
    }
    template <typename OfWavelength>
    void PerBand(OfWavelength value)
    {
        for (int band = 0; band < kBandCount; ++band)
            Float(value(BandNm(band)));
    }

private:
    // A reference, so copies of a Writer fill the same memory while each goes on from its own
    // address. WriteFilters needs this for its two tables.
    std::vector<std::uint8_t>& memory;
    std::size_t address;
};

// The pixels that make one band.
constexpr int kFilterLength = 7;
struct Filter {
    int firstPixel;
    std::array<double, kFilterLength> weights;
};
using Filters = std::array<Filter, kBandCount>;

using Vector3 = std::array<double, 3>;

// Used for Cramer's rule in FitFilter. It takes the three columns of the matrix, though rows would
// give the same value.
double Determinant(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// A triangle over the nearest pixels, bent by a parabola until the whole has the area, the centre and the
// variance of the ideal band.
Filter FitFilter(double bandNm, PassBand (*passBandOf)(int))
{
    constexpr double kHalfBaseNm = 9.5;
    // The ideal band is a triangle that falls to zero 10 nm from its centre. Its area is 1, its
    // mean offset 0 and its variance 10 * 10 / 6 = 16.67.
    constexpr Vector3 kIdealMoments = {1.0, 0.0, 10.0 * 10.0 / 6.0};

    // Steps up as long as the next pixel is nearer to the band. This needs a start below the band
    // and wavelengths that rise with the pixel number.
    int nearest = 0;
    while (std::abs(PixelNm(nearest + 1) - bandNm) < std::abs(PixelNm(nearest) - bandNm))
        ++nearest;
    // Puts the nearest pixel in the middle of the seven: for pixel 60 the filter covers 57 to 63.
    Filter filter{nearest - kFilterLength / 2, {}};

    std::array<Vector3, kFilterLength> shapes;
    std::array<Vector3, 3> moments{};  // of the flat, the sloping and the curved shape
    for (int i = 0; i < kFilterLength; ++i) {
        const PassBand pass = passBandOf(filter.firstPixel + i);
        const double d = pass.meanNm - bandNm;
        const double triangle = std::max(0.0, kHalfBaseNm - std::abs(d));
        // The three shapes share the triangle as a factor, so a pixel 9.5 nm or more from the band
        // gets no weight in any of them.
        shapes[i] = {triangle, triangle * d, triangle * d * d};
        // A pixel takes in a range of wavelengths, not a single one. Its own variance therefore
        // adds to the square of its distance.
        const Vector3 ofPixel = {1.0, d, d * d + pass.varianceNm2};
        for (int shape = 0; shape < 3; ++shape)
            for (int order = 0; order < 3; ++order)
                moments[shape][order] += shapes[i][shape] * ofPixel[order];
    }

    // Cramer's rule: each factor is the determinant with the ideal moments in place of one column,
    // divided by the plain determinant below. That one must not be zero, which takes at least
    // three pixels within the triangle.
    const Vector3 cramer = {Determinant(kIdealMoments, moments[1], moments[2]),
                            Determinant(moments[0], kIdealMoments, moments[2]),
                            Determinant(moments[0], moments[1], kIdealMoments)};
    for (int i = 0; i < kFilterLength; ++i)
        filter.weights[i] = std::inner_product(cramer.begin(), cramer.end(), shapes[i].begin(), 0.0) /
                            Determinant(moments[0], moments[1], moments[2]);
    return filter;
}

Filters FitFilters(PassBand (*passBandOf)(int))
{
    Filters filters;
    for (int band = 0; band < kBandCount; ++band)
        filters[band] = FitFilter(BandNm(band), passBandOf);
    return filters;
}

// Each row is `count` long, with `padding` zeros in front of its filter.
void WriteFilters(const Filters& filters, int count, int padding, Writer firstPixels, Writer matrix)
{
    // The first pixel moves down by the padding, so the weights still meet their own pixels. With
    // a padding of 4, a filter from pixel 57 is stored as starting at 53 with four zeros in front.
    // Padding + 7 must not exceed count, or the last weights are lost.
    for (const Filter& filter : filters) {
        firstPixels.Integer(filter.firstPixel - padding, 1);
        for (int i = -padding; i < count - padding; ++i)
            matrix.Float(i >= 0 && i < kFilterLength ? filter.weights[i] : 0.0);
    }
}

void WriteIdentity(std::vector<std::uint8_t>& memory, const Model& model)
{
    Writer writer(memory, Address::kIdentity);
    for (std::uint8_t byte : model.chipNumber)
        writer.Integer(byte, 1);
    // Each call moves the address on, so the order and the sizes of these calls are the layout. A
    // field added in between would shift all that follow.
    writer.Integer(model.serialNumber, 4).Text(model.calibrationDate, 4).Text("VIRTUAL1", 8);
    writer.Integer(model.whiteTileId, 4).Integer(model.options, 2);
}

// The cubic that leads back to the light at half and at full level.
void WriteLinearity(std::vector<std::uint8_t>& memory)
{
    // Light is taken as r + a * r * r + b * r * r * r for a response r. Dividing the shortfall by
    // r * r leaves a + b * r, a straight line. Its two points, at 25,000 and 50,000 counts, give b
    // as the slope and then a.
    const double half = DetectorResponse(kUsefulCounts / 2.0);
    const double full = DetectorResponse(kUsefulCounts);
    const double halfShortfall = (kUsefulCounts / 2.0 - half) / (half * half);
    const double fullShortfall = (kUsefulCounts - full) / (full * full);
    const double cubic = (fullShortfall - halfShortfall) / (full - half);
    Writer(memory, Address::kLinearity)
        .Integer(kUsefulCounts, 2)
        .Float(halfShortfall - cubic * half)
        .Float(cubic);
}

void WriteMechanics(std::vector<std::uint8_t>& memory, const Model& model)
{
    constexpr double kHysteresisMm = 0.0;
    Writer motors(memory, Address::kMotors);
    motors.Float(model.microstepMm.x).Float(model.microstepMm.y).Float(kHysteresisMm).Float(kHysteresisMm);

    // The backing's dark, bright and dark stripes, clear of their edges.
    Writer paper(memory, Address::kPaperDetection);
    for (double level : {0.40, 0.45, 0.80, 0.80, 0.45, 0.40})
        paper.Float(level);
    // Three pairs of first and last diode: 1 to 32, 39 to 63 and 70 to 101. The six diodes between
    // neighbouring stripes are left out.
    for (int diode : {1, 32, 39, 63, 70, 101})
        paper.Integer(diode, 1);

    const Point offset = model.spectrometerOffsetMm;
    Writer(memory, Address::kSpectrometerOffset).Float(offset.x).Float(offset.y);
}

void WriteSpectrometer(std::vector<std::uint8_t>& memory, const Model& model)
{
    // Fitted once per process and shared by all models, since the fit takes nothing from the
    // model.
    static const Filters remission = FitFilters(PassBandUnderWhiteLamp);
    static const Filters emission = FitFilters(PassBandOfGrating);

    const int count = model.coefficientsPerBand;
    // 16 coefficients give (16 - 7) / 2 = 4 zeros in front, and 5 for the emission matrix. Because
    // of that extra one, a band needs at least 8 coefficients to keep all seven weights.
    const int padding = (count - kFilterLength) / 2;
    // kKwpaOff selects the second layout, in which the matrix comes before the first pixels.
    const int layout = model.Has(Option::kKwpaOff) ? 1 : 0;
    Writer(memory, Address::kCoefficientCount).Integer(count, 1);
    WriteFilters(remission, count, padding, {memory, Address::kFirstPixels[layout]},
                 {memory, Address::kMatrix[layout]});
    // Padded differently, so that mixing the two matrices up shows.
    WriteFilters(emission, count, padding + 1, {memory, Address::kEmissionFirstPixels},
                 {memory, Address::kEmissionMatrix});

    Writer(memory, Address::kWhiteTile).PerBand(WhiteTile().reflectance);
    Writer(memory, Address::kSensitivity).PerBand(Sensitivity);
}

void WriteUvLamp(std::vector<std::uint8_t>& memory, const Model& model)
{
    // The format states an excitation in these units.
    const double tungstenUnit = std::numbers::pi * (model.Has(Option::kUvWavelength) ? 504.6 : 259.1694);
    const double daylightUnit = std::numbers::pi * 417.9103;
    constexpr double kReferenceExposureS = 0.01;

    Writer lamp(memory, Address::kUvLamp);
    // The second value is a rate in counts per second. It goes through the detector's response at
    // 10 ms, because that response is not linear and the rate depends on the level reached.
    lamp.Float(kUvPowerUnit)
        .Float(DetectorResponse(kUvPeakPerSecond * kReferenceExposureS) / kReferenceExposureS);
    // Follows directly after the two floats above. Without the option these four bytes stay
    // erased.
    if (model.Has(Option::kUvWavelength))
        lamp.Float(UvLampNm(model));

    // Uses the same kUvPowerUnit that is stored in front of the lamp's fields, so the two have to
    // change together.
    Writer(memory, Address::kTungstenFactors).PerBand([&](double nm) {
        return TungstenExcitation(model, nm) * kUvPowerUnit / tungstenUnit;
    });
    if (model.Has(Option::kD50))
        Writer(memory, Address::kDaylightFactors).PerBand([&](double) {
            return kDaylightExcitation * kUvPowerUnit / daylightUnit;
        });
}

// The sum takes in the address behind the memory, which counts as erased.
void WriteHeader(std::vector<std::uint8_t>& memory)
{
    // Starts behind the header, so writing the sum does not change it. The start value is the one
    // extra erased byte, 0xFF, and its type keeps the addition in 32 bits.
    const auto sum =
        std::accumulate(memory.begin() + Address::kIdentity, memory.end(), std::uint32_t{kErased});
    Writer(memory, Address::kHeader).Integer(Address::kIdentity, 4).Integer(kMemorySize, 4).Integer(sum, 4);
}

}  // namespace

std::vector<std::uint8_t> CalibrationMemory(const Model& model)
{
    std::vector<std::uint8_t> memory(kMemorySize, kErased);
    WriteIdentity(memory, model);
    WriteLinearity(memory);
    WriteMechanics(memory, model);
    WriteSpectrometer(memory, model);
    // Without a UV lamp its fields and both tables of factors stay erased.
    if (model.Has(Option::kUvLamp))
        WriteUvLamp(memory, model);
    WriteHeader(memory);
    return memory;
}

}  // namespace VirtualInstrument
