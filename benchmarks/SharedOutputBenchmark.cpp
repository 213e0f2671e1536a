// What one NRPN change costs the thread that sends it (the editor's, writing at once), from the hand-over to
// the last of its messages on the port: alone on its output, and with another sender (a second port handler)
// holding the same output open. Shortened: the same number again with another value (alone, it goes out as
// its value's low part; with another sender there, whole); whole: sent in full either way.

#include <benchmark/benchmark.h>

#include "midi/MIDI_PORTS_Control.h"
#include "midi/settings/SettingsFolder.h"
#include "support/InProcessMidi.h"

#include <memory>

namespace
{
void BM_OneChange (benchmark::State& state)
{
    const auto anotherSender = state.range (0) != 0;
    const auto how = state.range (1) != 0 ? MIDI_PORTS_Control::NrpnSend::inFull : MIDI_PORTS_Control::NrpnSend::shortened;

    (void) SettingsFolder::getFolder().createDirectory();
    tessel::test::InProcessMidi midi;
    tessel::test::InProcessMidi::Installed use { midi };
    midi.addOutput ("BENCH DIRAD IN");

    const auto open = [&midi]
    {
        auto ports = std::make_unique<MIDI_PORTS_Control> (midi);
        ports->updateDeviceList (false);
        ports->openDevice (false, ports->getAvailableNames (false).indexOf ("BENCH DIRAD IN"), nullptr);
        return ports;
    };

    auto ports = open();
    auto other = anotherSender ? open() : nullptr;
    int value = 0;

    for (auto _ : state)
    {
        value = (value + 1) & 127;
        ports->sendNrpnChange (0, 20, value, ports->now(), 1000.0, how);
    }

    state.counters["another_sender"] = anotherSender ? 1.0 : 0.0;
    other.reset();
    ports.reset();
}
} // namespace

BENCHMARK (BM_OneChange)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "another", "whole" })->Unit (benchmark::kMicrosecond);
