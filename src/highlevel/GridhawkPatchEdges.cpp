// The marks tell where a row begins and ends, but not whether its patches lie where the definition puts them
// between the marks: a definition whose bar and marks are both off in one proportion passes for a scaled
// print, and its patches are then read across their edges. A row's own samples show the edges wherever
// neighbours differ, and they are compared with the edges of the grid.
#include "highlevel/Gridhawk.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace Orvandel::DeviceDriver::TOLM::HighLevel {
namespace {

using LowLevel::SampleRecord;
using LowLevel::Sensor;

// Neighbours that differ by less than this (the length of the difference of their spectra) are taken for
// equal: their edge is not looked for, and nothing is lost by a window that reaches over it.
constexpr float kLeastContrast = 0.05f;
// How far the edges may show the first or the last patch from its place in the grid. On sound charts they lie
// within 0.35 mm of it: the edges are located to a few hundredths, and the marks' positions add the rest. A
// window moved by half a millimetre starts to take in the neighbour. (How far the marks' distance may move
// the last patch, 0.4 mm, is the pre-scan's own limit.)
constexpr float kLargestShiftAtTheEdgesMm = 0.45f;
// How far a sample's spot reaches, with its travel while it is taken, and how far the samples beyond that may
// depart from the neighbour that they lie on, as a share of the neighbours' difference.
constexpr float kSpotReachMm = 1.75f + 0.7f;
constexpr float kLargestDeparture = 0.2f;
// Edges that lie this near one line are taken to show the same grid.
constexpr float kEdgeAgreementMm = 0.15f;
// Places this near either end of a scan are not looked for: the search of a sample skips the first few, which
// are taken while the head gathers speed.
constexpr float kScanEndsMm = 3.5f;
// The bare paper beside a mark is sampled where the spot clears the mark: beyond half the mark's length, how
// far a rectangle's centre may be located off along the row (0.22 mm on a test chart with marks 12 mm from
// its patches), the spot's reach, and half the samples' distance, by which the nearest sample may lie nearer.
// Where the definition leaves too little paper for a spot clear of both the mark and the patch, the middle of
// the least paper that a mark has, 4.5 mm, is taken: the print's own paper may be no wider.
constexpr float kHalfMarkMm = 2.5f;
constexpr float kMarkLocationMm = 0.3f;
constexpr float kNearestSampleMm = 0.35f;
constexpr float kLeastPaperBesideMarkMm = 4.5f;
constexpr float kMarkToClearPaperMm = kHalfMarkMm + kMarkLocationMm + kSpotReachMm + kNearestSampleMm;
constexpr float kMarkToLeastPaperMm = kHalfMarkMm + kLeastPaperBesideMarkMm / 2;

// How far from a mark's centre its paper is sampled, where the definition puts the patch beside it this far.
float MarkToBarePaper(float markToPatchMm)
{
    const float patchSideClearance = kMarkLocationMm + kSpotReachMm + kNearestSampleMm;
    return markToPatchMm >= kMarkToClearPaperMm + patchSideClearance ? kMarkToClearPaperMm
                                                                     : kMarkToLeastPaperMm;
}

float Dot(const Spectrum& a, const Spectrum& b, const Spectrum& base)
{
    float sum = 0;
    for (std::size_t band = 0; band < a.size(); ++band)
        sum += (a[band] - base[band]) * (b[band] - base[band]);
    return sum;
}

const Spectrum& Remission(const CScanner& device, int sample)
{
    return device.GetSampleRecord(sample).spectra[SampleRecord::kRemissionRow];
}

// Where between the middles of two neighbours the samples pass halfway from the one to the other. The spot
// is round, so that is where their edge lies.
std::optional<float> EdgeBetween(const CScanner& device, int from, int to, ScanDirection direction)
{
    const Spectrum& first = Remission(device, from);
    const Spectrum& last = Remission(device, to);
    const float contrast = Dot(last, last, first);
    if (!(contrast >= kLeastContrast * kLeastContrast))
        return std::nullopt;

    const auto share = [&](int sample) { return Dot(Remission(device, sample), last, first) / contrast; };
    const int step = to > from ? 1 : -1;
    const auto position = [&](int sample) {
        return device.GetPosition(sample, direction, Sensor::Spectrometer);
    };
    std::optional<float> edge;
    float before = 0.0f;
    for (int sample = from + step; sample != to + step && !edge; sample += step) {
        const float here = share(sample);
        if (here >= 0.5f) {
            const float x0 = position(sample - step);
            edge = x0 + (0.5f - before) / (here - before) * (position(sample) - x0);
        }
        before = here;
    }
    if (!edge)
        return std::nullopt;

    // Beyond the spot's reach from the edge, the samples must show one neighbour or the other. Where they do
    // not, the neighbours differ too little for the drift of the lamp along the scan, or something else lies
    // between them.
    for (int sample = from; sample != to + step; sample += step) {
        const float distance = std::abs(position(sample) - *edge);
        const float expected = (position(sample) - *edge) * (position(to) - position(from)) > 0 ? 1.0f : 0.0f;
        if (distance > kSpotReachMm && std::abs(share(sample) - expected) > kLargestDeparture)
            return std::nullopt;
    }
    return edge;
}

// Whether the spot passed over x in this scan.
bool Reaches(const CScanner& device, ScanDirection direction, float x)
{
    const LowLevel::ScanHeader& header = device.GetScanHeader();
    const int first = direction == ScanDirection::Forward ? 0 : header.samplesFwd;
    const int count = direction == ScanDirection::Forward ? header.samplesFwd : header.samplesRev;
    // A sample's spectrum is placed by the record after it.
    if (count < 3)
        return false;
    const float start = device.GetPosition(first, direction, Sensor::Spectrometer);
    const float end = device.GetPosition(first + count - 2, direction, Sensor::Spectrometer);
    return std::min(start, end) + kScanEndsMm <= x && x <= std::max(start, end) - kScanEndsMm;
}

// How the grid is off along a row: by a shift, where the distance to the first patch is wrong, and by a
// scale, where the marks' distance or the patches' width is. A stain or a flaw moves a single edge, but not
// the line on which most edges lie.
struct GridError {
    float offMm = 0;
    float perMm = 0;
    int edges = 0;     // that lie on it
    float fromMm = 0;  // the first and the last of them
    float toMm = 0;

