// How failures reach the application: return codes, the last error, and the handlers.
#include "DeviceDriver/TOLM/SDK/CatchWall.h"

#include "DeviceDriver/TOLM/SDK/Context.h"
#include "DeviceDriver/TOLM/SDK/ReturnCodes.h"
#include "DeviceDriver/TOLM/SDK/TOLMProxy.h"
#include "support/CommaLocale.h"
#include "support/library/Library.h"

#include <functional>
#include <map>
#include <vector>

namespace {

using namespace Orvandel::DeviceDriver::TOLM;
using namespace TestSupport;
using testing::ElementsAre;
using testing::FieldsAre;

struct Report {
    std::string function;
    int returnCode;
    std::string message;
};

// Registers itself as the error handler. It reads the texts after its reaction, which must not spoil them.
class Handler {
public:
    // The library's callback has no parameter for an object, so the newest Handler is found
    // through a static pointer. The destructor does not unregister it, so a Handler must live as
    // long as calls may fail.
    explicit Handler(std::function<void()> reaction = [] {}) : reaction(std::move(reaction))
    {
        current = this;
        VORA_RegisterErrorHandler(Receive);
    }

    std::vector<Report> reports;

private:
    static void Receive(const char* function, std::int32_t returnCode, const char* message)
    {
        // When the reaction throws, the line below is skipped and the failure leaves no report.
        current->reaction();
        current->reports.push_back({function, returnCode, message});
    }

