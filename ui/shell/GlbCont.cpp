/*
 * Implements one global-setting control whose look and behaviour come from the GlobalSettingTable
 * row given to setupControl: a knob that is dragged or wheeled, a switch toggled on press, or a
 * value box that opens a menu on release. The control keeps no value of its own: getValue reads it
 * from MidiCntrState through GlobalSettingChange. Every edit goes through change, which repaints
 * only when GlobalSettingChange::apply reports the value was taken. getValue and drawLabel treat a
 * negative row as no row.
 */
#include "ui/shell/GlbCont.h"

#include "midi/MidiCntrState.h"
#include "model/ChooserSeam.h"
#include "model/ParDes.h"
#include "ui/shell/GlobalSettingChange.h"
#include "ui/shell/GlobalsImages.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
// Knob frames are 47 px square and start 49 px apart, so frame n begins at x = n × 49 in the
// strip.
constexpr int knobFramePitch = 49;
constexpr int knobFrameSize = 47;
constexpr int switchFrameWidth = 35;
constexpr int switchFrameHeight = 22;
// The switch strip holds the off frame at x 0 and the on frame at x 36, each 35 by 22.
constexpr int switchOnFrameX = 36;
constexpr int valueBoxHeight = 18;
} // namespace

GlbCont::GlbCont (MidiCntrState* state)
    : midiState (state)
{
}

GlbCont::~GlbCont() = default;

void GlbCont::setupControl (int rowToUse)
{
    // An unknown row leaves everything unchanged, bounds included.
    if (!GlobalSettingTable::isRow (rowToUse))
        return;

    const auto& entry = GlobalSettingTable::row (rowToUse);
    row = rowToUse;
    maximum = entry.maximum;
    format = entry.format;
    kind = entry.kind;
    minimum = 0;
    boundsX = (float)entry.x;
    boundsY = (float)entry.y;
    boundsWidth = (float)entry.width;
    boundsHeight = (float)entry.height;
    widthInt = entry.width;
    heightInt = entry.height;

    // Only the images this kind draws are loaded; the others stay as they were.
    switch (kind)
    {
        case GlobalSettingTable::knobKind:
            knobFilmstrip = TesselImages::get (TesselImages::knobFilmstrip);
            knobBack = GlobalsImages::get (GlobalsImages::knobBack);
            break;
        case GlobalSettingTable::switchKind:
            switchStrip = GlobalsImages::get (GlobalsImages::switchStrip);
            break;
        case GlobalSettingTable::menuKind:
        default:
            valueBox = GlobalsImages::get (GlobalsImages::valueBox);
            break;
    }

    setBounds (entry.x, entry.y, entry.width, entry.height);
}

juce::String GlbCont::globalValueText (int formatToUse, int value)
{
    return GlobalSettingTable::valueText (formatToUse, value);
}

int GlbCont::getValue() const
{
    // Without a state or a row, the value reads as 0.
    return midiState != nullptr && row >= 0 ? GlobalSettingChange::currentValue (*midiState, row) : 0;
}

void GlbCont::change (int proposedValue)
{
    if (midiState != nullptr && GlobalSettingChange::apply (*midiState, row, proposedValue))
        repaint();
}

void GlbCont::commitValue()
{
    // 0 becomes 1 and any other value becomes 0. For example, a value of 2 toggles to 0.
    change (getValue() != 0 ? 0 : 1);
}

//==============================================================================
void GlbCont::mouseDown (const juce::MouseEvent& e)
{
    // Kept as the origin from which knob drags are measured.
    pressPosition = e.getPosition();

    switch (kind)
    {
        case GlobalSettingTable::menuKind:
            // The menu opens on release, not on press.
            menuArmed = true;
            break;
        case GlobalSettingTable::switchKind:
            commitValue();
            break;
        case GlobalSettingTable::knobKind:
            dragStartValue = getValue();
            dragging = true;
            break;
        default:
            break;
    }
}

void GlbCont::mouseDrag (const juce::MouseEvent& e)
{
    if (kind != GlobalSettingTable::knobKind || !dragging)
        return;

    // Offsets are measured from the press point, not from the previous event, and dragValue works
    // from the value held at the press each time.
    const auto dx = e.getPosition().x - pressPosition.x;
    const auto dy = e.getPosition().y - pressPosition.y;
    change (GlobalSettingTable::dragValue (dragStartValue, dx, dy, maximum));
}

void GlbCont::mouseUp (const juce::MouseEvent&)
{
    // Read before the flags are cleared below.
    const bool showMenu = kind == GlobalSettingTable::menuKind && menuArmed;
    dragging = false;
    menuArmed = false;

    if (showMenu)
        showValueMenu();
}

