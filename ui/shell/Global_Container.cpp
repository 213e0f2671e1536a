/*
 * Builds the global settings panel. It creates one GlbCont per table row, owned here, and caches a
 * background image holding the frame, the title, the labels of the value boxes and switches, and
 * the close box. A press on the close box is passed to the registered listeners; the panel never
 * closes itself.
 */
#include "ui/shell/Global_Container.h"

#include "ui/shell/GlbCont.h"
#include "ui/shell/GlobalSettingTable.h"
#include "ui/shell/Global_Listener.h"
#include "ui/shell/GlobalsImages.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/WidgetImages.h"

Global_Container::Global_Container (MidiCntrState* state)
    : midiState (state)
{
    // All controls are created and added hidden first; binding and showing happen in a second
    // pass, after the close-box picture is loaded.
    for (int r = 0; r < GlobalSettingTable::numRows; ++r)
    {
        auto* control = controls.add (new GlbCont (midiState));
        addChildComponent (control);
    }

    closeBoxImage = GlobalsImages::get (GlobalsImages::closeBox);

    for (int r = 0; r < controls.size(); ++r)
    {
        controls.getUnchecked (r)->setupControl (r);
        controls.getUnchecked (r)->setVisible (true);
    }
}

Global_Container::~Global_Container()
{
    // Children are detached before the owned array deletes them.
    removeAllChildren();
    controls.clear();
}

void Global_Container::addGlobalListener (Global_Listener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Global_Container::removeGlobalListener (Global_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.removeFirstMatchingValue (listener);
}

int Global_Container::getNumListeners() const
{
    const juce::ScopedLock sl (listenerLock);
    return listeners.size();
}

GlbCont* Global_Container::getControl (int row) const noexcept
{
    // OwnedArray's operator[] returns nullptr for an index outside the array, so -1 or 19 gives
    // nullptr.
    return controls[row];
}

bool Global_Container::isInCloseBox (juce::Point<int> position) noexcept
{
    return position.x >= 9 && position.x <= 24 && position.y >= 9 && position.y <= 24;
}

//==============================================================================
void Global_Container::mouseDown (const juce::MouseEvent& e)
{
    // Presses anywhere else on the panel are ignored here.
    if (!isInCloseBox (e.getPosition()))
        return;

    // From the last added to the first; a listener may remove itself meanwhile.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->globalEditorEvent (Global_Listener::closeBoxClicked, 0);
}

void Global_Container::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void Global_Container::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // A zero-size panel keeps no background, so paint draws nothing.
    if (width <= 0 || height <= 0)
    {
        background = {};
        return;
    }

    // The background is rebuilt on each resize, not on each paint. The labels are drawn at each
    // control's place, which setupControl set in the constructor.
    background = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (background);

    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xdd000000));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (area.reduced (1.5f), 10.0f, 3.0f);

    // The title sits to the right of the close box.
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (TesselFonts::arial (16.0f, juce::Font::bold));
    g.drawText ("Global Settings:", titleX, 4, 200, 30, juce::Justification::centredLeft, true);

    // Knobs (offset 0) draw their own labels and are skipped; switches and value boxes have theirs
    // painted here, 150 or 120 pixels left of the control.
    for (int r = 0; r < controls.size(); ++r)
        if (const auto offset = GlobalSettingTable::labelOffset (r); offset > 0)
            controls.getUnchecked (r)->drawLabel (g, offset);

    // The 30x30 picture is drawn scaled to 15x15 at (10, 10), inside the clickable area that
    // isInCloseBox tests.
    WidgetImages::draw (g, closeBoxImage, 10, 10, 15, 15, 0, 0, 30, 30, juce::Colour (0xff000000));
}
