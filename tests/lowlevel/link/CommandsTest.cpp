// Every command against the virtual instrument: its bytes, its replies, its patience and its failures.
#include "Scanner.h"
#include "lowlevel/HexConverter.h"

#include <climits>
#include <cmath>
#include <numeric>

using namespace TestSupport;
using namespace testing;

namespace {

using Call = std::function<void(CScannerBase&)>;
using Texts = std::vector<std::string>;

// Wraps the pasted text in a lambda without captures, so a row can name only its scanner and data
// of static storage such as records and block. The text follows "scanner.", which lets a row chain
// a second call: SetBootMode(); scanner.EraseBlock(3) becomes two statements on the same scanner.
#define CALL(operation) [](CScannerBase& scanner) { scanner.operation; }

// Shared by the tests as a scan buffer. Its size shows in the sent text: a measurement into all
// eight records sends "T n 0008".
std::array<ScanRecord, 8> records;
// Holds the largest scan that is accepted; one sample more, 10001, is refused before anything is
// sent.
std::array<ScanRecord, 10000> manyRecords;
// Its 128 bytes appear as the length 0080 in the block commands.
std::array<std::uint8_t, 128> block;

TEST(Commands, EachSendsItsTextAndNamesItselfWhenItFails)
{
    // The commands are the whole transcript expected of a call, in order. Signed numbers go out in
    // two ways: positions as two's complement, so -1846 becomes f8ca, but the sensor offset as a
    // sign bit and a magnitude in the high byte above the gain, so gain 5 with offset -1 becomes
    // 8105. The default code 14027 is replaced for GetId and for Scan, which fail with codes of
    // their own.
    const struct {
        Call call;
        Texts commands;
        std::string failure;
        int code = 14027;
    } kCases[] = {
        {CALL(GetId()), {"I"}, "GetId failed \r\n", 14001},
        {CALL(GetChipId()), {"I C"}, "GetChipId failed \r\n"},
        {CALL(GetTimeInfo()), {"I T"}, "GetTime Info failed \r\n"},
        {CALL(GetXYPos()), {"I M"}, "GetXYPos failed \r\n"},
        {CALL(SetStatusLed(StatusLed::Red)), {"L r 00"}, "SetStatusLed failed \r\n"},
        {CALL(SetLedOn(LightSource::Normal, 200)), {"L 1 c8"}, "SetLedOn failed \r\n"},
        {CALL(SwitchLight(true)), {"L 1 40"}, "SetLedOn failed \r\n"},
        {CALL(SwitchLight(false)), {"L 0 00", "L 0 00"}, "SetLedOn failed \r\n"},
        {CALL(SwitchLightSource(LightSource::Uv)), {"L 0 00", "L 2 c8"}, "SetLedOn failed \r\n"},
        {CALL(SetLineSensorIntegTime()), {"S t 0006"}, "SetLine Sensor IntegTime failed \r\n"},
        {CALL(SetNbrDummySamples(8)), {"S d 0008"}, "SetNbrDummySamples failed \r\n"},
        {CALL(InitCmosLineSensor()), {"T I 0000"}, "Init CmosLineSensor failed \r\n"},
        {CALL(SetCmosLineGainAndOffs(5, -1)),
         {"T S 0000", "T l 8105", "T m 8105", "T r 8105"},
         "SetCmosLineGainAndOffs failed \r\n"},
        {CALL(SetCmosLineGainAndOffs(31, 127)),
         {"T S 0000", "T l 7f1f", "T m 7f1f", "T r 7f1f"},
         "SetCmosLineGainAndOffs failed \r\n"},
        {CALL(MeasureCmosSensor(records)), {"T n 0008", "T M 0006"}, "Measure CMOS sensor failed \r\n"},
        {CALL(MeasureCmosSensor({})), {"T n 0000", "T M 0006"}, "Measure CMOS sensor failed \r\n"},
        {CALL(SearchHome()), {"m H 0000 0000"}, "SearchHome failed \r\n"},
        {CALL(SetYPos(-1846)), {"m Y 0000 f8ca"}, "SetYPos failed \r\n"},
        {CALL(SetYPosLenient(31)), {"m Y 0000 001f"}, "Set Y Pos failed \r\nm Y 0000 001f\r\n"},
        {CALL(SetMotPwr(MotorPower::On)), {"m T 00ff 00b2"}, "SetMotPwr failed \r\n"},
        {CALL(SetMotPwr(MotorPower::Off)), {"m T 0000 0000", "m F 0000 0000"}, "SetMotPwr failed \r\n"},
        {CALL(SetMotPwr(MotorPower(2))), {"m T 0000 0000", "m F 0000 0000"}, "SetMotPwr failed \r\n"},
        {CALL(MoveAbsXy(256, -200)), {"I M", "M A 0100 ff38"}, "MoveAbsXy failed \r\nM A 0100 ff38\r\n"},
        {CALL(Scan(8, 23, -100, records)),
         {"S g 0008 0010 0017 ff9c"},
         "Scan failed \r\ntp: 0 unused: 5 used: 8 \r\n",
         14009},
        {CALL(Scan(0, 0, 0, records)),
         {"S g 0000 0010 0000 0000"},
         "Scan failed \r\ntp: 0 unused: 5 used: 0 \r\n",
         14009},
        {CALL(ReadBlockBinary(2, 0x100, block)), {"b 2 0100 0080"}, "ReadBlockBinary failed \r\n"},
        {CALL(ReadBlockBinary(2, 0, {})), {"b 2 0000 0000"}, "ReadBlockBinary failed \r\n"},
        {CALL(SetBootMode(); scanner.EraseBlock(3)), {"$", "E 3"}, "Erase block failed \r\n"},
        {CALL(SetBootMode()), {"$"}, "SetBootMode failed \r\n"},
        {CALL(SetBootMode(); scanner.WriteBlockBinary(3, 0x100, block)),
         {"$", "B 3 0100 0080"},
         "WriteBlockBinary failed \r\n"},
    };
    for (const auto& row : kCases) {
        // The last command is the one made to fail below, so a call of several commands must get
        // through the earlier ones first, as a move does with its position query "I M".
        const std::string& last = row.commands.back();
        SCOPED_TRACE(last);
        {
            // This scope closes the first connection before the failing one is opened. The
            // transcript is compared before GetChipId is called, because that call would add its
            // own "I C" to it.
            ConnectedScanner sound;
            EXPECT_NO_THROW(row.call(sound.scanner));
            EXPECT_EQ(sound.bench->Commands(), row.commands);
            EXPECT_NO_THROW(sound.scanner.GetChipId()) << "a reply was left unread";
        }
        ConnectedScanner failing;
        // The error line is quoted in the failure without its CR, so "E07 no\r\n" comes back as
        // "E07 no\n" behind the prefix of the command.
        failing.Answer(last, "E07 no\r\n");
        EXPECT_FAILS(row.call(failing.scanner), row.code, row.failure + "Exx error: \nE07 no\n");
    }
}

TEST(Commands, EachWaitsAsLongAsItsWorkMayTake)
{
    // A move gets more time the farther it goes: 3300 ms for x to 300, but 3050 ms for x to 100
    // with the same y. The row that first sets y to 1000 shows that the way counts and not the
    // target, since going on to 1200 is given less time than going to -300. The scan is allowed 19
    // ms for each of its 100 samples and 5 unused records, plus 1000 ms.
    const struct {
        Call call;
        std::string command;
        std::string beginning;  // all that comes of the reply
        int budgetMs;
    } kCases[] = {
        {CALL(GetId()), "I", "", 1000},
        {CALL(SearchHome()), "m H", "AMH\r\n", 10000},
        {CALL(MoveAbsXy(300, 100)), "M A", "AM\r\n", 3300},
        {CALL(MoveAbsXy(100, -300)), "M A", "AM\r\n", 3150},
        {CALL(MoveAbsXy(100, 100)), "M A", "AM\r\n", 3050},
        {CALL(SetYPos(1000); scanner.MoveAbsXy(0, 1200)), "M A", "AM\r\n", 3100},
        {CALL(Scan(100, 0, 0, manyRecords)), "S g", "AS\r\n\x1BTOLM-SCAN\r\n", 19 * 105 + 1000},
        {CALL(ReadBlockBinary(2, 0, block)), "b", "Ab\r\n", 1000},
        {CALL(EraseBlock(3)), "E", "", 2000},
        {CALL(EraseBlock(3)), "E", "AE3\r\n", 2000},
        {CALL(WriteBlockBinary(3, 0, block)), "B", "", 2000},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.command + ", " + std::to_string(row.budgetMs) + " ms");
        ConnectedScanner slow(Firmware::V00_03);  // it asks for no confirmation
        std::size_t start = 0;
        slow.Answer(row.command, row.beginning);
        // The count is taken when the command itself goes out, so transfers made earlier by the
        // same call, such as the position query of a move or a preceding SetYPos, do not enter the
        // sum.
        slow.bench->Inject(Fault::Action([&] { start = slow.bench->TransferCount(); }),
                           Moment::Command(row.command));
        EXPECT_THAT(FailureOf([&] { row.call(slow.scanner); }).text,
                    EndsWith("Timeout during read from device"));

        // All but the command, its data and the beginning are quiet polls.
        const auto transfers = static_cast<int>(slow.bench->TransferCount() - start);
        // Time is measured in transfers, with 16 ms to a quiet poll: a budget of 1000 ms gives 62
        // polls, and 62 to 64 transfers are accepted. The margin of two covers the transfers that
        // are not polls.
        EXPECT_THAT(transfers - row.budgetMs / 16, AllOf(Ge(0), Le(2)));
    }
}