void GlbCont::showValueMenu()
{
    juce::PopupMenu menu;

    // Values 0 to maximum are offered, and those with empty text are skipped. Item ids are value +
    // 1 because a result of 0 means nothing was picked. For example, maximum 3 gives ids 1 to 4.
    for (int v = 0; v <= maximum; ++v)
    {
        const auto text = globalValueText (format, v);

        if (text.isNotEmpty())
            menu.addItem (v + 1, text, true, false);
    }

    // One look-and-feel for this menu, alive until the menu has closed.
    const auto lookAndFeel = ParDes::createMenuLookAndFeel();
    menu.setLookAndFeel (lookAndFeel.get());

    juce::Component::SafePointer<GlbCont> alive (this);
    const auto result = ChooserSeam::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
    // The menu drops its pointer to the look-and-feel before the unique_ptr destroys it at the end
    // of scope.
    menu.setLookAndFeel (nullptr);

    // The editor (or the whole plug-in editor) may have closed while the menu was open.
    if (alive == nullptr)
        return;

    // For example, result 4 gives value 3, capped at maximum.
    if (result > 0)
        change (juce::jmin (result - 1, maximum));
}

void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per wheel event, whatever the size of the delta, kept within 0 to maximum.
    if (wheel.deltaY > 0.0f)
        change (juce::jmin (getValue() + 1, maximum));
    else if (wheel.deltaY < 0.0f)
        change (juce::jmax (getValue() - 1, 0));
}

//==============================================================================
void GlbCont::paint (juce::Graphics& g)
{
    const auto value = getValue();
    const auto width = getWidth();
    const auto height = getHeight();

    switch (kind)
    {
        case GlobalSettingTable::menuKind:
        {
            // The whole box, clipped by the control's width, then its right end again at the control's
            // right edge so the box closes there.
            WidgetImages::draw (g, valueBox, 0, 0, 200, valueBoxHeight, 0, 0, 200, valueBoxHeight,
                                juce::Colour (0xff3a3c3e));
            // Source x 196 is the last 4 pixels of the 200-wide box image. For example, at width
            // 120 the full box is clipped at 120, and its end is drawn again at x 116.
            WidgetImages::draw (g, valueBox, width - 4, 0, 4, valueBoxHeight, 196, 0, 4, valueBoxHeight,
                                juce::Colour (0xff3a3c3e));

            g.setColour (juce::Colour (0xfff7d8d2));
            g.setFont (TesselFonts::arial (12.0f));
            g.drawText (globalValueText (format, value), 0, 0, width, valueBoxHeight, juce::Justification::centred,
                        false);
            break;
        }

        case GlobalSettingTable::switchKind:
        {
            // Values other than 0 and 1 draw nothing.
            if (value == 0 || value == 1)
            {
                const auto sourceX = value == 0 ? 0 : switchOnFrameX;
                WidgetImages::draw (g, switchStrip, 0, 0, switchFrameWidth, switchFrameHeight, sourceX, 0,
                                    switchFrameWidth, switchFrameHeight,
                                    juce::Colour (value == 0 ? 0xff5c5c5c : 0xffff8c1a));
            }

            break;
        }

        case GlobalSettingTable::knobKind:
        {
            const auto frame = GlobalSettingTable::knobFrame (maximum, value);
            // For example, a width of 80 puts the knob at x 24.
            const auto knobX = width / 2 - 16;
            lastKnobFrame = frame;

            WidgetImages::draw (g, knobBack, knobX, 0, knobFrameSize, knobFrameSize, 0, 0, knobFrameSize, knobFrameSize,
                                juce::Colour (0xff15181b));

            // Frame 60 (a value above the largest) lies past the strip's last frame: no knob is drawn.
            const auto sourceX = frame * knobFramePitch;

            // For example, frame 10 starts at source x 490 and is drawn only if the strip is at
            // least 537 px wide.
            if (knobFilmstrip.isNull() || sourceX + knobFrameSize <= knobFilmstrip.getWidth())
                WidgetImages::draw (g, knobFilmstrip, knobX, 0, knobFrameSize, knobFrameSize, sourceX, 0, knobFrameSize,
                                    knobFrameSize, juce::Colour (0xff2b2f33));

            g.setColour (juce::Colour (0xffffffff));
            g.setFont (TesselFonts::arial (11.0f));
            // The value is drawn at y 9 and the label at y 26, both across the full width.
            g.drawText (globalValueText (format, value), 0, 9, width, height, juce::Justification::centred, false);

            g.setFont (TesselFonts::arial (12.0f));
            g.drawText (GlobalSettingTable::row (row).label, 0, 26, width, height, juce::Justification::centred, false);
            break;
        }

        default:
            break;
    }
}

void GlbCont::drawLabel (juce::Graphics& g, int offset) const
{
    if (row < 0)
        return;

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (TesselFonts::arial (12.0f));
    // Uses getX and getY, so g must be the parent's graphics context. The offset moves the label
    // left of the control: a control at x 300 with offset 150 puts the text at x 150.
    g.drawText (GlobalSettingTable::row (row).label, getX() - offset, getY() + 1, 200, 18,
                juce::Justification::centredLeft, true);
}
