// Where each field of the calibration record lies in the flash. One list serves both directions.
#include "lowlevel/calibration/FlashImage.h"

#include "lowlevel/calibration/CalibrationLimits.h"

#include <type_traits>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

namespace {

constexpr int kSpmOffsetAt = 320;

// Reads fields out of the image. CopyFields is written once for this type and Encoder, so a member
// it calls must exist in both.
struct Decoder {
    // Without the lamp's wavelength no D50 spectrum is computed, so its factors stay unread.
    static bool CarriesD50(const CalibrationRecord& record)
    {
        return record.Has(OptionBit::D50Correction, OptionBit::UvWavelength);
    }

    // `Stored` sets the width and the sign in the flash, `Value` is the type in the record. The
    // byte 0xFF becomes -1 as int8_t but 255 as uint8_t.
    template <typename Stored, typename Value>
    void Copy(int offset, Value& value) const
    {
        if constexpr (std::is_same_v<Stored, float>)
            value = image.GetFloat(offset);
        else if constexpr (sizeof(Stored) == 4)
            value = static_cast<Value>(image.GetU32(offset));
        else if constexpr (sizeof(Stored) == 2)
            value = image.GetU16(offset);
        else
            value = static_cast<Stored>(image.Bytes()[offset]);  // NOLINT(bugprone-signed-char-misuse)
    }

    // Older instruments were calibrated without an offset.
    void CopySpmOffset(PositionMm& spmOffset) const
    {
        // Compares raw bits because four erased bytes form a float that is not a number, which
        // equals nothing, itself included. Only the X half is tested.
        const bool erased = image.GetU32(kSpmOffsetAt) == ~std::uint32_t{0};
        spmOffset = erased ? kDefaultSpmOffset
                           : PositionMm{image.GetFloat(kSpmOffsetAt), image.GetFloat(kSpmOffsetAt + 4)};
    }

    const FlashImage& image;
};

struct Encoder {
    // Asks for less than the decoder does: the factors are written even when the wavelength bit is
    // missing.
    static bool CarriesD50(const CalibrationRecord& record) { return record.Has(OptionBit::D50Correction); }

    // The casts drop whatever does not fit the stored width. The limit checks run before
    // programming and keep maxUsefulADCvalue, for one, below 65,536.
    template <typename Stored, typename Value>
    void Copy(int offset, Value value) const
    {
        if constexpr (std::is_same_v<Stored, float>)
            image.SetFloat(offset, value);
        else if constexpr (sizeof(Stored) == 4)
            image.SetU32(offset, static_cast<std::uint32_t>(value));
        else if constexpr (sizeof(Stored) == 2)
            image.SetU16(offset, static_cast<std::uint16_t>(value));
        else
            image.Bytes()[offset] = static_cast<std::uint8_t>(value);
    }

    void CopySpmOffset(PositionMm spmOffset) const
    {
        image.SetFloat(kSpmOffsetAt, spmOffset.x);
        image.SetFloat(kSpmOffsetAt + 4, spmOffset.y);
    }

    FlashImage& image;
};

// A field is one number or a run of them, each stored as the type named.
template <typename Stored, typename Coder, typename Field>
void At(const Coder& coder, int offset, Field&& field)
{
    if constexpr (std::is_arithmetic_v<std::remove_reference_t<Field>>) {
        coder.template Copy<Stored>(offset, field);
    } else {
        for (auto& value : field) {
            coder.template Copy<Stored>(offset, value);
            // Advances by the stored size, not by that of the element: the six diode numbers are
            // 32 bits wide in the record but fill only bytes 312 to 317.
            offset += sizeof(Stored);
        }
    }
}

// The order matters when decoding, since the record being filled also steers the copy: the option
// code and the coefficient count must arrive before the steps that use them.
template <typename Coder, typename Record>
void CopyFields(const Coder& coder, Record& record)
{
    using std::int8_t, std::uint8_t, std::uint16_t, std::uint32_t;

    At<uint8_t>(coder, 16, record.ChipNbr);
    At<uint32_t>(coder, 22, record.SerialNbr);
    At<char>(coder, 26, record.BornOnDate);
    At<char>(coder, 30, record.SensorType);
    At<uint32_t>(coder, 38, record.WhiteTileID);
    At<uint16_t>(coder, 42, record.OptionCode);

    At<uint16_t>(coder, 256, record.maxUsefulADCvalue);
    At<float>(coder, 258, record.linCorrQ);
    At<float>(coder, 262, record.linCorrC);
    At<float>(coder, 272, record.MotorParam.microstepXMm);
    At<float>(coder, 276, record.MotorParam.microstepYMm);
    At<float>(coder, 280, record.MotorParam.hysteresisXMm);
    At<float>(coder, 284, record.MotorParam.hysteresisYMm);
    At<float>(coder, 288, record.PaperDet.levels);
    At<int8_t>(coder, 312, record.PaperDet.diodes);
    coder.CopySpmOffset(record.SpmOffset);
    At<float>(coder, 384, record.WhiteRef);

    At<uint8_t>(coder, 896, record.NbrCalCoeff);
    // The byte can hold up to 255, and a count above 16 would take the spans below past the end of
    // the matrices.
    CheckCoefficientCount(record);
    const int coefficients = kBandCount * record.NbrCalCoeff;
    // The first layout has the pixels at 900 and the matrix at 1024. The second puts the matrix at
    // 900 and the pixels behind it, at 3204.
    const bool secondLayout = record.Has(OptionBit::KwpaOff);
    At<uint8_t>(coder, secondLayout ? 3204 : 900, record.FirstPix);
    At<float>(coder, secondLayout ? 900 : 1024, std::span(record.CalMat).first(coefficients));
    At<uint8_t>(coder, 3328, record.FirstPixEm);
    At<float>(coder, 3584, std::span(record.CalMatEm).first(coefficients));
    At<float>(coder, 5888, record.SpectralSensitivity);

    // The remaining fields then keep what the record held when decoding, and their bytes stay as
    // they were in the image when encoding.
    if (!record.Has(OptionBit::UvLamp))
        return;
    At<float>(coder, 3364, record.UvLedPower);
    if (record.Has(OptionBit::UvWavelength))
        At<float>(coder, 3372, record.UvLedLambda);
    At<float>(coder, 6032, record.UvCorrectionFactor);
    if (Coder::CarriesD50(record))
        At<float>(coder, 6176, record.UvCorrD50);
}

}  // namespace

void FlashImage::DecodeCalibData(CalibrationRecord& record) const
{
    CopyFields(Decoder{*this}, record);
}

// Sets only the bytes of the fields, so the image must be filled with 0xFF before and given its
// checksum header after.
void FlashImage::EncodeCalibData(const CalibrationRecord& record)
{
    CopyFields(Encoder{*this}, record);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
