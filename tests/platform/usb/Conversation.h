// What every USB back end must be able to do with an instrument.
#pragma once

#include "lowlevel/CScannerBase.h"
#include "virtual-instrument/Instrument.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace TestSupport {

using Orvandel::DeviceDriver::TOLM::LowLevel::CScannerBase;

// Descriptors, commands, and a scan that takes several full blocks; then a second connection comes and goes.
inline void ExpectFullConversation(CScannerBase& scanner, VirtualInstrument::Instrument& instrument)
{
    using namespace Orvandel::DeviceDriver::TOLM::LowLevel;

    EXPECT_EQ(scanner.GetSerialNumber(), instrument.GetModel().usbSerialNumber);
    EXPECT_EQ(scanner.GetId(), "TOLM Firmware v01.02");
    scanner.ApplyScanSettings(kDefaultScanSettings);

    {
        CScannerBase second;
        second.OpenBySerialNumber(instrument.GetModel().usbSerialNumber);
        std::vector<std::uint8_t> block(1000);
        second.ReadBlockBinary(2, 0, block);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), instrument.Memory(2).begin()));
    }
    EXPECT_THAT(instrument.Transcript(), testing::Not(testing::Contains("<usb reset>")));

    std::vector<ScanRecord> records(100);
    scanner.Scan(100, 0, 0, records);
    EXPECT_EQ(records.back().headSync, 1);
}

}  // namespace TestSupport
