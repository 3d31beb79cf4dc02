/*
 * Reads and writes a calibration record as text made of sections, each under a line with its name
 * in brackets. One table, kSections, describes the format for both directions: each entry has a
 * function that runs with either a Reader or a Writer, so the two classes must offer the same
 * method names. Reading scans for section names and lets the matching entry consume the values
 * below; writing goes through the table from top to bottom. The record's own option code decides
 * which sections take part, and its coefficient count sets the size of the matrices, so both have
 * to be known before the sections that depend on them.
 */
#include "lowlevel/calibration/CalibrationFile.h"

#include "common/Exceptions.h"
#include "common/Numeric.h"
#include "common/Text.h"
#include "lowlevel/calibration/TextLines.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <span>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

using ChipNumber = decltype(CalibrationRecord::ChipNbr);

constexpr std::size_t kChipLineLength = 14;  // "0x" and twelve digits
constexpr std::uint8_t kUnknownChipByte = 0xFF;

// The count read from a file must reach kMinCalCoeff, while the matrices also accept 0, which
// makes them empty.
void RequireCoefficientCount(int count, int lowest)
{
    if (!IsWithin(count, lowest, kMaxCalCoeff))
        throw TOLMException(ErrorCode::Inner, "wrong nbrCalCoeff");
}

class Reader {
public:
    // A stream of its own on the source's buffer: the read position is shared, but the number base
    // and the error state of the caller's stream stay untouched. The classic locale makes the
    // decimal sign a point whatever the global locale is. The source must outlive the reader.
    explicit Reader(std::istream& source) : file(source.rdbuf()) { file.imbue(std::locale::classic()); }

    std::optional<std::string> Line() { return ReadShortLine(file); }

    // A number base holds for the sections that follow, until one of them changes it.
    void Decimal() { file >> std::dec; }
    void Hex(std::uint32_t& value)
    {
        // In this base the extraction also accepts the "0x" that the writer puts in front.
        file >> std::hex;
        Numbers(value);
    }

    template <typename... Values>
    void Numbers(Values&... values)
    {
        (Number(values), ...);
    }

    template <typename Values>
    void List(Values&& values)
    {
        for (auto& value : values)
            Number(value);
    }

    void CoefficientCount(std::int32_t& count)
    {
        Number(count);
        // Checked as soon as it is read, since the matrix sections take their size from it.
        RequireCoefficientCount(count, kMinCalCoeff);
    }

    void Matrix(BandMatrix& matrix, int count)
    {
        RequireCoefficientCount(count, 0);
        // The rows are packed without gaps, so coefficient k of a band is at band * count + k.
        // With a count of 16, band 2 starts at index 32. The writer slices the matrix in the same
        // way.
        List(std::span(matrix).first(kBandCount * count));
    }

    void Text(std::span<char> text)
    {
        std::string line = Line().value_or("");
        // A short line is padded with blanks and a long one is cut, so the array is always filled
        // exactly and gets no terminating zero.
        line.resize(text.size(), ' ');
        std::ranges::copy(line, text.begin());
    }

    void Chip(ChipNumber& chip)
    {
        const std::string line = Line().value_or("");
        // Filled first, so that a missing or short line leaves a number of 0xFF bytes rather than
        // the previous one.
        chip.fill(kUnknownChipByte);
        if (line.size() < kChipLineLength)
            return;

        // Two digits make a byte: after "0x", byte 0 comes from characters 2 and 3, byte 1 from 4
        // and 5.
        const std::size_t start = line.starts_with("0x") || line.starts_with("0X") ? 2 : 0;
        for (std::size_t k = 0; k < chip.size(); ++k)
            chip[k] = static_cast<std::uint8_t>(HexField(line, start + 2 * k, 2));
    }

private:
    template <typename Value>
    void Number(Value& value)
    {
        // A failed extraction may store a zero, so it goes to a temporary and the field keeps its
        // old value. The stream then stays in its failed state, so the rest of the same list keeps
        // its old values too.
        if (Value parsed{}; file >> parsed)
            value = parsed;
    }

    std::istream file;
};

class Writer {
public:
    explicit Writer(TextStream& text) : text(text) {}