TEST(Commands, BadArgumentIsRefusedBeforeItIsSent)
{
    const std::string kGain = "gain or offs for CMOS line sensor out of range";
    const std::string kMove = "MoveAbsXy failed \r\n\r\nint16 overflow";
    // Code 0 marks a refusal that comes out bare, without the prefix of the command; the others
    // carry the prefix and the usual code. Scan shows both: 10001 samples are refused bare, while
    // a position of 65536 fails inside the command with tp 0. One sample does not fit into four
    // records either, because the five unused records pass through the same buffer. NAN and the
    // infinite or huge floats must come out of RoundToInt as numbers that the int16 check still
    // refuses.
    const struct {
        Call call;
        int code;
        std::string text;
    } kCases[] = {
        {CALL(SetStatusLed(StatusLed(4))), 14027, "SetStatusLed failed \r\nwrong LED selection \r\n"},
        {CALL(SetLedOn(LightSource(7), 0)), 14027, "SetLedOn failed \r\nwrong LED selection \r\n"},
        {CALL(SetLedOn(LightSource(-1), 0)), 14027, "SetLedOn failed \r\nwrong LED selection \r\n"},
        {CALL(SetCmosLineGainAndOffs(32, 0)), 0, kGain},
        {CALL(SetCmosLineGainAndOffs(-1, 0)), 0, kGain},
        {CALL(SetCmosLineGainAndOffs(0, -128)), 0, kGain},
        {CALL(SetNbrDummySamples(-1)), 14027,
         "SetNbrDummySamples failed \r\nnegative number of sampling points"},
        {CALL(SetYPosLenient(65536)), 14027, "Set Y Pos failed \r\n\r\nint16 overflow"},
        {CALL(MoveAbsXy(INT_MIN, INT_MAX)), 14027, kMove},
        {CALL(MoveAbsXy(RoundToInt(NAN), 0)), 14027, kMove},
        {CALL(MoveAbsXy(0, RoundToInt(INFINITY))), 14027, kMove},
        {CALL(MoveAbsXy(0, RoundToInt(-3e9f))), 14027, kMove},
        {CALL(Scan(10001, 0, 0, records)), 0, "too much sampling points in measure cmd"},
        {CALL(Scan(-1, 0, 0, records)), 0, "negative number of sampling points"},
        {CALL(Scan(9, 0, 0, records)), 0, "no room for the sampling points in measure cmd"},
        {CALL(Scan(1, 0, 0, std::span(records).first(4))), 0,
         "no room for the sampling points in measure cmd"},
        {CALL(Scan(1, 65536, 0, records)), 14009,
         "Scan failed \r\ntp: 0 unused: 5 used: 1 \r\nint16 overflow"},
        {CALL(ReadBlockBinary(16, 0, block)), 14027, "ReadBlockBinary failed \r\nint8 overflow"},
    };
    // One scanner serves all rows, so a command sent by any of them remains in the transcript that
    // is examined at the end.
    ConnectedScanner idle;
    for (const auto& row : kCases)
        EXPECT_FAILS(row.call(idle.scanner), row.code, row.text);
    // Choosing this source sends nothing, so it must leave no trace in the transcript.
    idle.scanner.SwitchLightSource(LightSource::Third);
    // The position queries come from the MoveAbsXy rows, which ask where the motors are before the
    // target is turned into text. No move command may follow them.
    EXPECT_THAT(idle.bench->Commands(), Each("I M"));
}

