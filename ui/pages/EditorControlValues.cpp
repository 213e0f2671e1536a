/*
 * Shared value, repaint and drag handling for a panel's control array and its three envelope
 * graphs. show pushes a model value to a control and, through EditorPanel::envelopeStageOf, to the
 * graph stage that parameter drives. setRepaintEnabled flips every repaint switch and flushes
 * pending repaints. sendEnvelopeDrag runs the other way, turning a graph's stage values into
 * processor changes.
 */
#include "ui/pages/EditorControlValues.h"

#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorPanel.h"
#include "ui/toolkit/Envel.h"
#include "ui/toolkit/QhsCont.h"

void EditorControlValues::show (QhsCont* control, int value, const Graphs& graphs)
{
    if (control == nullptr)
        return;

    control->setDisplayValue (value, ParDes::valueText (control->displayType, value));

    // The graph follows its parameters only from here, so it is set even when the control kept its value.
    const auto [envelopeId, stage] = EditorPanel::envelopeStageOf (control->parameterIndex);

    if (envelopeId < 0 || graphs[(size_t)envelopeId] == nullptr)
        return;

    auto& graph = *graphs[(size_t)envelopeId];
    const auto v = (float)value;

    // Example: parameter 37 maps to graph 1, stage 1, so decay takes the value. stage can only be
    // 0 to 3 here, so the default branch is release.
    switch (stage)
    {
        case 0:
            graph.attack = v;
            break;
        case 1:
            graph.decay = v;
            break;
        case 2:
            graph.sustain = v;
            break;
        default:
            graph.release = v;
            break;
    }

    graph.rebuildEnvelopePath();
    graph.repaintOrMarkPending();
}

void EditorControlValues::setRepaintEnabled (const juce::OwnedArray<QhsCont>& controls, const Graphs& graphs,
                                             bool enabled)
{
    for (auto* control : controls)
    {
        control->repaintEnabled = enabled;

        if (control->repaintPending)
        {
            control->repaintPending = false;
            control->repaint();
        }
    }

    for (auto* graph : graphs)
    {
        if (graph == nullptr)
            continue;

        graph->repaintEnabled = enabled;

        if (graph->repaintPending)
        {
            graph->repaintPending = false;
            graph->repaint();
        }
    }
}

bool EditorControlValues::sendEnvelopeDrag (TesselAudioProcessor* processor, const juce::OwnedArray<QhsCont>& controls,
                                            const Envel& graph, juce::Component& owner)
{
    if (!juce::isPositiveAndBelow (graph.envelopeId, 3))
        return true;

    const float stages[4] = {graph.attack, graph.decay, graph.sustain, graph.release};
    const auto& parameters = EditorPanel::envelopeParameters (graph.envelopeId);
    juce::Component::SafePointer<juce::Component> alive (&owner);

    for (int stage = 0; stage < 4; ++stage)
    {
        auto* control = controls[parameters[(size_t)stage]];

        if (control == nullptr)
            continue;

        // The stage's float is truncated toward zero before limiting. An attack of 63.8 sends 63,
        // and a decay of 140 on a control ranged 0 to 127 sends 127.
        const auto value = juce::jlimit (control->minimum, control->maximum, (int)stages[stage]);

        // Only the stages that moved go out; the control and the graph follow when the state event comes back.
        if (value != control->value && processor != nullptr)
            processor->setParameterFromEditor (control->parameterIndex, value, false, true);

        // Sending can run code that deletes the owner, and the controls may belong to it. Once the
        // SafePointer is null the loop stops before touching another control.
        if (alive == nullptr)
            return false;
    }

    return true;
}