    // Nothing to do, as Hex and Chip put the stream back to decimal themselves. It exists because
    // the section functions call it on both classes.
    void Decimal() {}
    void Hex(std::uint32_t value) { text << "0x" << std::hex << value << std::dec << '\n'; }

    template <typename... Values>
    void Numbers(Values... values)
    {
        ((text << values << '\n'), ...);
    }

    template <typename Values>
    void List(const Values& values)
    {
        for (const auto value : values)
            Numbers(value);
    }

    void CoefficientCount(std::int32_t count) { Numbers(count); }

    void Matrix(const BandMatrix& matrix, int count)
    {
        RequireCoefficientCount(count, 0);
        for (int band = 0; band < kBandCount; ++band) {
            // One row per band, for the human reader; the Reader skips tabs and line ends alike.
            for (const float coefficient : std::span(matrix).subspan(band * count, count))
                text << coefficient << '\t';
            text << '\n';
        }
    }

    void Text(std::span<const char> characters)
    {
        // The length is passed along because the array need not end with a zero.
        text << std::string_view(characters.data(), characters.size()) << '\n';
    }

    void Chip(const ChipNumber& chip)
    {
        text << "0x" << std::hex << std::setfill('0');
        // The loop variable is an int, so that a byte is printed as a number and not as a
        // character. The width applies to one output only and is set anew for each byte; the fill
        // character stays.
        for (const int byte : chip)
            text << std::setw(2) << byte;
        text << std::dec << '\n';
    }

private:
    TextStream& text;
};

// One entry of the format. The generic lambda given as `fields` captures nothing, so it converts
// to both function pointers, once for each class. The option bits are combined with "or"; without
// any the result is 0 and the section belongs to every record.
struct Section {
    // `fields` names the section's values once, to the reader and to the writer alike.
    template <typename Fields, typename... Bits>
    constexpr Section(std::string_view header, Fields fields, Bits... needed)
        : header(header), read(fields), write(fields),
          neededOptions((static_cast<std::uint32_t>(needed) | ... | 0))
    {
    }

    // Only the part up to the bracket identifies a section, so the description behind it may
    // differ in a file. The closing bracket counts: without it "[FirstPix" would also be found in
    // "[FirstPixEm]".
    std::string_view Name() const { return header.substr(0, header.find(']') + 1); }
    bool BelongsTo(const CalibrationRecord& record) const
    {
        // All the needed bits must be set, not just one of them.
        return (record.OptionCode & neededOptions) == neededOptions;
    }

    std::string_view header;
    void (*read)(Reader&, CalibrationRecord&);
    void (*write)(Writer&, const CalibrationRecord&);
    std::uint32_t neededOptions;
};

using enum OptionBit;