TEST(Commands, DamagedReplyIsNeverTakenForAValue)
{
    // Values are taken from fixed columns with exactly four digits for a position. X=100 therefore
    // yields "100," and is refused, and so is "-100", which fills the four columns but is not
    // hexadecimal. In the block read three data bytes arrive instead of four: the Z of the closing
    // line is taken as the fourth, and what follows no longer matches the acknowledgement. An "Ack
    // error" quotes the first two characters of the reply.
    const std::string kPosition = "GetXYPos failed \r\nString to int16 failed";
    const struct {
        Call call;
        std::string reply;
        Matcher<std::string> text;
    } kCases[] = {
        {CALL(GetXYPos()), "TOLM Motor pos X=0100, Y=002\r\n", kPosition},
        {CALL(GetXYPos()), "TOLM Motor pos X=100, Y=0020 \r\n", kPosition},
        {CALL(GetXYPos()), "TOLM Motor pos X=-100, Y=0020\r\n", kPosition},
        {CALL(GetChipId()), "TOLM Chip 0123\r\n", StartsWith("GetChipId failed \r\n")},
        {CALL(GetChipId()), "TOLM Chip 0123456789abcde\r\n", "GetChipId failed \r\nString to int8 failed"},
        {CALL(GetChipId()), "TOLM Time 0123456789abcdef\r\n", "GetChipId failed \r\nAck error: TO\n"},
        {CALL(SetNbrDummySamples(1)), "ZS\r\n", "SetNbrDummySamples failed \r\nAck error: ZS\n"},
        {CALL(MoveAbsXy(0, 0)), "E1\r\n", "MoveAbsXy failed \r\n\r\nGetXYPos failed \r\nExx error: \nE1\n"},
        {CALL(ReadBlockBinary(2, 0, std::span(block).first(4))), "Ab\r\n123Zb\r\n.",
         "ReadBlockBinary failed \r\nwrong ack for ReadBlockBinary cmd\r\n"},
        {CALL(EraseBlock(3)), "AE2abcd\r\n", "Erase block failed \r\nAck error: AE\n"},
        {CALL(SetBootMode()), "A$abc\r\nZ$\r\n", HasSubstr("acknowledge too short")},
    };
    for (const auto& row : kCases) {
        ConnectedScanner garbled;
        // The reply goes to the first command of the call. For MoveAbsXy that is the position
        // query, hence the failure of GetXYPos inside the failure of the move.
        garbled.Answer("", row.reply);
        EXPECT_FAILS(row.call(garbled.scanner), 14027, row.text) << row.reply;
    }
}