    float At(float x) const { return offMm + perMm * x; }
    // Beyond the edges on the line, the neighbours are alike, or not told apart, and a window there reads the
    // same wherever it lies; two edges a patch apart do not tell the scale across the row.
    float Within(float x) const { return At(std::clamp(x, fromMm, toMm)); }
};

// The line through two of the edges that most of the others lie on, and of those the nearest to them. Where
// no third edge lies on any line, each pair tells as much as another, and a flaw's edge may be one of them:
// the line on which the first and the last patch lie least off is taken.
GridError MostEdgesAgree(std::span<const std::pair<float, float>> found, float firstX, float lastX)
{
    const auto largestShift = [&](const GridError& line) {
        return std::max(std::abs(line.Within(firstX)), std::abs(line.Within(lastX)));
    };
    GridError best;
    float bestSpread = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t j = i + 1; j < found.size(); ++j) {
            const auto [xi, offI] = found[i];
            const auto [xj, offJ] = found[j];
            GridError line;
            line.perMm = (offJ - offI) / (xj - xi);
            line.offMm = offI - line.perMm * xi;
            line.fromMm = std::min(xi, xj);
            line.toMm = std::max(xi, xj);
            float spread = 0;
            for (const auto& [x, off] : found) {
                const float miss = std::abs(off - line.At(x));
                if (miss <= kEdgeAgreementMm) {
                    ++line.edges;
                    spread += miss;
                    line.fromMm = std::min(line.fromMm, x);
                    line.toMm = std::max(line.toMm, x);
                }
            }
            const bool pairsOnly = line.edges == 2 && best.edges == 2;
            if (line.edges > best.edges ||
                (line.edges == best.edges &&
                 (pairsOnly ? largestShift(line) < largestShift(best) : spread < bestSpread))) {
                best = line;
                bestSpread = spread;
            }
        }
    }
    return best;
}

