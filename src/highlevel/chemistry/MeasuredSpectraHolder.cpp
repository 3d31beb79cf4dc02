/*
 * Copies the forward samples of a scanner into double-precision spectra, one per sample, and takes
 * the sampling distance from the scan header.
 */
#include "highlevel/chemistry/MeasuredSpectraHolder.h"

#include "lowlevel/CScanner.h"

#include <algorithm>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {

void MeasuredSpectraHolder::Fill(const LowLevel::CScanner& scanner)
{
    // Without this, a second Fill would append to the earlier scan.
    spectra.clear();
    for (const LowLevel::SampleRecord& sample : scanner.GetSamples(LowLevel::ScanDirection::Forward)) {
        const Spectrum& spectrum = sample.spectra[LowLevel::SampleRecord::kRemissionRow];
        std::copy(spectrum.begin(), spectrum.end(), spectra.emplace_back().begin());
    }
    samplingDistance = static_cast<double>(scanner.GetScanHeader().fwdSamplingDist);
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