// The order matters. OptionCode stands before the sections that need option bits and NbrCalCoeff
// before the matrices, so that a file written in this order can be read in one pass.
constexpr Section kSections[] = {
    {"[SerialNbr] TOLM serial numer decicmal",
     [](auto& file, auto& record) { file.Numbers(record.SerialNbr); }},
    {"[WhiteTileID]", [](auto& file, auto& record) { file.Numbers(record.WhiteTileID); }},
    {"[BornOnDate]", [](auto& file, auto& record) { file.Text(record.BornOnDate); }},
    {"[SensorType]", [](auto& file, auto& record) { file.Text(record.SensorType); }},
    {"[ChipNbr] SPM-ID", [](auto& file, auto& record) { file.Chip(record.ChipNbr); }},
    {"[OptionCode]", [](auto& file, auto& record) { file.Hex(record.OptionCode); }},
    {"[LinearityCorrection] x^2 and x^3 coefficient and begin of saturation",
     [](auto& file, auto& record) {
         // OptionCode leaves the reader in hexadecimal, where a whole number written as 10 would
         // be read as 16.
         file.Decimal();
         file.Numbers(record.maxUsefulADCvalue, record.linCorrQ, record.linCorrC);
     }},
    {"[MotorParam] microstep for x and y,  hysteresis for x and y",
     [](auto& file, auto& record) {
         // Deduced as const when writing, so the same function serves both directions.
         auto& motors = record.MotorParam;
         file.Decimal();
         // The values carry no names in the file; the order of the arguments is the format.
         file.Numbers(motors.microstepXMm, motors.microstepYMm, motors.hysteresisXMm, motors.hysteresisYMm);
     }},
    {"[SpmOffset]",
     [](auto& file, auto& record) {
         file.Decimal();
         file.Numbers(record.SpmOffset.x, record.SpmOffset.y);
     }},
    {"[PaperDet]start/stop level for section 1..3, pixel for section 1..3",
     [](auto& file, auto& record) {
         file.Decimal();
         file.List(record.PaperDet.levels);
         file.List(record.PaperDet.diodes);
     }},
    {"[FirstPix] from 0...133", [](auto& file, auto& record) { file.List(record.FirstPix); }},
    {"[NbrCalCoeff]", [](auto& file, auto& record) { file.CoefficientCount(record.NbrCalCoeff); }},
    {"[CalMat]      from 380 to 730 in 10 nm steps, 16 values",
     [](auto& file, auto& record) { file.Matrix(record.CalMat, record.NbrCalCoeff); }},
    {"[WhiteRef]  from 380 to 730 in 10 nm steps",
     [](auto& file, auto& record) { file.List(record.WhiteRef); }},
    {"[FirstPixEm] for UV measurement", [](auto& file, auto& record) { file.List(record.FirstPixEm); },
     UvLamp},
    {"[CalMatEm]    10nm calibration matrix for UV measurement",
     [](auto& file, auto& record) { file.Matrix(record.CalMatEm, record.NbrCalCoeff); }, UvLamp},
    {"[SpectralSensitivity]  from 380 to 730 in 10nm steps, counts/mWs/m2/nm/sRad",
     [](auto& file, auto& record) { file.List(record.SpectralSensitivity); }, UvLamp},
    {"[UvCorrectionFactor]  for UV normalization",
     [](auto& file, auto& record) { file.List(record.UvCorrectionFactor); }, UvLamp},
    {"[UvLedPower]",
     [](auto& file, auto& record) {
         file.Decimal();
         file.List(record.UvLedPower);
     },
     UvLamp},
    {"[UvLedLambda]",
     [](auto& file, auto& record) {
         file.Decimal();
         file.Numbers(record.UvLedLambda);
     },
     UvLamp, UvWavelength},
    {"[UvCorrD50]  for UV-D50 normalization", [](auto& file, auto& record) { file.List(record.UvCorrD50); },
     UvLamp, UvWavelength, D50Correction},
};

std::string FileText(const CalibrationRecord& record)
{
    TextStream text;
    Writer writer(text);
    for (const Section& section : kSections) {
        // A section left out here is also ignored on reading, as both directions ask BelongsTo.
        if (!section.BelongsTo(record))
            continue;
        text << section.header << '\n';
        section.write(writer, record);
        text << "\n\n";
    }
    return text.str();
}

template <typename File>
File OpenCalibFile(const std::string& fileName)
{
    if (fileName.empty())
        throw TOLMException(ErrorCode::Inner, "no filename for calib data");
    File file(fileName);
    if (!file)
        throw TOLMException(ErrorCode::Inner, "could not open file: " + fileName);
    return file;
}

}  // namespace

void CalibFileRead(const std::string& fileName, CalibrationRecord& record)
{
    auto file = OpenCalibFile<std::ifstream>(fileName);
    CalibFileRead(file, record);
}

void CalibFileRead(std::istream& file, CalibrationRecord& record)
{
    Reader reader(file);
    // Lines that name no section are passed over, and a section missing from the file leaves its
    // fields as the caller set them. BelongsTo is asked anew for each line, so an option code just
    // read takes effect for the sections below it. If a section occurs twice, the values read
    // later replace the earlier ones.
    while (const std::optional<std::string> line = reader.Line())
        for (const Section& section : kSections)
            if (section.BelongsTo(record) && line->find(section.Name()) != std::string::npos)
                section.read(reader, record);
}

void CalibFileWrite(const std::string& fileName, const CalibrationRecord& record)
{
    // Formatted first, so that a record that cannot be written leaves an existing file alone.
    const std::string text = FileText(record);
    // Opening the file for output empties it, so from here on the old content is gone.
    auto file = OpenCalibFile<std::ofstream>(fileName);
    file << text;
    // Closing writes out what is still buffered, so that an error such as a full disk shows in the
    // check below; the destructor would not report it.
    file.close();
    if (!file)
        throw TOLMException(ErrorCode::Inner, "could not write file: " + fileName);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
