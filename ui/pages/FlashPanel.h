#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/pages/EditorControlValues.h"
#include "ui/pages/EditorSection.h"
#include "ui/toolkit/QhsContListener.h"

#include <array>
#include <memory>

class EditorPanel;
class Envel;
class QhsCont;
class TesselAudioProcessor;

/**
    The enlarged section view: one section of the program editor page, one and a half times as large, in a
    framed box over a shade that darkens the editor. It holds its own complete set of the page's 115
    controls, built from the same table, and three envelope graphs; only the controls (and, for the three
    envelope sections, the graph) of the open section are visible, and every edit on them goes straight
    to the processor as on the page.

    The view covers the main component's rectangle (0, 0, 1191, 700) from construction on; only the box's
    left edge follows the width of its parent (the main component), once at each opening. A press outside
    the box, whatever the button, sends a change message that asks the owner to close the view; the view
    sets no action code. A press inside the box, its edges included, does nothing.

    The owner opens it with openSection when the editor page reports a section, closes it with close on its
    change message, and passes it every model value of a shown control, open or closed (isShown,
    setControlValue), so that the view is current whenever it opens.

    Threads: message thread only.
*/
class FlashPanel : public juce::Component,
                   public QhsContListener,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    /** Builds the view, hidden, for the processor and the editor page whose sections it enlarges (neither
        owned): 115 controls filled from the editor control table and placed relative to their section at
        scale 1.5, three envelope graphs, the section table; repaints suspended. */
    FlashPanel (TesselAudioProcessor* processor, EditorPanel* editorPage);

    /** Deletes the controls (the last slot first), then the graphs. */
    ~FlashPanel() override;

    /** Opens the view on section 0-10 of the page: the page's repaints are suspended and the view's allowed,
        the box is centred on the parent's width at y 100, the section's controls and graph are placed in
        it and given the values the page's controls show, and the view comes to the front, visible. Any
        other section number is ignored. */
    void openSection (int section);

    /** Hides the view, suspends its repaints and lets the editor page repaint again (which draws every page
        control that changed meanwhile). */
    void close();

    /** Shows a model value on one of the view's controls and on the graph that mirrors it, as the editor
        page does. */
    void setControlValue (QhsCont* control, int value);

    /** Lets the view's controls and graphs repaint at once, or makes them only note that a repaint is due;
        either way every noted repaint is done now. */
    void setRepaintEnabled (bool enabled);

    /** Sends the stages of a dragged envelope handle that moved (action code 1); anything else does nothing. */
    void envelopeChanged (Envel* envelope);

    /** True when the slot (parameter index) is one of the open section's controls. */
    bool isShown (int slot) const noexcept { return shownControls.contains (slot); }

    /** The view's control for a parameter index 0 to 114, or nullptr. */
    QhsCont* getControl (int slot) const noexcept;

    /** Envelope graph 0, 1 or 2, or nullptr. */
    Envel* getEnvelope (int envelopeId) const noexcept;

    /** The open section's box in the view's pixels (unrounded). */
    juce::Rectangle<float> getBox() const noexcept;

    /** The view's rectangle in its parent, fixed: the main component at scale 1. */
    static constexpr int viewWidth = 1191, viewHeight = 700;

    /** How much larger than on the page the section is drawn. */
    static constexpr float enlargement = 1.5f;

    /** The top of the box in the view. */
    static constexpr int boxTopEdge = 100;

    //==============================================================================
    /** The scale of the controls and graphs: 1.5. */
    float scale = enlargement;

    /** The slots of the open section's controls, in slot order. */
    juce::Array<int> shownControls;

    /** The open (or last opened) section. */
    int shownSection = 0;

    /** The top-left corner of the box. */
    int boxLeft = 10, boxTop = 10;

    /** The page's sections with every width and height 5 pixels larger, and their titles (section 6
        "SEQUENCER"). */
    std::array<int, EditorSection::count> sectionX{}, sectionY{}, sectionWidth{}, sectionHeight{};
    juce::StringArray sectionTitles;
    int sectionCount = 0;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Pop-up clicks on the view's controls: nothing (the view is not on their listener lists). */
    void controlAction (int code, int parameterIndex, int groupId) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    EditorControlValues::Graphs graphs() const noexcept;

    TesselAudioProcessor* processor = nullptr;
    juce::Component::SafePointer<EditorPanel> editorPage;

    juce::OwnedArray<QhsCont> controls;
    std::array<std::unique_ptr<Envel>, 3> envelopes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlashPanel)
};
