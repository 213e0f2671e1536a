#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Loads a VST3 bundle the way a DAW does and drives the instance: buses, parameters, programs, state,
    audio and MIDI blocks and the editor. Call everything on the message thread.
*/
class TestHost
{
public:
    TestHost() = default;

    /** Scans the bundle and creates an instance of its first plug-in; returns an error text or empty. */
    juce::String load (const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 512);

    juce::AudioPluginInstance* getInstance() const { return instance.get(); }
    const juce::PluginDescription& getDescription() const { return description; }

    /** Runs one block through the instance: audio in place, MIDI in and out. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    /** The full state the host would store with its project. */
    juce::MemoryBlock saveState();

    /** Gives the instance back a state saved before. */
    void restoreState (const juce::MemoryBlock& state);

    /** Opens the instance's editor in a real window on the desktop, as a host does: the plug-in's own
        editor when it has one, else the framework's generic parameter editor. Needs a display. The plug-in
        frames of every instance in the process share one run loop (Steinberg::Linux::IRunLoop), as in
        Ardour: the framework's hosting hands each frame the same one. */
    juce::Component* openEditorWindow();

    /** Closes the editor window, as a host does when the user closes it. */
    void closeEditorWindow();

    /** The X window in which the host embeds the plug-in's own window (the plug-in's parent), or 0 while no
        editor window is open. */
    unsigned long getEmbeddingWindow() const;

    /** The editor's window, or nullptr while none is open. */
    juce::DocumentWindow* getEditorWindow() const noexcept { return editorWindow.get(); }

    /** Releases the instance, as a host does when the track is removed. */
    void unload();

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::DocumentWindow> editorWindow;
    double rate = 48000.0;
    int block = 512;
};
