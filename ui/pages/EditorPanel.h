#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/pages/EditorControlValues.h"
#include "ui/toolkit/CachedLayer.h"
#include "ui/toolkit/QhsContListener.h"

#include <array>
#include <memory>

class Envel;
class LCD_Comp;
class QhsBut;
class QhsCont;
class TesselAudioProcessor;

/**
    The program editor page: the edit buffer as one panel of 109 parameter controls in eleven framed
    sections, three envelope graphs (filter, amplifier, envelope 3), the display with bank, program, name
    and category, and the "SEQUENCER" button. Designed for 1191 by 700 pixels and drawn at any UI scale.

    The controls send the user's edits straight to the processor (TesselAudioProcessor::setParameterFromEditor);
    the page handles the envelope graphs' drags, the pop-up clicks that ask for a section's enlarged view,
    the scale and the suspension of repaints. New values reach it only from its owner, through
    setControlValue, after the processor's state event has come back.

    What the owner (the main component) uses:
    - setUiScale, setControlValue (every slot 0 to 114), setRepaintEnabled;
    - the action code after each change message of the page: 100 + section (0 to 9), also 100 to 102 for a
      pop-up click on envelope graph 0 to 2;
    - the display (its own change messages, its text) and the sequencer button (id 98), to register on;
    - the controls, to read each one's shown value.

    Threads: message thread only.
*/
class EditorPanel : public juce::Component,
                    public QhsContListener,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    /** Builds the page for the processor (not owned): 115 controls filled from the editor control table, three
        envelope graphs, the sequencer button and the display; opaque, 1191 by 700, scale 1. The page is not
        visible until its owner makes it so. */
    explicit EditorPanel (TesselAudioProcessor* processor);

    /** Deletes the controls (the last slot first), then the other children (the last added first). */
    ~EditorPanel() override;

    /** Lays the controls, envelope graphs, button and display out for scale s (each design coordinate times s,
        truncated) and keeps s for painting and pop-up clicks. */
    void setUiScale (float s);

    /** Shows a model value on one of the page's controls without sending anything (limited to the control's
        range, with the value's text), and for the twelve envelope parameters also on the graph that mirrors
        it, even when the control already showed the value. A null control is ignored. */
    void setControlValue (QhsCont* control, int value);

    /** Lets the controls and envelope graphs repaint at once (true) or only note that a repaint is due
        (false); either way every noted repaint is done now and its note cleared. */
    void setRepaintEnabled (bool enabled);

    /** Applies what an envelope graph reports: after a handle drag, every stage whose value (truncated and
        limited to its control's range) differs from the control's shown value goes to the processor, attack
        first, the gesture left to the processor's timer; after a pop-up click, the graph's own section is
        reported. */
    void envelopeChanged (Envel* envelope);

    /** Fills the control array from the editor control table; run once by the constructor. */
    void setupControls();

    //==============================================================================
    /** The page's control for a parameter index 0 to 114, or nullptr for any other index. */
    QhsCont* getControl (int slot) const noexcept;

    /** The 115 controls, slot i for parameter index i. */
    const juce::OwnedArray<QhsCont>& getControls() const noexcept { return controls; }

    /** The "SEQUENCER" button (id 98). */
    QhsBut* getSequencerButton() const noexcept { return sequencerButton.get(); }

    /** The display of bank, program, name and category. */
    LCD_Comp* getDisplay() const noexcept { return display.get(); }

    /** Envelope graph 0 (filter), 1 (amplifier) or 2 (envelope 3); nullptr for any other id. */
    Envel* getEnvelope (int envelopeId) const noexcept;

    /** The scale of the last layout (1 until the first). */
    float getUiScale() const noexcept { return uiScale; }

    /** The processor the page edits (not owned). */
    TesselAudioProcessor* getProcessor() const noexcept { return processor; }

    //==============================================================================
    /** The code of the last report, set before each change message: 100 + section index (100 to 109). It
        keeps its value between reports. */
    int actionCode = 0;

    /** The number of sections the page draws. */
    int sectionCount = 0;

    /** The bounds of the envelope graph of an id 0 to 2 at scale s. */
    static juce::Rectangle<int> envelopeBoundsFor (int envelopeId, float s) noexcept;

    /** The parameters of the attack, decay, sustain and release of envelope graph 0 to 2. */
    static const std::array<int, 4>& envelopeParameters (int envelopeId) noexcept;

    /** The envelope graph (0 to 2) and stage (0 attack to 3 release) a parameter index drives, or -1 for
        both when it drives none. */
    static std::pair<int, int> envelopeStageOf (int parameter) noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void controlAction (int code, int parameterIndex, int groupId) override;

private:
    /** Draws what the page shows behind its controls: tiles, section frames and titles, pictures, strips. */
    void paintBackground (juce::Graphics& g);

    /** Sets the action code and sends the page's change message. */
    void report (int code);

    /** The three envelope graphs. */
    EditorControlValues::Graphs graphs() const noexcept;

    TesselAudioProcessor* processor = nullptr;
    juce::Image leftSideImage, rightSideImage, logoImage, nameplateImage, tileImage;

    juce::OwnedArray<QhsCont> controls;
    std::array<std::unique_ptr<Envel>, 3> envelopes;
    std::unique_ptr<QhsBut> sequencerButton;
    std::unique_ptr<LCD_Comp> display;

    float uiScale = 1.0f;
    CachedLayer background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
