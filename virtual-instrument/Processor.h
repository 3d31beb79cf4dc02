// The instrument's processor with its motors, lamps and memories. It carries a command out at once, and dates
// each part of the reply for the moment at which the work would have got that far.
#pragma once

#include "virtual-instrument/Clock.h"
#include "virtual-instrument/Noise.h"
#include "virtual-instrument/Scene.h"
#include "virtual-instrument/Sensors.h"
#include "virtual-instrument/State.h"
#include "virtual-instrument/Wire.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VirtualInstrument {

class Processor {
public:
    using Listener = std::function<void(std::string entry)>;

    // The listener gets the entries of the transcript.
    Processor(const Model& model, Scene& scene, Listener listener);

    // Both return what the processor is going to send.
    Chunks Reset(Time now);
    Chunks Receive(std::string_view bytes, Time now);

    State GetState() const;
    void RestartFeed() { head.y = 0.0; }
    std::span<std::uint8_t> Memory(int number);
    Time TimeSpentScanning() const { return timeSpentScanning; }

private:
    // The numbers and letters that stand for the placeholders of a command's pattern.
    using Fields = std::array<int, 4>;
    struct Command;
    static const Command kCommands[];

    struct Steps {
        int x = 0;
        int y = 0;
    };

    // Processor.cpp: framing, information and settings
    void TakeFramed(std::string_view& bytes);
    void TakeUnframed(std::string_view& bytes);
    void Execute(const std::string& text);
    void Await(std::size_t count, std::function<void(const std::string&)> then);
    void Send(std::string bytes);
    void SendLine(const std::string& text) { Send(text + "\r\n"); }
    void Identify(const Fields&);
    void TellChipId(const Fields&);
    void TellTime(const Fields&);
    void SwitchLamp(const Fields& fields);
    void SetIntegrationTime(const Fields& fields);
    void SetDummySamples(const Fields& fields);
    void SetLineChannel(const Fields& fields);
    void SetLineFrames(const Fields& fields);

    // ProcessorMotion.cpp
    void TellPosition(const Fields&);
    void SearchHome(const Fields&);
    void DeclareY(const Fields& fields);
    void SetMotorCurrent(const Fields& fields);
    void Move(const Fields& fields);
    Point HeadAfter(Steps steps) const;
    void Step(Steps steps);

    // ProcessorScan.cpp
    void Scan(const Fields& fields);
    void MeasureLineSensor(const Fields& fields);
    std::string TakeSample(Sweep lineSensor, Sweep spectrometer, Time period);
    Light CurrentLight() const;

    // ProcessorFlash.cpp
    void ReadBlock(const Fields& fields);
    void WriteBlock(const Fields& fields);
    void Erase(const Fields& fields);
    void EnterBootMode(const Fields&);
    void Confirm(const std::string& acknowledge, std::function<void()> then);
    std::optional<std::span<std::uint8_t>> Block(const Fields& fields);

    const Model& model;
    Scene& scene;
    Listener listener;
    Noise noise;

    Registers registers;
    Point head;
    std::array<std::vector<std::uint8_t>, 3> memories;
    unsigned challengeCount = 0;

    Time time{};  // at which the work that has been accepted so far ends
    Time lampOnSince{};
    Time timeSpentScanning{};

    std::string input;
    std::size_t awaitedCount = 0;
    std::function<void(const std::string&)> whenAwaitedArrives;
    Chunks output;
};

}  // namespace VirtualInstrument
