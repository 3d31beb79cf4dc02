// A program of its own, because it replaces the global allocator.
#include "lowlevel/CScanner.h"
#include "virtual-instrument/backend/Bench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t size)
{
    ++allocations;
    // For 0 bytes malloc may return null, which would pass for a lack of memory here, so 1 byte is
    // requested.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}

// The memory came from malloc above, so it has to go back through free.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

TEST(Normalising, AllocatesNothing)
{
    VirtualInstrument::Bench bench{VirtualInstrument::Model{}};
    CScanner scanner;
    scanner.Init();
    scanner.WhiteCalibration(CalibrationMode::BeforePair);
    scanner.ScanToXyPos(50, 0, ScanDirection::Forward);
    scanner.ScanToXyPos(0, 0, ScanDirection::Reverse);
    scanner.MoveAbsXyMm(0, 0);
    scanner.WhiteCalibration(CalibrationMode::AfterPair);

    // Counted only now, because setting up the bench and scanning may allocate.
    const std::size_t before = allocations;
    // A count of 0 would mean that the operators above are not in use, and the comparison at the
    // end would prove nothing.
    ASSERT_GT(before, 0u);
    scanner.NormalizeLineSensor(ScanDirection::Forward);
    scanner.NormalizeLineSensor(ScanDirection::Reverse);
    scanner.NormalizeSpectra(SpectraMode::Pair);
    scanner.NormalizeSpectra(SpectraMode::UvPair);
    EXPECT_EQ(allocations, before);
}

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
