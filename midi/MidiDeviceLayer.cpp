/*
 * Returns the MIDI device layer in use: an installed override if there is one, else a static JUCE
 * layer. ScopedOverride swaps its layer in atomically and restores the one it replaced.
 */
#include "midi/MidiDeviceLayer.h"
#include "midi/JuceMidiDeviceLayer.h"

#include <atomic>

namespace
{
std::atomic<MidiDeviceLayer*> overrideLayer { nullptr };
}

MidiDeviceLayer& MidiDeviceLayer::getCurrent()
{
    if (auto* layer = overrideLayer.load())
        return *layer;

    // Lives until the library is unloaded; it holds nothing but code.
    static JuceMidiDeviceLayer juceLayer;
    return juceLayer;
}

MidiDeviceLayer::ScopedOverride::ScopedOverride (MidiDeviceLayer& layer)
    : previous (overrideLayer.exchange (&layer))
{
}

MidiDeviceLayer::ScopedOverride::~ScopedOverride()
{
    // Overrides nest correctly only when destroyed in reverse order of installation, since each
    // restores exactly the layer it displaced.
    overrideLayer.store (previous);
}
