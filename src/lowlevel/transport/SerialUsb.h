// The serial line to the instrument's processor, through the USB-to-serial converter in front of it.
#pragma once

#include "lowlevel/transport/Usb.h"

#include <chrono>
#include <deque>
#include <string_view>

namespace Orvandel::DeviceDriver::TOLM::LowLevel {

// Copies as much of the text as fits before a terminating zero. Answers the length of the whole text.
std::size_t CopyBounded(std::span<char> destination, std::string_view text);

// Its own failures are CommunicationException; those of the transport pass through.
//
// A budget is not clock time: a quiet converter answers a poll after 16 ms, and every poll counts as that
// much.
class SerialUsb {
public:
    explicit SerialUsb(std::shared_ptr<Usb> transport = Usb::Create());
    ~SerialUsb();
    SerialUsb(const SerialUsb&) = delete;
    SerialUsb& operator=(const SerialUsb&) = delete;

    void OpenBySerial(const std::string& serial);
    bool OpenByIndex(std::uint16_t index);  // false in place of any failure
    void Close();
    bool IsConnected() const { return connected; }
    void CheckConnected() const;

    void SetupLine();
    void ResetDevice();  // restarts the instrument's processor, unless another connection is using it

    // Framed by ESC and CR LF. After a read that failed, only once the converter has fallen quiet: the reply
    // that the read waited for may still be on its way, and this command would take it for its own.
    void Write(std::string_view command);
    void WriteBinary(std::span<const std::uint8_t> data);
    std::size_t WriteRaw(std::span<const std::uint8_t> data);  // without the connection check

    // A line without its CR LF. An error line fails, and so does one without the prefix, after a Flush.
    // Whatever has arrived beyond the line or the block waits for the next read. A completion or information
    // line that an earlier read gave up on is dropped when it comes before this read's own, if its prefix
    // tells it apart from the one expected here.
    std::string ReadLine(std::string_view expectedPrefix, std::chrono::milliseconds budget);
    void ReadBinary(std::span<std::uint8_t> destination, std::chrono::milliseconds budget);
    void Flush();
    void DiscardUntilQuiet();  // outlasts a whole scan, which a Flush does not

    void GetDevicePath(std::span<char> destination) const;
    std::string ReadSerialNumberDescriptor();

private:
    void Request(std::uint8_t request, std::uint16_t value, std::uint16_t index = 0);
    std::chrono::milliseconds ReadRaw(std::chrono::milliseconds budget);
    std::chrono::milliseconds Poll(std::chrono::milliseconds budget);
    void DiscardBlock();
    void DiscardLine();
    bool TakeLine(std::string& line);
    std::string ReadWholeLine(std::string_view expectedPrefix, std::chrono::milliseconds& budget);
    bool IsLateReply(const std::string& line, std::string_view expectedPrefix);

    std::shared_ptr<Usb> usb;
    bool connected = false;
    std::vector<std::uint8_t> buffer;
    std::span<const std::uint8_t> unread;  // the data in the buffer that nobody has taken yet
    bool readUnfinished = false;           // from the start of a read until it has taken all it waited for
    std::deque<std::string> lateReplies;   // the prefixes of replies that reads gave up on, oldest first
};

}  // namespace Orvandel::DeviceDriver::TOLM::LowLevel