// A place that a defined patch would cover, beside a mark, shows print where the grid is shifted by whole
// patches: its first patch then lies on the second printed one, and every patch on its neighbour, while the
// edges between them still agree with the grid.
std::optional<float> PrintBesideMark(const CScanner& device, ScanDirection direction, float paperX,
                                     float towardsX)
{
    if (std::abs(towardsX - paperX) < kSpotReachMm || !Reaches(device, direction, paperX) ||
        !Reaches(device, direction, towardsX))
        return std::nullopt;
    const int from = device.GetXSample(paperX, direction, Sensor::Spectrometer);
    const int to = device.GetXSample(towardsX, direction, Sensor::Spectrometer);
    const int step = to > from ? 1 : -1;
    for (int sample = from; sample != to + step; sample += step) {
        if (Dot(Remission(device, sample), Remission(device, sample), Remission(device, from)) >=
            kLeastContrast * kLeastContrast)
            return device.GetPosition(sample, direction, Sensor::Spectrometer);
    }
    return std::nullopt;
}

}  // namespace

// The outer edges are looked for against the bare paper beside the marks, so that a row of patches all alike
// is checked too. A row with fewer than two edges to be seen cannot tell a flaw from the grid, and loses
// little by either.
void Gridhawk::CheckPatchEdges(int line, ScanDirection direction) const
{
    const Chart::MarkLine& marks = currentLines.Of(direction);
    const std::vector<float> centres = PatchCentres(direction);
    if (centres.empty())
        return;
    const float halfPatch =
        Length(OptionId::PatchSizeX) * marks.Width() / Length(OptionId::MarkerDistance) / 2;

    // Where the samples lie on one patch, or on paper, and the grid's edges between them. The spot may not
    // reach the paper beside a mark at the ends of the scan.
    const float leftPaperX = marks.leftX + MarkToBarePaper(centres.front() - halfPatch - marks.leftX);
    const float rightPaperX = marks.rightX - MarkToBarePaper(marks.rightX - centres.back() - halfPatch);
    std::vector<float> middles;
    std::vector<float> edges;
    if (Reaches(device, direction, leftPaperX)) {
        middles.push_back(leftPaperX);
        edges.push_back(centres.front() - halfPatch);
    }
    middles.insert(middles.end(), centres.begin(), centres.end());
    for (std::size_t column = 0; column + 1 < centres.size(); ++column)
        edges.push_back(centres[column] + halfPatch);
    if (Reaches(device, direction, rightPaperX)) {
        middles.push_back(rightPaperX);
        edges.push_back(centres.back() + halfPatch);
    }

    // From the left mark, and how far off the grid.
    std::vector<std::pair<float, float>> found;
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        const std::optional<float> x =
            EdgeBetween(device, device.GetXSample(middles[edge], direction, Sensor::Spectrometer),
                        device.GetXSample(middles[edge + 1], direction, Sensor::Spectrometer), direction);
        if (x)
            found.emplace_back(edges[edge] - marks.leftX, *x - edges[edge]);
    }

    // Between a mark and its outer patch lies bare paper, as far as the spot can tell.
    const auto checkBare = [&](float paperX, float towardsX) {
        if (const std::optional<float> x = PrintBesideMark(device, direction, paperX, towardsX))
            throw TOLMException(ErrorCode::OutOfLimit,
                                Concat("patches not where the definition puts them: along row ", line,
                                       " print lies at ", *x,
                                       " mm, between a mark and the patch beside it\n"));
    };
    if (const float towardsX = centres.front() - halfPatch - kSpotReachMm; towardsX > leftPaperX)
        checkBare(leftPaperX, towardsX);
    if (const float towardsX = centres.back() + halfPatch + kSpotReachMm; towardsX < rightPaperX)
        checkBare(rightPaperX, towardsX);

    // The windows that are averaged lie around the patches' centres.
    const float firstX = centres.front() - marks.leftX;
    const float lastX = centres.back() - marks.leftX;
    const GridError error = MostEdgesAgree(found, firstX, lastX);
    const float first = error.Within(firstX);
    const float last = error.Within(lastX);
    if (error.edges >= 2 && std::max(std::abs(first), std::abs(last)) > kLargestShiftAtTheEdgesMm) {
        throw TOLMException(ErrorCode::OutOfLimit,
                            Concat("patches not where the definition puts them: along row ", line,
                                   " the first lies ", first, " mm and the last ", last,
                                   " mm off its place (right is positive), more than ",
                                   kLargestShiftAtTheEdgesMm, " mm\n"));
    }
}

}  // namespace Orvandel::DeviceDriver::TOLM::HighLevel