TEST(Commands, ReplyLeftBehindByATimedOutReadIsNotTakenForTheNextOne)
{
    const struct {
        Call call;
        std::string failure;
    } kCases[] = {
        {CALL(GetXYPos()), "GetXYPos failed \r\n"},
        {CALL(SetMotPwr(MotorPower::On)), "SetMotPwr failed \r\n"},
        {CALL(Scan(8, 23, 0, records)), "Scan failed \r\ntp: 0 unused: 5 used: 8 \r\n"},
    };
    for (const auto& row : kCases) {
        ConnectedScanner c;
        // Only the read is made to fail; the command has already gone out, so its reply may still
        // arrive afterwards.
        c.bench->Inject(Fault::Timeout(), Moment::Transfer(2));  // the first read after the command
        EXPECT_THAT(FailureOf([&] { row.call(c.scanner); }).text,
                    AllOf(StartsWith(row.failure), HasSubstr("\"ReadSync\"")));
        // The next command has to get its own reply and not the remains of the failed one,
        // otherwise its prefix check would throw.
        EXPECT_NO_THROW(c.scanner.GetChipId()) << row.failure;
    }
}

// The completion comes after the next command has gone out, just before that command's own reply.
TEST(Commands, CompletionThatComesTooLateCostsOnlyItsOwnCommand)
{
    // The first command is acknowledged but not completed, so it times out. Its Z line then stands
    // in front of the next reply: the power command has to pass over "ZMH" and accept "ZMT", and
    // the position query must not read its columns from "ZM".
    const struct {
        Call call;
        std::string command;
        std::string acknowledge;
        Call next;
        std::string nextCommand;
        std::string replies;
    } kCases[] = {
        {CALL(MoveAbsXy(12, 0)), "M A", "AM\r\n", CALL(GetXYPos()), "I M",
         "ZM\r\nTOLM Motor pos X:000c, Y:0000\r\n"},
        {CALL(SearchHome()), "m H", "AMH\r\n", CALL(SetMotPwr(MotorPower::On)), "m T", "ZMH\r\nZMT\r\n"},
    };
    for (const auto& row : kCases) {
        ConnectedScanner c;
        c.Answer(row.command, row.acknowledge);
        EXPECT_FAILS(row.call(c.scanner), 14027, EndsWith("Timeout during read from device"));
        // Set only after the first call has failed, since a move sends "I M" itself and would
        // otherwise use up this reply.
        c.Answer(row.nextCommand, row.replies);
        EXPECT_NO_THROW(row.next(c.scanner)) << row.replies;
        // A further command shows that neither the late completion nor the second reply has left
        // bytes behind.
        EXPECT_NO_THROW(c.scanner.GetChipId()) << row.replies;
    }
}