    static inline Handler* current = nullptr;
    std::function<void()> reaction;
};

// Sends any exception through the same wall as an exported function. The result is the return code
// that an application would get.
int Throwing(const std::function<void()>& thrower)
{
    return SDK::RunExported("VORA_Test", {}, [&](SDK::TOLMProxy&) { thrower(); });
}

TEST(CatchWall, EveryErrorCodeHasItsReturnCode)
{
    // The key is the return code, and each pair is a range of error codes with both ends included:
    // 14000, 14001 and 14009 give 11.
    const std::map<int, std::vector<std::pair<int, int>>> ranges = {
        {0, {{55, 55}}},
        {3, {{22000, 22004}, {30000, 30000}}},
        {4, {{32000, 32000}}},
        {5, {{18000, 18000}}},
        {8, {{10000, 10000}, {20000, 20005}}},
        {9, {{100, 100}}},
        {10,
         {{12000, 12000}, {20100, 20106}, {20200, 20204}, {20300, 20302}, {21000, 21013}, {21200, 21201}}},
        {11, {{14000, 14001}, {14009, 14009}}},
        {12, {{16000, 16000}, {24000, 24001}, {25000, 25000}, {26000, 26000}, {27000, 27000}}},
        {13, {{11000, 11000}, {14100, 14100}, {17000, 17000}, {22005, 22006}}},
        {14, {{28000, 28001}}},
        {15, {{14027, 14029}}},
    };
    std::map<int, int> expected;
    for (const auto& [returnCode, list] : ranges) {
        for (const auto& [first, last] : list) {
            for (int code = first; code <= last; ++code)
                expected[code] = returnCode;
        }
    }

    // Codes that the table leaves out must give 16, and that includes the gaps: 14001 gives 11,
    // but 14002 gives 16. The range starts at -1 to cover a negative code and 0 too.
    for (int code = -1; code <= 41000; ++code)
        ASSERT_EQ(SDK::MapErrorCode(ErrorCode{code}), expected.contains(code) ? expected[code] : 16) << code;
}

TEST(CatchWall, EveryKindOfExceptionBecomesCodeAndText)
{
    // Each row gives what is thrown, the return code, and the error code and text that remain. The
    // percent sign in one text must come through unchanged, and a thrown int stands for everything
    // that is not derived from std::exception.
    const struct {
        std::function<void()> thrower;
        int returnCode;
        Failure error;
    } cases[] = {
        {[] { throw SDK::SDKError(ErrorCode::NoSubstrate, "white"); }, 4, {32000, "white"}},
        {[] { throw TOLMException(ErrorCode::ScanTransfer, "scan"); }, 11, {14009, "scan"}},
        {[] { throw LowLevel::CommunicationException(ErrorCode::Inner, "link"); }, 16, {0, "link"}},
        {[] { throw OSException("usb"); }, 10, {12000, "usb (0xFFFFFFFF)"}},
        {[] { throw Velmo::Utilities::VelmoException(0x100A000, "50%"); }, 10, {12000, "50% (0x100A000)"}},
        {[] { throw std::logic_error("logic"); }, 9, {100, "logic"}},
        {[] { throw 7; }, 9, {100, "Unknown Exception occurred"}},
    };
    const Library library;
    const CommaLocale locale;
    for (const auto& [thrower, returnCode, error] : cases) {
        // A new handler for each case starts with an empty list, so exactly one report must come
        // from each exception.
        const Handler handler;
        EXPECT_EQ(Throwing(thrower), returnCode) << error;
        EXPECT_THAT(LastError(), Is(error.code, error.text));
        EXPECT_THAT(handler.reports, ElementsAre(FieldsAre("VORA_Test", returnCode, error.text)));
    }
}

TEST(CatchWall, EveryFunctionReportsAMissingInstrumentUnderItsOwnName)
{
    const Library library;
    library->Unplug();
    // The functions need a real buffer here: a null pointer would be refused with 12000 before the
    // missing instrument is noticed.
    float values[VORA_SPECTRUM_SIZE];
    // Turns a returned text into its length, so that functions returning text fit into the same
    // table. The empty text of a failed call gives 0.
    const auto length = [](const char* text) { return static_cast<int>(std::string(text).size()); };
    const struct {
        const char* name;
        std::function<int()> call;
        int result = 11;
    } cases[] = {
        {"VORA_TriggerMeasurement", [] { return VORA_TriggerMeasurement(1); }},
        {"VORA_TriggerPreScan", VORA_TriggerPreScan},
        {"VORA_MoveHome", VORA_MoveHome},
        {"VORA_IsChartInserted", VORA_IsChartInserted},
        {"VORA_IsConnected", VORA_IsConnected, 2},
        {"VORA_SetOption", [] { return VORA_SetOption("ChartType", "0"); }},
        {"VORA_SetWorkingDirectory", [] { return VORA_SetWorkingDirectory("."); }},
        {"VORA_GetSpectrum", [&] { return VORA_GetSpectrum(values, 0, 0); }},
        {"VORA_GetSpectralDensity", [&] { return VORA_GetSpectralDensity(values, 0, 0); }},
        {"VORA_GetTriStimulus", [&] { return VORA_GetTriStimulus(values, 0, 0); }},
        {"VORA_GetDensity", [&] { return VORA_GetDensity(values, 0, 0); }},
        {"VORA_GetDensities", [&] { return VORA_GetDensities(values, nullptr, 0, 0); }},
        {"VORA_GetPosition", [&] { return VORA_GetPosition(values, 0, 0); }},
        {"VORA_GetNumberOfSamples", [] { return VORA_GetNumberOfSamples(0); }, 0},
        {"VORA_GetOption", [&] { return length(VORA_GetOption("FirmwareVersion")); }, 0},
        {"VORA_GetBarcodeText", [&] { return length(VORA_GetBarcodeText()); }, 0},
        {"VORA_GetSerialNumber", [&] { return length(VORA_GetSerialNumber()); }, 0},
    };
    for (const auto& [name, call, result] : cases) {
        const Handler handler;
        // What a function returns and what it reports can differ. VORA_IsConnected returns 2, and
        // the functions for texts and counts give 0, but the handler receives 11 each time.
        EXPECT_EQ(call(), result) << name;
        EXPECT_THAT(LastError(), Is(14000)) << name;
        EXPECT_THAT(handler.reports, ElementsAre(FieldsAre(name, 11, LastError().text)));
    }

    library->PlugIn();
    EXPECT_EQ(VORA_IsConnected(), 0) << "a failed start must be tried again";
}

TEST(CatchWall, MoveHomeReportsAnInstrumentThatStaysAway)
{
    const Library library;
    // This success leaves the library with a working connection, so the failure below concerns an
    // instrument lost later and not one missing from the start.
    EXPECT_TRUE(Succeeds(VORA_MoveHome()));
    library->Unplug();
    EXPECT_EQ(VORA_MoveHome(), 11);
}

TEST(LastError, CanBeReadRepeatedlyUntilAnotherCall)
{
    const Library library;
    // Code 55 with an empty text is the state in which no error is recorded.
    EXPECT_THAT(LastError(), Is(55, ""));

    EXPECT_EQ(VORA_SetOption("Misspelt", "1"), 9);
    // Neither registering a handler nor reading the error may clear it, which is why the loop
    // reads it twice.
    VORA_RegisterErrorHandler(nullptr);
    for (int time = 0; time < 2; ++time) {
        EXPECT_THAT(LastError(), Is(100, "bad cast"));
        EXPECT_EQ(GetOption("ExtendedErrorInformation"), "bad cast\nErrorCode = 100");
    }

    // An ordinary call that succeeds does clear the error, even one that only reads an option.
    GetOption("Version");
    EXPECT_THAT(LastError(), Is(55, ""));
}

TEST(Arguments, BadOnesAreRefusedBeforeTheInstrumentIsTouched)
{
    const std::string null = "parameter must not be null";
    const std::string empty = "parameter must not be empty";
    // VORA_GetOption returns a text and no code, so an empty text is translated to 10, the return
    // code that the other functions give for a bad argument.
    const auto getOption = [](const char* key) { return *VORA_GetOption(key) == '\0' ? 10 : 0; };
    const std::pair<std::function<int()>, std::string> cases[] = {
        {[] { return VORA_SetOption(nullptr, ""); }, null},
        {[] { return VORA_SetOption("", nullptr); }, empty},
        {[] { return VORA_SetOption("Reset", nullptr); }, null},
        {[] { return VORA_SetOption("ChartType", ""); }, empty},
        {[] { return VORA_SetOption("Reset", "all"); },
         "the connected device does not support a reset with argument \"all\"!"},
        {[&] { return getOption(nullptr); }, null},
        {[&] { return getOption(""); }, empty},
        {[] { return VORA_SetWorkingDirectory(nullptr); }, null},
        {[] { return VORA_GetSpectrum(nullptr, 0, 0); }, null},
        {[] { return VORA_GetSpectralDensity(nullptr, 0, 0); }, null},
        {[] { return VORA_GetTriStimulus(nullptr, 0, 0); }, null},
        {[] { return VORA_GetDensity(nullptr, 0, 0); }, null},
        {[] { return VORA_GetDensities(nullptr, nullptr, 0, 0); }, null},
        {[] { return VORA_GetPosition(nullptr, 0, 0); }, null},
    };
    const Library library;
    for (const auto& entry : cases) {
        // The difference of the addresses is the index of the case. It works because the loop
        // variable is a reference into the array; a copy would have an unrelated address.
        SCOPED_TRACE(&entry - cases);
        EXPECT_EQ(entry.first(), 10);
        EXPECT_THAT(LastError(), Is(12000, entry.second));
    }
    // Had any of the calls gone as far as opening the instrument, transfers would have been
    // counted.
    EXPECT_EQ(library->TransferCount(), 0u);
}

TEST(ErrorHandler, CallingTheLibraryChangesNothingForTheFailedCall)
{
    const Library library;
    std::string seen;
    // The reaction reads the error before it makes a successful call. Outside a handler that call
    // would set the error back to 55, but here the failed call's error must survive it.
    const Handler handler([&] {
        seen = GetOption("LastError");
        GetOption("Version");
    });

    EXPECT_EQ(VORA_SetOption("Misspelt", "1"), 9);
    EXPECT_EQ(seen, "bad cast");
    EXPECT_THAT(LastError(), Is(100, "bad cast"));

    // The refused call still returns a valid empty string, and its return code 10 shows only in
    // the report.
    EXPECT_STREQ(VORA_GetOption(""), "");
    EXPECT_THAT(LastError(), Is(12000));
    EXPECT_THAT(handler.reports, ElementsAre(FieldsAre("VORA_SetOption", 9, "bad cast"),
                                             FieldsAre("VORA_GetOption", 10, "parameter must not be empty")));
}

TEST(ErrorHandler, MayResetTheLibraryAndOpenTheInstrumentAgain)
{
    const Library library;
    // Gives the option a value that the reset has to undo: it is 6 afterwards, while the columns
    // set after the reset stay at 11.
    SetOption("NumberOfRows", "9");
    const Handler handler([&] {
        ResetLibrary();
        EXPECT_FALSE(library.GetBench().IsOpen());
        SetOption("NumberOfColumns", "11");
    });

    float spectrum[VORA_SPECTRUM_SIZE];
    // The call still returns its own code 8, although the library was reset underneath it. The
    // error recorded for it is gone with the reset, so LastError() gives 55 below, and the message
    // stays readable until the handler has copied it.
    EXPECT_EQ(VORA_GetSpectrum(spectrum, 0, 0), 8);
    EXPECT_THAT(handler.reports, ElementsAre(FieldsAre("VORA_GetSpectrum", 8, "Condition not found")));
    EXPECT_THAT(LastError(), Is(55));
    EXPECT_EQ(GetOption("NumberOfRows"), "6");
    EXPECT_EQ(GetOption("NumberOfColumns"), "11");
}

TEST(ErrorHandler, OnlyTheAgreedExceptionLeavesTheCall)
{
    struct Cancelled : VORA_SDK::Exception {};
    const Library library;

    // An exception of any type that is not agreed is dropped, and the caller gets the return code
    // as if the handler had returned normally.
    const Handler careless([] { throw std::runtime_error("dropped"); });
    EXPECT_EQ(VORA_SetOption("Misspelt", "1"), 9);
    EXPECT_THAT(LastError(), Is(100, "bad cast"));

    // Constructing this handler replaces the careless one. The exception must arrive as Cancelled
    // itself and not as its base, and the failed call's error must outlast both the nested call
    // and the throw.
    const Handler deliberate([] {
        GetOption("Version");
        throw Cancelled();
    });
    EXPECT_THROW(VORA_SetOption(nullptr, "1"), Cancelled);
    EXPECT_THAT(LastError(), Is(12000));
}

TEST(Handlers, AreReturnedAsRegisteredAndDroppedByAReset)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture a local
    // variable. It keeps its contents between runs of the test and is therefore cleared below.
    static std::vector<std::pair<std::uint32_t, std::string>> messages;
    const VORA_ErrorHandler onError = [](const char*, std::int32_t, const char*) { ADD_FAILURE(); };
    const VORA_DeviceMessageHandler onMessage = [](std::uint32_t code, const char* text) {
        messages.emplace_back(code, text);
        // The exception must not come out of OnEvent(), or it would end the test at the first
        // event.
        throw VORA_SDK::Exception();
    };
    const Library library;
    messages.clear();

    // The two functions differ: this one returns the handler registered before, so null at first
    // and onError the second time, while the one for messages returns the handler just passed in.
    EXPECT_EQ(VORA_RegisterErrorHandler(onError), nullptr);
    EXPECT_EQ(VORA_RegisterErrorHandler(onError), onError);
    EXPECT_EQ(VORA_RegisterDeviceMessageHandler(onMessage), onMessage);
    SDK::GetProxy().OnEvent(nullptr, 42);

    // The reset drops both handlers, so event 43 reaches nobody and the next registration finds no
    // earlier error handler. Event 42 came before it and arrived as code 0 with the text "42".
    ResetLibrary();
    SDK::GetProxy().OnEvent(nullptr, 43);
    EXPECT_EQ(VORA_RegisterErrorHandler(nullptr), nullptr);
    EXPECT_THAT(messages, ElementsAre(FieldsAre(0, "42")));
}

}  // namespace
