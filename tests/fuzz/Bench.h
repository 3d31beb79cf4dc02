// What the targets that work on the virtual instrument share.
#pragma once

#include "fuzz/Input.h"
#include "virtual-instrument/backend/Bench.h"
#include "virtual-instrument/sheets/Definition.h"

#include <string>

namespace Fuzz {

using VirtualInstrument::Bench;
using VirtualInstrument::Definition;
using VirtualInstrument::Instrument;
using VirtualInstrument::Model;
using VirtualInstrument::Sheet;

// Without noise or drift, so that an input takes the same course every time.
Model SteadyModel();

// One of the firmwares, with any option bits. PutModel gives the usual instrument.
Model TakeModel(Input& input);
std::string PutModel();

// Plans one fault in what the instrument is going to send. Of the examples only the last does harm.
void TakeFault(Input& input, Instrument& instrument);
std::string PutSplitReply(int commandsBefore = 0);
std::string PutGarbledRecords();
std::string PutFailedScan();

// Through the exported functions, on the bench in use. Measure leaves the results in the library.
void ResetLibrary();
void Measure(Instrument& instrument, const Sheet& sheet, const Definition& definition, bool preScan = true);

}  // namespace Fuzz
