#include "lowlevel/calibration/FlashImage.h"

#include "lowlevel/CScannerBase.h"
#include "lowlevel/calibration/TextLines.h"
#include "support/Failure.h"
#include "virtual-instrument/backend/Bench.h"

#include <sstream>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {
namespace {

using namespace VirtualInstrument;
using testing::Each;
using testing::ElementsAre;

// Four bytes at the start of the firmware area.
const std::string kGoodRecord = "S2080E8000010203045F\n";

// What CMakeLists.txt has srec_cat put into an area.
std::vector<std::uint8_t> AreaWith(std::initializer_list<std::pair<int, int>> ranges)
{
    const std::string_view pattern = "Seventeen_letters";
    std::vector<std::uint8_t> bytes(0x8000, 0xFF);
    for (const auto& [start, end] : ranges)
        for (int offset = start; offset < end; ++offset)
            bytes[offset] = pattern[(offset - start) % pattern.size()];
    return bytes;
}

class FirmwareFile : public testing::Test {
protected:
    void Load(const std::string& text, FlashArea region = FlashArea::Area0)
    {
        std::istringstream file(text);
        image.SRecordLoad(file, "f.mot", region);
    }

    void Download(const std::string& text)
    {
        std::istringstream file(text);
        image.FirmwareDownload(file, "f.mot");
    }

    CScannerBase device;
    FlashImage image{device};
};

TEST_F(FirmwareFile, FromAnIndependentToolArrivesByteForByte)
{
    for (const Firmware firmware : {Firmware::V00_03, Firmware::V01_02}) {
        Bench bench{Model{.firmware = firmware}};
        std::ranges::fill(bench->Memory(4), 0);
        Time bootMode{}, erase{};
        bench->Inject(Fault::Action([&] { bootMode = Bench::GetClock().Now(); }), Moment::Command("$"));
        bench->Inject(Fault::Action([&] { erase = Bench::GetClock().Now(); }), Moment::Command("E 4"));
        image.FirmwareDownload(SREC_CAT_FILE);
        EXPECT_GE(erase - bootMode, std::chrono::seconds(1)) << "the boot loader needs a second";

        EXPECT_TRUE(std::ranges::equal(bench->Memory(4), AreaWith({{0, 0x1234}, {0x7F05, 0x8000}})));
        EXPECT_FALSE(bench->GetState().bootMode);
        EXPECT_THAT(bench->Commands(), testing::Contains(testing::StartsWith("B 4")).Times(37 + 2))
            << "only the blocks that hold data";
    }
}

TEST_F(FirmwareFile, SecondRegionGoesToItsOwnMemory)
{
    Bench bench{Model{}};
    image.SRecordLoad(SREC_CAT_FILE, FlashArea::Area1);
    image.EnterBootMode();
    image.WriteArea(FlashArea::Area1);
    EXPECT_TRUE(std::ranges::equal(bench->Memory(3), AreaWith({{0x100, 0x200}})));
}

TEST_F(FirmwareFile, DamagedOneIsRefusedBeforeTheInstrumentIsTouched)
{
    const std::pair<std::string, std::string> cases[] = {
        {kGoodRecord + "S2080E8000010203045E", "checksum error in line 2"},
        {kGoodRecord + "S2080E8000010203045F", ""},
        {kGoodRecord + "S2080E8O00010203045F", "invalid digit in line 2"},
        {kGoodRecord + "S2080E800001020304", "record too short in line 2"},
        {kGoodRecord + "S2", "record too short in line 2"},
        {"S2080E8000010203045F" + kGoodRecord, "record too long in line 1"},
        {kGoodRecord + std::string(256, ' '), "line too long in line 2"},
        {kGoodRecord + "S2060EFFFF0102EA", "invalid addr range"},
        {"", "holds no firmware"},
        {"S107000001020304EE\nS9030000FC\n", "holds no firmware"},
        {"S2050E8000FF6D", "holds no firmware"},
    };
    for (const auto& file : cases) {
        Bench bench{Model{}};
        if (file.second.empty())
            EXPECT_NO_THROW(Download(file.first + " \r\n"));
        else
            EXPECT_FAILS(Download(file.first), 0, "file: f.mot " + file.second);
        EXPECT_EQ(bench->Transcript().empty(), !file.second.empty()) << file.first;
    }

    EXPECT_FAILS(image.FirmwareDownload(""), 0, "no filename specified");
    EXPECT_FAILS(image.FirmwareDownload("none.mot"), 0, "file: none.mot not found");
}

TEST_F(FirmwareFile, LoaderTakesOnlyItsRegionAndIgnoresChecksums)
{
    Load("S0030000FC\nS107000001020304EE\nS309000E8000010203045E\nS2050F0001AA00\nS2040F000000\n");
    EXPECT_THAT(image.Bytes(), Each(0xFF));

    Load(kGoodRecord + "S2050E8001AA00");
    EXPECT_THAT(image.Bytes().first(5), ElementsAre(1, 0xAA, 3, 4, 0xFF));

    EXPECT_FAILS(Load("S2050F0000AA00"), 0, "file: f.mot invalid addr range");
    EXPECT_FAILS(Load("S107000001020304EE", FlashArea::Calibration), 0, "file: f.mot invalid addr range");
}

TEST(HexField, ReadsAsFarAsThereAreDigits)
{
    EXPECT_EQ(HexField("..1aF..", 2, 2), 0x1A);
    EXPECT_EQ(HexField("0x1Fg3", 0, 6), 0x1F);
    EXPECT_EQ(HexField("-1", 0, 2), 0);
    EXPECT_EQ(HexField("12", 1, 300), 2);
    EXPECT_EQ(HexField("12", 5, 2), 0);
}

}  // namespace
}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
