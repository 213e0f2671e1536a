#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Envel;
class QhsCont;
class TesselAudioProcessor;

/**
    What the program editor page and the enlarged section view do alike with their own 115 controls and
    three envelope graphs: show a model value (on the control and on the graph that mirrors its
    parameter), suspend and resume repaints, and turn a handle drag on a graph into parameter changes.

    Threads: message thread only.
*/
struct EditorControlValues
{
    /** A panel's envelope graphs 0 (filter), 1 (amplifier) and 2 (envelope 3); entries may be null. */
    using Graphs = std::array<Envel*, 3>;

    /** Shows a model value on a control without sending anything (limited to its range, with the value's
        text); for the twelve envelope parameters the value (as it came, not limited) also becomes that
        stage of the graph, whose path is rebuilt and repainted (or marked), even when the control already
        showed the value. A null control is ignored. */
    static void show (QhsCont* control, int value, const Graphs& graphs);

    /** Sets every control's and graph's repaint switch; every noted repaint is done now and its note
        cleared, whatever the switch. */
    static void setRepaintEnabled (const juce::OwnedArray<QhsCont>& controls, const Graphs& graphs, bool enabled);

    /** After a handle drag on a graph: every stage, attack first, whose value (truncated and limited to the
        range of its control in the given array) differs from the control's shown value goes to the
        processor, sent to the synthesizer, the gesture left to the processor's timer. Returns false when
        the owner was deleted meanwhile. */
    static bool sendEnvelopeDrag (TesselAudioProcessor* processor, const juce::OwnedArray<QhsCont>& controls,
                                  const Envel& graph, juce::Component& owner);

private:
    EditorControlValues() = delete;
};
