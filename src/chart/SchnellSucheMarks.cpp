/*
 * Looks for position marks by laying a template of mark and background cells over a chart line.
 * Init has to supply the options and BuildMarkTemplate the cells before a search;
 * QuickSearchForPositionMark then tries anchors diode by diode and stores those that Matches
 * accepts, while MatchMarkTemplate tests a single one. Both share bestMatch, which remembers the
 * try with the most black hits for the trace and never changes a verdict.
 */
#include "chart/SchnellSuche.h"

#include "chart/ArgumentChecks.h"
#include "chart/MarkOffsetSetting.h"
#include "common/Logger.h"
#include "common/Numeric.h"

namespace Orvandel::DeviceDriver::TOLM::Chart {

namespace {

constexpr float kShareOfCellsToHit = 0.8f;

// The diodes from `first` up to, but without, `end`.
struct DiodeBand {
    int first;
    int end;
};

// The diodes that see a mark whose centre lies inside the row.
DiodeBand BandOfRow(float patchHeight, MarkForm form)
{
    const float markWidth = form == MarkForm::Rhombus ? kRhombusWidthMm : kRectangleWidthMm;
    // The span is the patch height plus half a mark on either side. If there were 128 diodes and
    // it took 100, the margin would be 14; a shift of 3 then makes the band run from 11 up to 111,
    // towards lower diodes.
    const int margin =
        std::max(Truncate((kDiodeCount - (patchHeight + markWidth) / kDiodePitchMm) * 0.5f + 0.5f), 0);
    const MarkOffsetSetting& offset = MarkOffsetSetting::GetInstance();
    const int shift = offset.ignoredBySearch ? 0 : offset.OffsetInDiodes();
    return {std::max(margin - shift, 0), kDiodeCount - std::max(margin + shift, 0)};
}

// None as soon as one cell shows the opposite of what it should.
template <typename IsHit, typename IsOpposite>
std::optional<int> CountHits(const ChartZeile& line, GridCell anchor, const std::vector<GridCell>& cells,
                             IsHit isHit, IsOpposite isOpposite)
{
    int hits = 0;
    for (const GridCell& cell : cells) {
        const float value = line.Value(anchor.sample + cell.sample, anchor.diode + cell.diode);
        // A value between the two levels is neither hit nor opposite; it just adds nothing to the
        // count.
        if (isOpposite(value))
            return std::nullopt;
        hits += isHit(value);
    }
    return hits;
}

bool AreEnough(int hits, const std::vector<GridCell>& cells)
{
    // Rounded to the nearest whole cell: 33 cells need 26 hits, 37 need 30.
    return hits >= Truncate(static_cast<float>(cells.size()) * kShareOfCellsToHit + 0.5f);
}

}  // namespace

void SchnellSuche::Init(const ConfigurationData* store)
{
    options = store;
    bestMatch = {{-1, -1}};
}

void SchnellSuche::BuildMarkTemplate(MarkForm form, float samplingDistance)
{
    Require(IsMarkForm(form), ErrorCode::MarkForm, "unexpected type of mark");
    markTemplate.Fill(form, samplingDistance);
}

bool SchnellSuche::MatchMarkTemplate(const ChartZeile* line, GridCell anchor)
{
    Require(line != nullptr, ErrorCode::MissingChartLine, kNoChartLineText);
    Require(IsWithin(anchor.sample, 0, line->Length() - 1), ErrorCode::UnexpectedSample,
            "unexpected start sample (", anchor.sample, ")");
    Require(IsWithin(anchor.diode, 0, kDiodeCount - 1), ErrorCode::UnexpectedPixel,
            "unexpected start pixel (", anchor.diode, ")");
    // An anchor outside the image throws above, but a template that sticks out of it is only a
    // miss. The bounds come first because Matches does not test them.
    return anchor.sample + markTemplate.rows <= line->Length() &&
           anchor.diode + markTemplate.columns <= kDiodeCount && Matches(*line, anchor);
}

bool SchnellSuche::Matches(const ChartZeile& line, GridCell anchor)
{
    const auto isDark = [&](float value) { return line.currentLevels.IsDark(value); };
    const auto isBright = [&](float value) { return line.currentLevels.IsBright(value); };

    // Nearly every try ends at once: in a dark patch at the template's corner, which is background, and on
    // paper at the first of the mark's cells.
    if (isDark(line.Value(anchor.sample, anchor.diode)))
        return false;
    const std::optional<int> blackHits = CountHits(line, anchor, markTemplate.markCells, isDark, isBright);
    if (!blackHits)
        return false;
    const bool isBlackEnough = AreEnough(*blackHits, markTemplate.markCells);
    const bool isBlackest = *blackHits > bestMatch.blackHits;
    // The background is counted only for a try that can still match or that beats the best so far.
    if (!isBlackEnough && !isBlackest)
        return false;

    const std::optional<int> whiteHits =
        CountHits(line, anchor, markTemplate.backgroundCells, isBright, isDark);
    if (!whiteHits)
        return false;
    if (isBlackest)
        bestMatch = {anchor, *blackHits, *whiteHits};
    if (!isBlackEnough || !AreEnough(*whiteHits, markTemplate.backgroundCells))
        return false;

    Logger::Instance().Log(LogfileType::Trace, '\n', line.lineNumber, '\t', anchor.sample, '\t', anchor.diode,
                           '\t', *whiteHits, '\t', *blackHits);
    return true;
}

int SchnellSuche::QuickSearchForPositionMark(ChartZeile* line, int mark, int firstSample, int lastSample)
{
    const auto form = options->GetChoice<MarkForm>(OptionId::FORM_OF_MARKS);
    ArgumentChecks checks;
    checks.Expect(line != nullptr, ErrorCode::MissingChartLine, kNoChartLineText);
    if (line != nullptr) {
        checks.Expect(IsChartLine(line->lineNumber, options->GetInt(OptionId::NumberOfRows)),
                      ErrorCode::UnexpectedChartLine, "unexpected number of chart line (", line->lineNumber,
                      ")!");
        // For a line without samples both become -1, which passes the check below and gives the
        // loop no anchor. std::clamp would be undefined there, its upper bound -1 lying under 0.
        firstSample = std::min(std::max(firstSample, 0), line->Length() - 1);
        lastSample = std::min(std::max(lastSample, 0), line->Length() - 1);
    }
    checks.Expect(IsMarkForm(form), ErrorCode::MarkForm, "unexpected type of mark (", form, ")!")
        .Expect(lastSample >= firstSample, ErrorCode::UnexpectedSample,
                "unexpected samples (FirstSample=", firstSample, ", LastSample=", lastSample, ")")
        .ThrowIfFailed();

    MarkRecord& record = line->marks.at(mark);
    record.count = 0;
    bestMatch = {};

    const int rows = markTemplate.rows;
    const int columns = markTemplate.columns;
    // The form sets only the band here; the template must have been built for the same form
    // beforehand.
    const DiodeBand band = BandOfRow(options->GetFloat(OptionId::PatchSizeY), form);
    // The candidate limit keeps the index into the record's candidates in range.
    for (int diode = band.first; diode < band.end - columns && record.count < MarkRecord::kMaxCandidates;
         ++diode) {
        // The whole template stays inside the given samples: with 20 rows and a last sample of
        // 100, the last anchor tried is 79.
        for (int sample = firstSample; sample < lastSample - rows; ++sample) {
            if (Matches(*line, {sample, diode})) {
                record.candidates[record.count++].Init(sample, diode, rows, columns);
                // A match at diode 10 with 12 columns makes 23 the next diode, since the loop adds
                // one more. The diodes between are passed over for every sample.
                diode += columns;  // past this mark, which would match again
                break;
            }
        }
    }

    if (record.count == 0)
        Logger::Instance().Log(LogfileType::Trace, "\nSchnellSuche::QuickSearchForPositionMark( Zeile ",
                               line->lineNumber, ", Marke ", mark, " ): beste Position Sample ",
                               bestMatch.anchor.sample, ", Pixel ", bestMatch.anchor.diode,
                               " => AnzSchwarzePixel ", bestMatch.blackHits, ", AnzWeissePixel ",
                               bestMatch.whiteHits);
    return record.count;
}

}  // namespace Orvandel::DeviceDriver::TOLM::Chart
