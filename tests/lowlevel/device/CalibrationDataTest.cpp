// The calibration record in its three forms: in memory, in the flash and as a text file.
#include "lowlevel/calibration/CalibrationFile.h"
#include "lowlevel/calibration/FlashImage.h"

#include "Records.h"
#include "lowlevel/CScanner.h"
#include "support/CommaLocale.h"
#include "support/Failure.h"
#include "support/ScratchFolder.h"
#include "virtual-instrument/backend/Bench.h"

#include <cmath>
#include <functional>
#include <sstream>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using namespace VirtualInstrument;
using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// Begins the messages of several limits; the name of the field follows directly.
const std::string kOutOfLimit = "calib data out of limit: \r\n ";

TEST(CalibrationLimits, EachFieldIsHeldToItsLimits)
{
    // Each row changes one field of an otherwise sound record, so a failure can only come from
    // that field. Long arrays are tried at their last element, such as 35 of 36 bands or 575 of 36
    // times 16 coefficients, so that a loop ending too early would show.
    const struct {
        // Takes a float for every field, and the assignment converts it for the integer ones. The
        // 2'147'483'520 for FirstPix is the largest float that still fits a 32-bit int.
        std::function<void(CalibrationRecord&, float)> set;
        // Values inside the limits. The first row of SpectralSensitivity has none, because that
        // field has two limits, one within the other: 99 breaks the wide one, while 100, 1000 and
        // 20'000 pass it and break the narrow one, which has the next row.
        std::vector<float> good;
        // Values on a limit or beyond it. Comparisons of NAN with smaller or larger are false, so
        // a check that only asks whether a value is too small or too large would let it through.
        std::vector<float> bad;
        // The hysteresis rows expect the text of the microstep of the same axis, so the message
        // alone does not tell these two fields apart.
        std::string text;
    } limits[] = {
#define FIELD(field) [](CalibrationRecord& record, float value) { record.field = value; }
        {FIELD(OptionCode), {0x73}, {0xFFFF}, "undefined option code \r\n "},
        {FIELD(maxUsefulADCvalue), {10'001, 65'535}, {10'000, 65'536}, kOutOfLimit + "maxUsefulADCvalue"},
        {FIELD(linCorrQ), {-2.9e-6f, 2.9e-6f}, {-3.1e-6f, 3.1e-6f, NAN}, kOutOfLimit + "linCorrQ"},
        {FIELD(linCorrC), {-2.9e-11f, 2.9e-11f}, {-3.1e-11f, 3.1e-11f, NAN}, kOutOfLimit + "linCorrC"},
        {FIELD(MotorParam.microstepXMm),
         {0.066f, 0.094f},
         {0.065f, 0.095f, NAN},
         "calib data microstep X out of limit \r\n"},
        {FIELD(MotorParam.microstepYMm),
         {0.021f, 0.039f},
         {0.02f, 0.04f, NAN},
         "calib data microstep Y out of limit \r\n"},
        {FIELD(MotorParam.hysteresisXMm),
         {-0.89f},
         {-0.9f, 0.9f, NAN},
         "calib data microstep X out of limit \r\n"},
        {FIELD(MotorParam.hysteresisYMm),
         {-0.19f},
         {-0.2f, 0.2f, NAN},
         "calib data microstep Y out of limit \r\n"},
        {FIELD(SpmOffset.x), {9.1f, 15.9f}, {9, 16, NAN}, "SPM offset X out of limit \r\n"},
        {FIELD(SpmOffset.y), {-2.9f, 2.9f}, {-3, 3, NAN}, "SPM offset Y out of limit \r\n"},
        {FIELD(PaperDet.levels[5]),
         {0.031f, 2.9f},
         {0.03f, 3, NAN},
         "calib data paperDet. level out of limit \r\n"},
        {FIELD(PaperDet.diodes[5]), {0, 101}, {-1, 102}, "calib data paperDet. refpixel out of limit \r\n"},
        {FIELD(NbrCalCoeff), {16}, {9, 17}, kOutOfLimit + "nbr10nmCalCoeff"},
        {FIELD(FirstPix[35]), {6, 117}, {5, 118, 2'147'483'520.0f}, kOutOfLimit + "firstPix[ix]"},
        {FIELD(CalMat[575]), {0.061f, 0.065f}, {0.060f, 0.066f, NAN}, kOutOfLimit + "checksum 10nm calMat"},
        {FIELD(WhiteRef[35]), {0.3f, 1.001f}, {0.2999f, 1.0011f, NAN}, kOutOfLimit + "whiteRef"},
        {FIELD(SpectralSensitivity[35]), {}, {99, 100'001, NAN}, kOutOfLimit + "sensitivity"},
        {FIELD(SpectralSensitivity[35]),
         {1001, 19'999},
         {100, 1000, 20'000},
         kOutOfLimit + "spectral sensitivity"},
        {FIELD(UvCorrectionFactor[35]), {0, 3}, {-0.01f, 3.01f, NAN}, kOutOfLimit + "UV correction"},
        {FIELD(UvLedPower[0]), {1001, 99'999}, {1000, 100'000, NAN}, "UV-LED pwr out of limit \r\n"},
        {FIELD(UvLedPower[1]),
         {10'001, 3'499'999},
         {10'000, 3'500'000, NAN},
         "UV-LED ref pwr out of limit \r\n"},
        {FIELD(UvCorrD50[35]), {0, 10}, {-0.01f, 10.01f, NAN}, kOutOfLimit + "UV-D50 correction"},
        {FIELD(FirstPixEm[35]), {6, 117}, {5, 118}, "first pix for emission calib data out of limit: \r\n"},
        {FIELD(CalMatEm[575]),
         {0.061f},
         {0.060f, 0.066f},
         "Emission " + kOutOfLimit + "checksum 10nm calMat"},
#undef FIELD
    };

    // The matrix is judged by the sum of the 16 coefficients of a band, each 0.0625 in the sound
    // record. With one of them at 0.061 or 0.065 the sum is 0.9985 or 1.0025 and passes; with
    // 0.060 or 0.066 it is 0.9975 or 1.0035 and fails.
    for (const auto& limit : limits) {
        const auto check = [&](float value) {
            // A new record for each value, so that no earlier change is left in it.
            CalibrationRecord record = SoundCalibration(0x31);
            limit.set(record, value);
            FlashImage::CheckCalibLimits(record);
        };
        for (const float value : limit.good)
            EXPECT_NO_THROW(check(value)) << limit.text << value;
        for (const float value : limit.bad)
            EXPECT_FAILS(check(value), 0, limit.text) << value;
    }
}

// A record that breaks every limit names the first of them; mended one by one, it names each in turn.
TEST(CalibrationLimits, TheFirstBrokenLimitIsReported)
{
    // One limit with its message; spoil breaks it and mend puts the field back within it.
    struct Step {
        std::string text;
        std::function<void(CalibrationRecord&)> spoil, mend;
    };
// The lambdas capture nothing, so bad and good have to be constants. The field may be a nested
// member or an element, such as MotorParam.microstepXMm or FirstPix[0].
#define STEP(text, field, bad, good)                                                                         \
    Step                                                                                                     \
    {                                                                                                        \
        text, [](CalibrationRecord& record) { record.field = bad; },                                         \
            [](CalibrationRecord& record) { record.field = good; }                                           \
    }
    // The order is that of the checks and not that of the fields: the offsets of the SPM come
    // between the microsteps of X and Y. A step in the wrong place would meet the message of
    // another limit.
    std::vector<Step> steps = {
        STEP("undefined option code \r\n ", OptionCode, 0xFFFF, 0x31),
        STEP(kOutOfLimit + "maxUsefulADCvalue", maxUsefulADCvalue, 10'000, 50'000),
        STEP(kOutOfLimit + "linCorrQ", linCorrQ, 1e-5f, 0),
        STEP(kOutOfLimit + "linCorrC", linCorrC, 1e-10f, 0),
        STEP("calib data microstep X out of limit \r\n", MotorParam.microstepXMm, 0.1f, 0.077f),
        STEP("SPM offset X out of limit \r\n", SpmOffset.x, 20, 11.84f),
        STEP("SPM offset Y out of limit \r\n", SpmOffset.y, 5, 0),
        STEP("calib data microstep Y out of limit \r\n", MotorParam.microstepYMm, 0.05f, 0.027f),
        STEP("calib data microstep X out of limit \r\n", MotorParam.hysteresisXMm, 1, 0),
        STEP("calib data microstep Y out of limit \r\n", MotorParam.hysteresisYMm, 1, 0),
    };
    // Level and diode are checked in turn for each index, so their steps have to alternate too.
    // Two loops, one for all levels and one for all diodes, would expect a wrong order from the
    // second message on. The lambdas hold a copy of k, as they are called after the loop has
    // ended.
    for (int k = 0; k < 6; ++k) {
        steps.push_back({"calib data paperDet. level out of limit \r\n",
                         [k](CalibrationRecord& record) { record.PaperDet.levels[k] = 0; },
                         [k](CalibrationRecord& record) { record.PaperDet.levels[k] = 0.5f; }});
        steps.push_back({"calib data paperDet. refpixel out of limit \r\n",
                         [k](CalibrationRecord& record) { record.PaperDet.diodes[k] = 102; },
                         [k](CalibrationRecord& record) { record.PaperDet.diodes[k] = 50; }});
    }
    // Kept apart from the steps above because its end is used once more below. The first four
    // entries apply to every instrument; those from the wide sensitivity limit on belong to the UV
    // lamp.
    const Step remissionAndUv[] = {
        STEP(kOutOfLimit + "nbr10nmCalCoeff", NbrCalCoeff, 9, 16),
        STEP(kOutOfLimit + "firstPix[ix]", FirstPix[0], 5, 115),
        STEP(kOutOfLimit + "checksum 10nm calMat", CalMat[0], 1, 0.0625f),
        STEP(kOutOfLimit + "whiteRef", WhiteRef[0], 2, 0.9f),
        // Mended far enough for the wide limit only, so that the narrow one fails further on.
        STEP(kOutOfLimit + "sensitivity", SpectralSensitivity[0], 50, 500),
        STEP(kOutOfLimit + "UV correction", UvCorrectionFactor[0], 4, 1),
        STEP("UV-LED pwr out of limit \r\n", UvLedPower[0], 1000, 10'000),
        STEP("UV-LED ref pwr out of limit \r\n", UvLedPower[1], 10'000, 600'000),
        STEP(kOutOfLimit + "UV-D50 correction", UvCorrD50[0], 11, 1),
        Step{kOutOfLimit + "spectral sensitivity", [](CalibrationRecord&) {},
             [](CalibrationRecord& record) { record.SpectralSensitivity[0] = 5000; }},
        STEP("first pix for emission calib data out of limit: \r\n", FirstPixEm[0], 5, 115),
        STEP("Emission " + kOutOfLimit + "checksum 10nm calMat", CalMatEm[0], 1, 0.0625f),
    };
#undef STEP
    steps.insert(steps.end(), std::begin(remissionAndUv), std::end(remissionAndUv));

    CalibrationRecord record = SoundCalibration(0x31);
    // The second sensitivity step spoils nothing itself. It relies on the 50 of the first one,
    // which is later mended to 500: enough for the wide limit, which 100 passes, but not for the
    // narrow one, which 1000 still breaks.
    for (const Step& step : steps)
        step.spoil(record);
    for (const Step& step : steps) {
        // At this point the limits of the earlier steps hold again, while this one and the later
        // ones are still broken. Mending before the check would skip a message.
        EXPECT_FAILS(FlashImage::CheckCalibLimits(record), 0, step.text);
        step.mend(record);
    }
    EXPECT_NO_THROW(FlashImage::CheckCalibLimits(record));

    // Without the UV lamp none of its fields is looked at, the sensitivity included.
    record.OptionCode = 0x30;
    // Skips the count, the first pixels, the matrix and the white reference, which are checked
    // without the lamp as well. The option code 0x30 still has the bits 0x10 and 0x20, but not
    // 0x01.
    for (const Step& step : std::span(remissionAndUv).subspan(4))
        step.spoil(record);
    EXPECT_NO_THROW(FlashImage::CheckCalibLimits(record));
}

// Works on the image in memory; the device is never connected.
class FlashLayout : public testing::Test {
protected:
    // The record is cleared first, so a field that decoding leaves alone shows its cleared value
    // and not a chance one.
    CalibrationRecord Decoded() const
    {
        CalibrationRecord record;
        ClearCalibData(record);
        image.DecodeCalibData(record);
        return record;
    }

    // Has to stand before the image, which is constructed from it.
    CScannerBase device;
    FlashImage image{device};
};

TEST_F(FlashLayout, OptionsDecideWhichUvFieldsAreWrittenAndRead)
{
    // The lamp bit 0x01 is needed for each of the UV fields, and the wavelength needs 0x10 as
    // well. The D50 correction is written with 0x01 and 0x20, but read back only if 0x10 is set
    // too, so with 0x21 it is in the image and still not in the record.
    const struct {
        std::uint32_t options;
        bool power, wavelength, d50Written, d50Read;
    } cases[] = {{0x30, false, false, false, false},
                 {0x01, true, false, false, false},
                 {0x11, true, true, false, false},
                 {0x21, true, false, true, false},
                 {0x31, true, true, true, true}};

    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.options);
        // Looks like erased flash, so what encoding does not write can be told from what it does.
        std::ranges::fill(image.Bytes(), 0xFF);
        image.EncodeCalibData(SoundCalibration(expected.options));
        // Four bytes of 0xFF are not-a-number as a float, which is unequal to 1, so an unwritten
        // factor gives false.
        EXPECT_EQ(image.GetFloat(6176) == 1, expected.d50Written);

        const CalibrationRecord record = Decoded();
        EXPECT_EQ(record.UvLedPower[1], expected.power ? 600'000 : 0);
        EXPECT_EQ(record.UvLedLambda, expected.wavelength ? 390 : 0);
        EXPECT_EQ(record.UvCorrD50[35], expected.d50Read ? 1 : 0);
        // Holds for 0x21 too, where the D50 correction stays at 0: its limits include 0.
        EXPECT_NO_THROW(FlashImage::CheckCalibLimits(record));
    }
}

TEST_F(FlashLayout, ErasedFieldsAreNotTakenForNumbers)
{
    image.EncodeCalibData(SoundCalibration(0));
    // Offsets 320 and 324 hold x and y of the SPM offset. With x erased, the 2 in y must be
    // dropped as well, and the pair comes out as 11.84 and 0.
    image.SetU32(320, 0xFFFFFFFF);
    image.SetFloat(324, 2);
    // One byte holds a diode, and an erased one is read as -1.
    image.Bytes()[312] = 0xFF;
    EXPECT_EQ(Decoded().SpmOffset, (PositionMm{11.84f, 0}));
    EXPECT_EQ(Decoded().PaperDet.diodes[0], -1);

    // Decoding itself refuses these counts, without waiting for the check of the limits. 255 is
    // what an erased byte gives.
    for (const int count : {9, 17, 255}) {
        image.Bytes()[896] = count;
        EXPECT_FAILS(Decoded(), 0, kOutOfLimit + "nbr10nmCalCoeff");
    }
}

TEST_F(FlashLayout, ChecksumCoversTheBytesThatItsHeaderNames)
{
    // The new image has no header yet.
    EXPECT_FAILS(image.VerifyChecksum(), 0, "invalid calib data");
    image.WriteChecksumHeader();
    // The sum covers bytes 16 to 8192, both included. The rest of the image is still 0xFF, so it
    // is 255 times 8177, or 2'085'135.
    EXPECT_EQ(image.GetU32(8), 255u * (8192 - 16 + 1));

    // The last byte of the header lies just before the range, so changing it does no harm.
    image.Bytes()[15] = 0;
    image.VerifyChecksum();
    // The first and the last byte of the range. Each is put back afterwards, so that the next pass
    // fails by its own byte alone.
    for (const int offset : {16, 8192}) {
        --image.Bytes()[offset];
        EXPECT_FAILS(image.VerifyChecksum(), 0, "calib data checksum error");
        ++image.Bytes()[offset];
    }
    // Offset 4 names the last byte that is summed. These values are refused as a bad header before
    // any sum is compared, hence the other message.
    for (const int last : {16, 32'768}) {
        image.SetU32(4, last);
        EXPECT_FAILS(image.VerifyChecksum(), 0, "invalid calib data");
    }
}

CalibrationRecord Read(const std::string& text)
{
    // Cleared first, so that a section missing from the text leaves a known value for the tests to
    // compare.
    CalibrationRecord record;
    ClearCalibData(record);
    std::istringstream file(text);
    CalibFileRead(file, record);
    return record;
}

TEST(CalibrationFile, IsWrittenAndReadInOneFormatWhateverTheLocale)
{
    const TestSupport::ScratchFolder folder;
    // In force for both the writing and the reading below. Without a fixed format the decimal
    // points would become commas, and 11.84 would be read back as 11.
    const TestSupport::CommaLocale locale;
    // The code 0x4A lacks the lamp bit 0x01, so the file ends with the white reference.
    CalibrationRecord record = SoundCalibration(0x4A);
    record.SerialNbr = 12345;
    record.ChipNbr = {0x01, 0xAB, 0, 4, 5, 0xF6};
    // Far beyond the limit for this field, which shows that writing does not check the limits.
    record.linCorrQ = 0.00025f;
    // Ten coefficients for each of the 36 bands, with a tab after every one, make the 360 tabs
    // counted below; the other sections have none.
    record.NbrCalCoeff = 10;
    CalibFileWrite("calib.txt", record);

    const std::string text = TestSupport::ReadText("calib.txt");
    EXPECT_THAT(text, StartsWith("[SerialNbr] TOLM serial numer decicmal\n12345\n\n\n"
                                 "[WhiteTileID]\n0\n\n\n"
                                 "[BornOnDate]\n----\n\n\n"
                                 "[SensorType]\n--------\n\n\n"
                                 "[ChipNbr] SPM-ID\n0x01ab000405f6\n\n\n"
                                 "[OptionCode]\n0x4a\n\n\n"
                                 "[LinearityCorrection] x^2 and x^3 coefficient and begin of saturation\n"
                                 "50000\n0.00025\n0\n\n\n"
                                 "[MotorParam] microstep for x and y,  hysteresis for x and y\n"
                                 "0.0770833\n0.0270833\n0\n0\n\n\n"
                                 "[SpmOffset]\n11.84\n0\n\n\n"
                                 "[PaperDet]start/stop level for section 1..3, pixel for section 1..3\n"
                                 "0.3\n0.35\n0.6\n0.65\n0.4\n0.45\n5\n25\n40\n60\n75\n95\n\n\n"
                                 "[FirstPix] from 0...133\n115\n112\n"));
    EXPECT_THAT(text, HasSubstr("\t0.0625\t\n\n\n[WhiteRef]  from 380 to 730 in 10 nm steps\n0.9\n"));
    EXPECT_THAT(text, EndsWith("0.9\n\n\n"));
    EXPECT_EQ(std::ranges::count(text, '\t'), 360);

    EXPECT_EQ(Read(text).SpmOffset, record.SpmOffset);
}

std::string Repeat(int count, const std::string& text)
{
    std::string all;
    while (count-- > 0)
        all += text;
    return all;
}

TEST(CalibrationFile, HoldsTheSectionsOfTheOptionsThatTheInstrumentHas)
{
    // In the order in which they are written, which the comparison below checks too.
    const std::vector<std::string> always = {
        "[SerialNbr]",  "[WhiteTileID]",         "[BornOnDate]", "[SensorType]", "[ChipNbr]",
        "[OptionCode]", "[LinearityCorrection]", "[MotorParam]", "[SpmOffset]",  "[PaperDet]",
        "[FirstPix]",   "[NbrCalCoeff]",         "[CalMat]",     "[WhiteRef]"};
    const std::vector<std::string> uvLamp = {"[FirstPixEm]", "[CalMatEm]", "[SpectralSensitivity]",
                                             "[UvCorrectionFactor]", "[UvLedPower]"};
    // Takes the names by value, so the lists it extends stay as they are.
    const auto with = [](std::vector<std::string> names, const std::vector<std::string>& more) {
        names.insert(names.end(), more.begin(), more.end());
        return names;
    };
    // The bits 0x10, 0x20 and 0x40 add nothing without the lamp bit 0x01. With 0x21 the file
    // leaves out the D50 correction, although the flash image holds it for the same options.
    const std::pair<std::uint32_t, std::vector<std::string>> cases[] = {
        {0x00, always},
        {0x70, always},
        {0x01, with(always, uvLamp)},
        {0x21, with(always, uvLamp)},
        {0x11, with(with(always, uvLamp), {"[UvLedLambda]"})},
        {0x31, with(with(always, uvLamp), {"[UvLedLambda]", "[UvCorrD50]"})},
    };

    const TestSupport::ScratchFolder folder;
    for (const auto& [options, names] : cases) {
        CalibFileWrite("calib.txt", SoundCalibration(options));
        std::istringstream text(TestSupport::ReadText("calib.txt"));
        std::vector<std::string> headers;
        for (std::string line; std::getline(text, line);)
            if (line.starts_with('['))
                headers.push_back(line.substr(0, line.find(']') + 1));
        EXPECT_EQ(headers, names) << options;
    }

    // The lists one value to a line and two empty lines after them; the short ones three line ends.
    const std::string matrixRow = Repeat(16, "0.0625\t") + "\n";
    // From 115 down to 10 in steps of 3, which makes 36 pixels, one for each band.
    std::string firstPixels;
    for (int pixel = 115; pixel >= 10; pixel -= 3)
        firstPixels += std::to_string(pixel) + "\n";
    EXPECT_THAT(TestSupport::ReadText("calib.txt"),
                EndsWith("[FirstPixEm] for UV measurement\n" + firstPixels + "\n\n" +
                         "[CalMatEm]    10nm calibration matrix for UV measurement\n" +
                         Repeat(36, matrixRow) + "\n\n" +
                         "[SpectralSensitivity]  from 380 to 730 in 10nm steps, counts/mWs/m2/nm/sRad\n" +
                         Repeat(36, "5000\n") + "\n\n" + "[UvCorrectionFactor]  for UV normalization\n" +
                         Repeat(36, "1\n") + "\n\n" + "[UvLedPower]\n10000\n600000\n\n\n" +
                         "[UvLedLambda]\n390\n\n\n" + "[UvCorrD50]  for UV-D50 normalization\n" +
                         Repeat(36, "1\n") + "\n\n"));
}

TEST(CalibrationFile, TextFieldsTakeTheirLineWhole)
{
    // The line ends with a carriage return here, which must not count as part of the number.
    const auto chip = [](const std::string& line) { return Read("[ChipNbr]\r\n" + line + "\r\n").ChipNbr; };
    // The lines that are accepted have 14 characters, be it with 0x in front or with two blanks
    // behind. Those with 12 and 13 characters leave all bytes at 0xFF.
    EXPECT_THAT(chip("0X0123456789aB"), ElementsAre(0x01, 0x23, 0x45, 0x67, 0x89, 0xAB));
    EXPECT_THAT(chip("0123456789ab  "), ElementsAre(0x01, 0x23, 0x45, 0x67, 0x89, 0xAB));
    EXPECT_THAT(chip("0123456789ab"), Each(0xFF));
    EXPECT_THAT(chip("0x0123456789a"), Each(0xFF));

    // The date has four characters: a longer one is cut, and a shorter one is filled with blanks,
    // without taking in the carriage return.
    EXPECT_THAT(Read("[BornOnDate]\n240315\n").BornOnDate, ElementsAre('2', '4', '0', '3'));
    EXPECT_THAT(Read("[BornOnDate]\r\n24\r\n").BornOnDate, ElementsAre('2', '4', ' ', ' '));
}

TEST(CalibrationFile, EarlierSectionsGovernLaterOnes)
{
    // The option code is read as hexadecimal, and this still holds for the section right after it,
    // where 115 becomes 0x115, or 277. A section with the SPM offset in between brings back
    // decimal numbers.
    EXPECT_EQ(Read("[OptionCode]\n0\n[FirstPix]\n115").FirstPix[0], 0x115);
    EXPECT_EQ(Read("[OptionCode]\n0\n[SpmOffset]\n12 0\n[FirstPix]\n115").FirstPix[0], 115);
    // The matrix needs to know its number of coefficients, so it stays at 0 if the count comes
    // later.
    EXPECT_EQ(Read("[CalMat]\n0.5\n[NbrCalCoeff]\n10\n").CalMat[0], 0);
    // The option code decides whether the section is used; 0x10 lacks the lamp bit 0x01.
    EXPECT_EQ(Read("[OptionCode]\n0x10\n[UvLedLambda]\n385\n").UvLedLambda, 0);
    EXPECT_EQ(Read("[OptionCode]\n0x11\n[UvLedLambda]\n385\n").UvLedLambda, 385);
}

TEST(CalibrationFile, ReadingEndsAtTheFirstThingThatMakesNoSense)
{
    // Follows the text under test and shows whether reading got that far: 7 if it did, and the
    // cleared 0 if not.
    const std::string tile = "\n[WhiteTileID]\n7\n";
    // A line of 255 characters is passed over, and one more character ends the reading.
    EXPECT_EQ(Read(std::string(255, '#') + tile).WhiteTileID, 7);
    EXPECT_EQ(Read(std::string(256, '#') + tile).WhiteTileID, 0);
    // Text in place of a number ends the reading without an error, whereas a wrong count of
    // coefficients throws.
    EXPECT_EQ(Read("[SerialNbr]\nnone" + tile).WhiteTileID, 0);
    EXPECT_FAILS(Read("[NbrCalCoeff]\n9\n"), 0, "wrong nbrCalCoeff");
    EXPECT_FAILS(Read("[NbrCalCoeff]\n17\n"), 0, "wrong nbrCalCoeff");
}

TEST(CalibrationFile, FailuresNameEachLayer)
{
    const TestSupport::ScratchFolder folder;
    TestSupport::WriteBytes("empty.txt", "");
    // The outer calls put their lines in front, and the reason comes last.
    const std::string failed = "load Calib data failed \r\nload calib data from file failed \r\n";

    CScanner scanner;
    EXPECT_FAILS(scanner.LoadCalibDataFromFile(""), 14027, failed + "no filename for calib data");
    EXPECT_FAILS(scanner.LoadCalibDataFromFile("none.txt"), 14027, failed + "could not open file: none.txt");
    // An empty file is read without complaint. The record stays cleared, passes the check of the
    // option code and fails at the next one.
    EXPECT_FAILS(scanner.LoadCalibDataFromFile("empty.txt"), 14027,
                 failed + kOutOfLimit + "maxUsefulADCvalue");
    EXPECT_FAILS(CalibFileWrite("none/calib.txt", {}), 0, "could not open file: none/calib.txt");
}

CalibrationRecord Load(CScannerBase& device)
{
    // The device has to be connected before, as the record is fetched from its flash.
    CalibrationRecord record;
    FlashImage(device).LoadCalibData(record);
    return record;
}

// Puts all floats in one list, so that one comparison with a tolerance covers them. The integer
// fields are compared exactly instead.
std::vector<float> FloatsOf(const CalibrationRecord& record)
{
    const MotorParameters& motors = record.MotorParam;
    std::vector<float> floats{record.linCorrQ,     record.linCorrC,      record.UvLedLambda,
                              record.SpmOffset.x,  record.SpmOffset.y,   motors.microstepXMm,
                              motors.microstepYMm, motors.hysteresisXMm, motors.hysteresisYMm};
    for (const std::span<const float> values : std::initializer_list<std::span<const float>>{
             record.CalMat, record.CalMatEm, record.WhiteRef, record.SpectralSensitivity,
             record.UvCorrectionFactor, record.UvCorrD50, record.UvLedPower, record.PaperDet.levels})
        floats.insert(floats.end(), values.begin(), values.end());
    return floats;
}

MATCHER(AgreesToSixDigits, "")
{
    // Rounding to six digits changes a number by at most 5e-6 of its size, as with 1.000005 and
    // 1.00000; the rest leaves room for the float itself. An expected 0 has to come back as
    // exactly 0.
    return std::abs(std::get<0>(arg) - std::get<1>(arg)) <= 5.1e-6 * std::abs(std::get<1>(arg));
}

TEST(CalibrationData, SurviveTheWayThroughAFileInBothLayouts)
{
    const TestSupport::ScratchFolder folder;
    for (const Model& model : {Model{.options = Option::kFullUv, .coefficientsPerBand = 12},
                               Model{.options = Option::kFullUv | Option::kKwpaOff}}) {
        Bench bench{model};
        CScannerBase device;
        device.Connect();
        const CalibrationRecord original = Load(device);
        FlashImage(device).SaveCalibDataToFile("calib.txt");

        // With the flash wiped, the second record can only come from the file.
        std::ranges::fill(bench->Memory(2), 0);
        FlashImage(device).DownloadCalibDataToFlash("calib.txt");
        EXPECT_FALSE(bench->GetState().bootMode);

        const CalibrationRecord copy = Load(device);
        EXPECT_THAT(FloatsOf(copy), testing::Pointwise(AgreesToSixDigits(), FloatsOf(original)));
        EXPECT_EQ(std::tie(copy.FirstPix, copy.FirstPixEm, copy.PaperDet.diodes, copy.SensorType,
                           copy.maxUsefulADCvalue),
                  std::tie(original.FirstPix, original.FirstPixEm, original.PaperDet.diodes,
                           original.SensorType, original.maxUsefulADCvalue));
        // Compared with the model and not with the first record, so that a mistake made in both
        // loads would show.
        EXPECT_EQ(std::tie(copy.SerialNbr, copy.WhiteTileID, copy.ChipNbr, copy.NbrCalCoeff, copy.OptionCode),
                  std::tie(model.serialNumber, model.whiteTileId, model.chipNumber, model.coefficientsPerBand,
                           model.options));
        // The four characters have no zero at the end, so the length has to be given.
        EXPECT_EQ(std::string(copy.BornOnDate.data(), 4), model.calibrationDate);
    }
}

TEST(CalibrationData, ProgrammingRestoresTheFactoryFlashByteForByte)
{
    for (const std::uint16_t options : {0x00, 0x01, 0x31, 0x42, 0x71}) {
        Bench bench{Model{.options = options}};
        // A copy, since the memory itself is overwritten below.
        const std::vector factory(bench->Memory(2).begin(), bench->Memory(2).end());
        CScanner scanner;
        scanner.Connect();
        scanner.LoadCalibDataFromUp();

        // From here on the scanner's own record is the only source for the contents.
        std::ranges::fill(bench->Memory(2), 0);
        scanner.ProgamCalibDataToUp();
        EXPECT_TRUE(std::ranges::equal(bench->Memory(2), factory)) << options;
        // The flash must equal the factory state without a command that starts with B 2 1f.
        EXPECT_THAT(bench->Commands(), Each(testing::Not(StartsWith("B 2 1f")))) << "an erased block";
    }
}

TEST(CalibrationData, ProgrammingChecksTheRecordBeforeAndTheFlashAfter)
{
    Bench bench{Model{}};
    CScanner scanner;
    const std::string failed = "ProgamCalibDataToUp failed  \r\nProgamCalibDataToUp failed\r\n";

    // The record of a new scanner does not pass the limits, and the empty transcript shows that it
    // is refused before a command is sent.
    EXPECT_FAILS(scanner.ProgamCalibDataToUp(), 14027,
                 failed + "calib data paperDet. level out of limit \r\n");
    EXPECT_THAT(bench->Transcript(), testing::IsEmpty());

    scanner.GetCalibrationRecord() = SoundCalibration(0);
    // Flips one bit of byte 400 when the command b 2 arrives. The byte lies in the range of the
    // checksum and changes by 1, so the sum can no longer agree.
    bench->Inject(Fault::Action([&] { bench->Memory(2)[400] ^= 1; }), Moment::Command("b 2"));
    EXPECT_FAILS(scanner.ProgamCalibDataToUp(), 14027, failed + "calib data checksum error");
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