TEST(Commands, ValuesAreReadFromTheirColumns)
{
    ConnectedScanner c;
    // The digits may be in either case and are signed: FFFF is -1 and 7fff is 32767. The character
    // before them is not compared, as other replies here have a colon in its place.
    c.Answer("I M", "TOLM Motor pos X=FFFF, Y=7fff\r\n");
    EXPECT_EQ(c.scanner.GetXYPos(), (MotorPosition{-1, 32767}));
    c.Answer("I C", "TOLM Chip Id: 0123456789abcdef\r\n");
    EXPECT_EQ(c.scanner.GetChipId(), (ChipId{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
    // The lenient variant takes any line as an answer, except an error line, which still makes it
    // fail.
    c.Answer("m Y", "whatever\r\n");
    EXPECT_NO_THROW(c.scanner.SetYPosLenient(0));
    c.Answer("S d", "ZSd 0005 taken\r\n");
    EXPECT_NO_THROW(c.scanner.SetNbrDummySamples(5)) << "only the prefix is compared";

    // The space after "Firmware" belongs to the required prefix and is kept in the result; only
    // the line end is removed. Without that space the same reply is refused.
    c.Answer("I", "TOLM Firmware \r\n");
    EXPECT_EQ(c.scanner.GetId(), "TOLM Firmware ");
    c.Answer("I", "TOLM Firmware\r\n");
    EXPECT_FAILS(c.scanner.GetId(), 14001, StartsWith("GetId failed \r\n"));
    // Must stay last, as nothing can be exchanged with the instrument after it.
    c.bench->Unplug();
    EXPECT_FAILS(c.scanner.GetSerialNumber(), 14001, StartsWith("GetSerialNumber failed \r\nError in UsbIo"));
}

TEST(Commands, FirmwareDecidesWhatIsSentAndChecked)
{
    // The oldest version gets no status lamp command at all, so its transcript holds the home
    // search alone. Only V03_01 gets 0019 as the first field of that search, and the two versions
    // before V01_02 have their sync words left unexamined.
    const struct {
        Firmware firmware;
        Texts commands;
        bool checksSync;
    } kCases[] = {
        {Firmware::V00_03, {"m H 0000 0000"}, false},
        {Firmware::V00_06, {"L g 00", "m H 0000 0000"}, false},
        {Firmware::V01_02, {"L g 00", "m H 0000 0000"}, true},
        {Firmware::V03_01, {"L g 00", "m H 0019 0000"}, true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(VersionText(row.firmware));
        ConnectedScanner c(row.firmware);
        c.scanner.SetStatusLed(StatusLed::Green);
        c.scanner.SearchHome();
        EXPECT_EQ(c.bench->Commands(), row.commands);

        c.bench->Inject(Fault::BadHeadSync());
        // Compares in both directions: a damaged record must fail the scan where sync words are
        // checked, and must pass unnoticed where they are not.
        EXPECT_EQ(FailureOf([&] { c.scanner.Scan(8, 0, 0, records); }).code == 14009, row.checksSync);

        // With or without the confirmation, a memory ends up erased but for the block.
        std::array<std::uint8_t, 128> data{};
        std::iota(data.begin(), data.end(), 0);  // with ESC, CR, LF and "E" among them
        // Where the scan has just failed, these calls also show that the connection can still be
        // used afterwards.
        c.scanner.SetBootMode();
        c.scanner.EraseBlock(2);
        c.scanner.WriteBlockBinary(2, 0x80, data);
        // The range covers 0x80 bytes on either side of the block, so a write at a wrong address
        // or of a wrong length shows up as well. The memory starts as zeros, so a read that fills
        // too little cannot pass for erased flash.
        std::vector<std::uint8_t> expected(0x180, 0xFF), memory(0x180);
        std::copy(data.begin(), data.end(), expected.begin() + 0x80);
        c.scanner.ReadBlockBinary(2, 0, memory);
        EXPECT_EQ(memory, expected);
    }
}

// Only the version columns count, and only exactly: no rule is guessed from the firmware's model.
TEST(Commands, IdentityReplyDecidesWhatIsSentAndChecked)
{
    // A version that matches no rule is treated as having the lamp, the plain home search and
    // checked sync words. "v00.0" is too short to match and "V00.03" differs in case, so both fall
    // back to this. Text behind the columns is ignored, as with "v00.06 beta". The home search
    // rule needs only "v03.", whereas "v3.01" has its digits in other columns.
    const struct {
        std::string line;
        bool hasStatusLamp;
        std::string homeSearch;
        bool checksSync;
    } kCases[] = {
        {"TOLM Firmware v00.03", false, "m H 0000 0000", false},
        {"TOLM Firmware v00.06", true, "m H 0000 0000", false},
        {"TOLM Firmware v00.06 beta", true, "m H 0000 0000", false},
        {"TOLM Firmware v00.0", true, "m H 0000 0000", true},
        {"TOLM Firmware V00.03", true, "m H 0000 0000", true},
        {"TOLM Firmware v03.0", true, "m H 0019 0000", true},
        {"TOLM Firmware v03.09x", true, "m H 0019 0000", true},
        {"TOLM Firmware v3.01", true, "m H 0000 0000", true},
        {"TOLM Firmware ", true, "m H 0000 0000", true},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.line);
        ConnectedScanner c(Firmware::V03_01);  // whose records carry sync words
        c.Answer("I", row.line + "\r\n");
        // Reading the identity again replaces the rules chosen when connecting, so the commands
        // below follow this line and not the firmware the bench was made with.
        EXPECT_EQ(c.scanner.GetId(), row.line);
        // Drops the "I" just sent, leaving only the lamp and search commands to compare.
        c.bench->ClearTranscript();

        c.scanner.SetStatusLed(StatusLed::Green);
        c.scanner.SearchHome();
        const Texts expected = row.hasStatusLamp ? Texts{"L g 00", row.homeSearch} : Texts{row.homeSearch};
        EXPECT_EQ(c.bench->Commands(), expected);
        c.bench->Inject(Fault::BadTailSync());
        EXPECT_EQ(FailureOf([&] { c.scanner.Scan(8, 0, 0, records); }).code == 14009, row.checksSync);
    }
}

// A USB block may end anywhere in a line, also just before a letter E that does not begin the line.
TEST(Commands, ReplySplitJustBeforeAnEIsNoError)
{
    // Errors are lines that begin with E, so the check must look at the start of a line and not at
    // the start of a block. For the sensor reply the offset is 5 bytes of "ATM\r\n", 12 of the
    // header line and 6 up to the E of END, 23 in all.
    const struct {
        Call call;
        std::string command;
        std::size_t at;  // the byte of the reply that begins a block of its own
    } kCases[] = {
        {CALL(EraseBlock(2)), "E 2", 1},                   // A | E2
        {CALL(EraseBlock(2)), "E 2", 6},                   // Z | E2
        {CALL(MeasureCmosSensor({})), "T M", 5 + 12 + 6},  // ESC TOLM- | END
        {CALL(GetId()), "I", 1},                           // T | OLM, which is no error either
    };
    for (const auto& row : kCases) {
        ConnectedScanner c(Firmware::V00_03);  // which answers the erase at once
        c.scanner.SetBootMode();
        // Counted after the boot command, so that its transfers are left out of the difference.
        const std::size_t transfers = c.bench->TransferCount();
        c.bench->Inject(Fault::SplitReply(row.at), Moment::Command(row.command));
        EXPECT_NO_THROW(row.call(c.scanner)) << row.command << " split at " << row.at;
        EXPECT_EQ(c.bench->FaultCount(), 1u);
        // A single command whose reply is whole needs one transfer out and one in; a third shows
        // that the reply really was divided.
        EXPECT_GT(c.bench->TransferCount() - transfers, 2u) << "the reply came in one block";
    }
}

TEST(Commands, EveryLampHasItsLetter)
{
    ConnectedScanner c;
    for (const StatusLed colour : {StatusLed::Blue, StatusLed::PaperDetection})
        c.scanner.SetStatusLed(colour);
    for (const LightSource source :
         {LightSource::Third, LightSource::Red, LightSource::Green, LightSource::Blue})
        c.scanner.SetLedOn(source, 1);
    // Case matters: the status lamp uses a small b, the blue light source a capital B. Each change
    // of light source here first puts the light out with "L 0 00".
    EXPECT_THAT(c.bench->Commands(), ElementsAre("L b 00", "L K 00", "L 0 00", "L 3 01", "L 0 00", "L R 01",
                                                 "L 0 00", "L G 01", "L 0 00", "L B 01"));
}

TEST(Commands, MotorsAndFlashGetTheirPauses)
{
    ConnectedScanner c;
    c.scanner.SetBootMode();
    const std::pair<Call, int> kCases[] = {{CALL(MoveAbsXy(0, 0)), 400},
                                           {CALL(SetMotPwr(MotorPower::On)), 100},
                                           {CALL(WriteBlockBinary(3, 0, block)), 100}};
    // The lower bound proves the pause is kept, the upper one that less than 100 ms is added to
    // it.
    for (const auto& row : kCases)
        EXPECT_THAT(ElapsedMs([&] { row.first(c.scanner); }) - row.second, AllOf(Ge(0), Lt(100)));
}

TEST(ScanSettings, AreSentInOrderAndGiveTheSamplePeriod)
{
    ConnectedScanner c;
    ScanSettings settings = kDefaultScanSettings;
    settings.lightSource = LightSource::Uv;
    settings.uvLedCurrent = 0x33;
    settings.lineSensorGain = 2;
    settings.lineSensorOffset = -127;
    c.scanner.ApplyScanSettings(settings);
    // Gain 2 with offset -127 gives ff02: sign bit and magnitude 7f in the high byte, the gain in
    // the low one. The light comes last, put out first and then lit with the UV current 0x33.
    EXPECT_THAT(c.bench->Commands(), ElementsAre("S t 0006", "T I 0000", "T S 0000", "T l ff02", "T m ff02",
                                                 "T r ff02", "S d 0005", "L 0 00", "L 2 33"));
    // The rate follows from the period: integration time 6 gives 9.952 ms, and 1000 / 9.952 is
    // about 100.48 samples per second.
    EXPECT_NEAR(c.scanner.GetScanSettings().sampleRate, 100.48, 0.005);

    // A source without a current of its own in the settings gets none.
    for (const LightSource source : {LightSource::Third, LightSource::Off}) {
        settings.lightSource = source;
        c.scanner.ApplyScanSettings(settings);
        c.bench->ClearTranscript();
        // The current stored by ApplyScanSettings is what SwitchLight(true) sends, so a source
        // without one is switched on with 00.
        c.scanner.SwitchLight(true);
        EXPECT_EQ(c.bench->Commands(), (Texts{"L " + std::to_string(static_cast<int>(source)) + " 00"}));
    }
    settings.lightSource = LightSource::Uv;

    EXPECT_EQ(c.scanner.CheckSamplePeriod(10), 16);
    for (const int periodMs : {7, 6298})
        EXPECT_NO_THROW(c.scanner.CheckSamplePeriod(periodMs));
    // Two limits with separate messages: outside 7 to 10000 a period is out of range, and from
    // 6299 up to 10000 it is in range but still too high.
    for (const int periodMs : {6299, 10000})
        EXPECT_FAILS(c.scanner.CheckSamplePeriod(periodMs), 0, "integration time too high \r\n");
    for (const int periodMs : {6, 10001})
        EXPECT_FAILS(c.scanner.CheckSamplePeriod(periodMs), 0, "integration time out of range \r\n");

    // The period cannot be extrapolated from its neighbours: from 6 to 8 each step adds 0.032 ms,
    // yet 9 gives 10.0 ms, less than 8 does.
    const std::pair<int, float> kPeriods[] = {{0, 9.92f}, {6, 9.952f}, {7, 9.984f}, {8, 10.016f}, {9, 10.0f}};
    for (const auto& [integrationTime, periodMs] : kPeriods) {
        settings.integrationTime = integrationTime;
        c.scanner.ApplyScanSettings(settings);
        EXPECT_FLOAT_EQ(c.scanner.GetScanSettings().samplePeriod, periodMs);
    }
}

// Record k of a scan of n samples as it is on the wire, with a mark of its own in each field.
std::string WireRecord(int k, int n)
{
    // A record has 388 bytes. The pixels, from byte 4 to 271, have their high byte first, while
    // the step counters from 272 on have their low byte first. The head counts the samples left, n
    // - k, and the tail is its complement: for k = 1 of 3 they are 2 and 0xFFFD. Both are set
    // through a single low byte, so n - k must not exceed 255.
    std::string bytes(388, '\0');
    const std::pair<int, int> kBytes[] = {
        {0, n - k},  {4, 0x12}, {5, k},   {270, 0xAB}, {271, 0xCD},           {272, 0x34},
        {273, 0x12}, {274, k},  {282, 7}, {383, 9},    {384, 0xFF - (n - k)}, {385, 0xFF}};
    for (const auto& [at, value] : kBytes)
        bytes[at] = static_cast<char>(value);
    return bytes;
}

const std::string kHeader = "AS\r\n\x1BTOLM-SCAN\r\n";
// Five unused records precede the data. Filled with E, the letter that begins an error line, they
// show that their content is not taken for one.
const std::string kDummies(5 * 388, 'E');
const std::string kData = WireRecord(0, 3) + WireRecord(1, 3) + WireRecord(2, 3);

TEST(Scan, DataRecordsReplaceTheDummiesWithTheirPixelsInHostOrder)
{
    ConnectedScanner c;
    // In the closing line only the middle is compared: the first byte and the last two may be
    // anything, but the letters in between must match exactly.
    c.Answer("S g", kHeader + kDummies + kData + "?TOLM-END??");
    c.scanner.Scan(3, 0, 0, records);
    for (int k = 0; k < 3; ++k) {
        // On the wire the pixel is 0x12 followed by k, so the scan has to swap its bytes; the
        // steps below arrive in host order and must not be swapped.
        EXPECT_EQ(records[k].rawPixels.front(), 0x1200 + k);
        EXPECT_EQ(records[k].rawPixels.back(), 0xABCD);
        EXPECT_EQ(records[k].xSteps, 0x1234);
        EXPECT_EQ(records[k].ySteps, k);
        EXPECT_EQ(records[k].lineSensorRaw.front(), 7);
        EXPECT_EQ(records[k].lineSensorRaw.back(), 9);
    }
}

TEST(Scan, FailureTellsHowFarTheTransferCame)
{
    const std::string kTimeout = "Timeout during read from device";
    // The step is the number of stages passed: 0 nothing received, 1 acknowledged, 2 header read,
    // 3 unused records read, 4 data read, 5 closing line accepted. Dropping one byte from a part
    // makes the scan wait in vain for the end of that part: 1939 of 1940 bytes keep it at step 2.
    // Sync words are judged only once the whole transfer is in, hence step 5.
    const struct {
        Fault fault;
        int step;
        std::string cause;
    } kCases[] = {
        {Fault::Silence(), 0, kTimeout},
        {Fault::Reply("AS\r\n\x1BTOLM-LINE\r\n"), 1, "Ack error: \x1BT\n"},
        {Fault::Reply(kHeader + kDummies.substr(1)), 2, kTimeout},
        {Fault::Reply(kHeader + kDummies + kData.substr(1)), 3, kTimeout},
        {Fault::LostBytes(1), 4, kTimeout},
        {Fault::Reply(kHeader + kDummies + kData + "\x1BTOLM-ENd\r\n"), 4, "wrong ack for scan cmd\r\n"},
        {Fault::BadHeadSync(1), 5, "wrong head sync \r\n"},
        {Fault::BadTailSync(2), 5, "wrong tail sync \r\n"},
    };
    for (const auto& row : kCases) {
        ConnectedScanner c;
        c.bench->Inject(row.fault, Moment::Command("S g"));
        EXPECT_FAILS(c.scanner.Scan(3, 0, 0, records), 14009,
                     "Scan failed \r\ntp: " + std::to_string(row.step) + " unused: 5 used: 3 \r\n" +
                         row.cause);
    }

    ConnectedScanner c;
    // Records are counted from 0 without the unused ones, so the same fault at index 1 fails in
    // the table above.
    c.bench->Inject(Fault::BadHeadSync(0));
    EXPECT_NO_THROW(c.scanner.Scan(3, 0, 0, records)) << "the first record is not examined";
}

TEST(Scan, LongestScanArrivesWithinItsBudget)
{
    ConnectedScanner c;
    // With the unused records this is 10005 times 388 bytes, close to 3.9 million.
    c.scanner.Scan(10000, 0, 0, manyRecords);
    // The first record announces all samples as still to come, which also shows that no unused
    // record was left in its place.
    EXPECT_EQ(manyRecords.front().headSync, 10000);
}

TEST(LineSensor, FramesFillTheDiodesAndNothingElse)
{
    ConnectedScanner c;
    // Each frame is 102 diode bytes and two more that must not reach the record; if they were
    // counted as diodes, the second frame would start with "##".
    c.Answer("T M", "ATM\r\n\x1BTOLM-LINE\r\n" + std::string(102, 'a') + "##" + std::string(102, 'b') +
                        "##\x1BTOLM-END\r\n");
    std::array<ScanRecord, 2> frames{};
    c.scanner.MeasureCmosSensor(frames);

    // 282 bytes before the diodes, 102 of them and 4 after make up the 388 of a record. The frames
    // start as zeros, so a byte written anywhere else breaks the comparison.
    const std::string before(282, '\0'), after(4, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames.data()), sizeof frames),
              before + std::string(102, 'a') + after + before + std::string(102, 'b') + after);
}

TEST(Fields, TakeSignedAndUnsignedValuesThatFit)
{
    using namespace HexConverter;
    // A field takes the signed and the unsigned range together, so -1 and 65535 both become ffff.
    // The formatters take 64 bits, which lets a value just outside the range arrive unchanged and
    // be refused. The four-bit one reports its overflow with the text of int8.
    const struct {
        std::string (*format)(std::int64_t);
        int lowest, highest;
        Texts fields;  // of the lowest, -1, 10 and the highest
        std::string failure;
    } kCases[] = {
        {Int16ToString, -32768, 65535, {"8000", "ffff", "000a", "ffff"}, "int16 overflow"},
        {Int8ToString, -128, 255, {"80", "ff", "0a", "ff"}, "int8 overflow"},
        {Int4ToString, -8, 15, {"8", "f", "a", "f"}, "int8 overflow"},
    };
    for (const auto& row : kCases) {
        EXPECT_EQ((Texts{row.format(row.lowest), row.format(-1), row.format(10), row.format(row.highest)}),
                  row.fields);
        EXPECT_FAILS(row.format(row.lowest - 1), 0, row.failure);
        EXPECT_FAILS(row.format(row.highest + 1), 0, row.failure);
    }
    // Reading back is not symmetrical: four digits give a signed value, two digits an unsigned
    // one.
    EXPECT_EQ(StringToInt16("x8000", 1), -32768);
    EXPECT_EQ(StringToInt8("xff", 1), 255);
    // From column 17 four digits need 21 characters; with 20 only three are left, and that is
    // refused instead of read as a shorter number.
    EXPECT_EQ(StringToInt16(std::string(21, '0'), 17), 0);
    EXPECT_FAILS(StringToInt16(std::string(20, '0'), 17), 0, "String to int16 failed");
    EXPECT_FAILS(StringToInt8("f", 0), 0, "String to int8 failed");
    // Adding the field width to this offset would wrap round to a small number, so a bounds check
    // written as such a sum would let it through.
    EXPECT_FAILS(StringToInt16("8000", SIZE_MAX), 0, "String to int16 failed");
}

TEST(Microsteps, HalvesRoundAwayFromZero)
{
    // Truncation would give 2 for 2.5, and rounding halves to even would too; the negative half
    // shows that the direction is away from zero and not upwards.
    const std::pair<float, int> kCases[] = {
        {2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.49f, 0}, {-1846.15f, -1846}};
    for (const auto& [value, rounded] : kCases)
        EXPECT_EQ(RoundToInt(value), rounded);
}

TEST(ChipIdCheck, AcceptsThePublishedExampleAndNoFlippedBit)
{
    const ChipId example{0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};  // the usual one for the 1-Wire CRC
    EXPECT_TRUE(CScannerBase::IsChipIdCrcValid(example));
    // Covers the seven bytes under the checksum and the checksum byte itself; a CRC detects every
    // single flipped bit.
    for (int bit = 0; bit < 64; ++bit) {
        ChipId damaged = example;
        // The remainder binds tighter than the shift: bit 13 flips 0x20 in byte 1.
        damaged[bit / 8] ^= 1 << bit % 8;
        EXPECT_FALSE(CScannerBase::IsChipIdCrcValid(damaged)) << bit;
    }
}

}  // namespace
