/*
 * Builds and runs the program editor page. The constructor creates 115 hidden controls, fills them
 * from EditorControlTable, adds three envelope graphs, the sequencer button and the display, and
 * registers the page as a listener on controls and graphs. Requests for a section's enlarged view
 * come from pop-up clicks on the page, from controls (code 100) and from graphs. All of them leave
 * through report, which sets actionCode before the change message. Values enter through
 * setControlValue and leave through the controls themselves or through sendEnvelopeDrag. paint
 * keeps the static background in a cached layer keyed by scale and section count.
 */
#include "ui/pages/EditorPanel.h"

#include "model/ParDes.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/EditorActionCode.h"
#include "ui/pages/EditorControlTable.h"
#include "ui/pages/EditorControlValues.h"
#include "ui/pages/EditorSection.h"
#include "ui/toolkit/Envel.h"
#include "ui/toolkit/LCD_Comp.h"
#include "ui/toolkit/PopupClick.h"
#include "ui/toolkit/QhsBut.h"
#include "ui/toolkit/QhsCont.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/TesselImages.h"
#include "ui/toolkit/WidgetImages.h"

namespace
{
/** A design coordinate at scale s: the single-precision product truncated toward zero. */
int scaled (float v, float s) noexcept
{
    // For example, 932 at scale 1.5 gives 1398, and 135 at scale 0.3 gives 40.5, stored as 40.
    // Because this truncates rather than rounds, neighbouring items can shift by a pixel against
    // each other.
    return (int)(v * s);
}

const juce::Colour pageColour{0xff525252};
const juce::Colour sectionColour{0xff303030};
const juce::Colour sectionFrameColour{0xff151515};
const juce::Colour modelLineColour{0xffaaaaaa};

/** The design rectangles of the three envelope graphs at scale 1. */
constexpr int envelopeX = 362, envelopeWidth = 226, envelopeHeight = 82;
// The three graphs share one x, width and height and differ only in y, 163 design pixels apart.
constexpr int envelopeY[3] = {170, 333, 496};
} // namespace

EditorPanel::EditorPanel (TesselAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);
    logoImage = TesselImages::get (TesselImages::editorLogo);
    nameplateImage = TesselImages::get (TesselImages::editorNameplate);
    leftSideImage = TesselImages::get (TesselImages::editorSideLeft);
    rightSideImage = TesselImages::get (TesselImages::editorSideRight);
    tileImage = TesselImages::get (TesselImages::editorTile);
    uiScale = 1.0f;

    // Each control is added hidden; only the visibility pass of setupControls decides which slots
    // are shown.
    for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
    {
        auto* control = controls.add (new QhsCont (processor));
        addChildComponent (control);
    }

    // Must follow the loop, because the table is applied only to an array of exactly 115 controls.
    setupControls();

    for (int id = 0; id < 3; ++id)
    {
        envelopes[(size_t)id] = std::make_unique<Envel>();
        auto& graph = *envelopes[(size_t)id];
        graph.envelopeId = id;
        graph.setBounds (envelopeX, envelopeY[id], envelopeWidth, envelopeHeight);
        addAndMakeVisible (graph);
    }

    sequencerButton = std::make_unique<QhsBut> ("SEQUENCER", 98, 5);
    sequencerButton->setVisible (true);
    addAndMakeVisible (*sequencerButton);
    sequencerButton->setupButton (910, 20, 96, 24, true);

    display = std::make_unique<LCD_Comp> (processor != nullptr ? &processor->midiState : nullptr);
    addAndMakeVisible (*display);
    display->setTopLeftPosition (696, 90);

    for (auto* control : controls)
        control->addListener (this);

    for (auto& graph : envelopes)
        graph->addChangeListener (this);

    // Drives both the paint loops (clamped to the section table) and the background cache key.
    sectionCount = EditorSection::count;

    for (auto* control : controls)
        control->setBackgroundFill (true, sectionColour);

    setSize (1191, 700);
}

EditorPanel::~EditorPanel()
{
    // The controls first, the last slot first; then the other children, the last added first.
    controls.clear (true);
    display.reset();
    sequencerButton.reset();

    for (int id = 2; id >= 0; --id)
        envelopes[(size_t)id].reset();
}

void EditorPanel::setupControls()
{
    EditorControlTable::setupControls (controls);
}

//==============================================================================
QhsCont* EditorPanel::getControl (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, controls.size()) ? controls.getUnchecked (slot) : nullptr;
}

Envel* EditorPanel::getEnvelope (int envelopeId) const noexcept
{
    return juce::isPositiveAndBelow (envelopeId, 3) ? envelopes[(size_t)envelopeId].get() : nullptr;
}

juce::Rectangle<int> EditorPanel::envelopeBoundsFor (int envelopeId, float s) noexcept
{
    // Out-of-range ids are clamped, so id 5 yields graph 2's bounds. At scale 0.5 graph 1 becomes
    // 181, 166 (333 times 0.5, truncated), 113 by 41.
    const auto y = envelopeY[juce::jlimit (0, 2, envelopeId)];
    return {scaled ((float)envelopeX, s), scaled ((float)y, s), scaled ((float)envelopeWidth, s),
            scaled ((float)envelopeHeight, s)};
}

const std::array<int, 4>& EditorPanel::envelopeParameters (int envelopeId) noexcept
{
    // Stages are listed in attack, decay, sustain, release order for the filter envelope, the
    // amplifier envelope and envelope 3. An id outside 0 to 2 is clamped to the nearest entry.
    static const std::array<int, 4> stages[3] = {{28, 29, 30, 31}, {36, 37, 38, 39}, {66, 67, 68, 69}};
    return stages[juce::jlimit (0, 2, envelopeId)];
}

std::pair<int, int> EditorPanel::envelopeStageOf (int parameter) noexcept
{
    // A linear search over the twelve entries. For example, 66 gives {2, 0}, the attack of
    // envelope 3, and 40 gives {-1, -1}.
    for (int id = 0; id < 3; ++id)
    {
        const auto& parameters = envelopeParameters (id);

        for (int stage = 0; stage < 4; ++stage)
            if (parameters[(size_t)stage] == parameter)
                return {id, stage};
    }

    return {-1, -1};
}

//==============================================================================
void EditorPanel::setUiScale (float s)
{
    uiScale = s;

    // Only controls that have a row are scaled; spare slots keep their size.
    for (const auto& row : EditorControlTable::rows())
        controls.getUnchecked (row.parameter)->applyScale (s);

    for (int id = 0; id < 3; ++id)
    {
        auto& graph = *envelopes[(size_t)id];
        graph.zoom = s;
        graph.setBounds (envelopeBoundsFor (id, s));
    }

    sequencerButton->fontHeight = 12.0f * s;
    sequencerButton->setBounds (scaled (932.0f, s), scaled (20.0f, s), scaled (96.0f, s), scaled (24.0f, s));

    display->setBounds (scaled (696.0f, s), scaled (90.0f, s), scaled (180.0f, s), scaled (43.0f, s));
    display->uiScale = s;
    display->repaint();
}

void EditorPanel::setControlValue (QhsCont* control, int value)
{
    EditorControlValues::show (control, value, graphs());
}

void EditorPanel::setRepaintEnabled (bool enabled)
{
    EditorControlValues::setRepaintEnabled (controls, graphs(), enabled);
}

EditorControlValues::Graphs EditorPanel::graphs() const noexcept
{
    return {envelopes[0].get(), envelopes[1].get(), envelopes[2].get()};
}

//==============================================================================
void EditorPanel::report (int code)
{
    // actionCode is set before the message because listeners read it when the message arrives.
    // JUCE delivers change messages asynchronously and may merge several into one, so a listener
    // sees only the latest code.
    actionCode = code;
    sendChangeMessage();
}

void EditorPanel::mouseDown (const juce::MouseEvent& e)
{
    if (!PopupClick::is (e))
        return;

    // A negative section means the click hit no section. The display area is never reported.
    const auto section = EditorSection::sectionAt (e.x, e.y, uiScale);

    if (section < 0 || section == EditorSection::displayArea)
        return;

    report (EditorActionCode::forSection (section));
}

void EditorPanel::controlAction (int code, int, int groupId)
{
    if (code == 100 && groupId >= 0 && groupId < EditorSection::count && groupId != EditorSection::displayArea)
        report (EditorActionCode::forSection (groupId));
}

void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the three graphs are matched; a change message from any other broadcaster is ignored.
    for (auto& graph : envelopes)
    {
        if (source == graph.get())
        {
            envelopeChanged (graph.get());
            return;
        }
    }
}

void EditorPanel::envelopeChanged (Envel* envelope)
{
    if (envelope == nullptr || !juce::isPositiveAndBelow (envelope->envelopeId, 3))
        return;

    const auto id = envelope->envelopeId;

    // A graph's pop-up click reports its own id as the section, so graphs 0 to 2 give codes 100 to
    // 102.
    if (envelope->actionCode == 100)
    {
        report (EditorActionCode::forSection (id));
        return;
    }

    // Code 1 marks a handle drag; any other code does nothing. Nothing follows the send, so its
    // result is not needed here.
    if (envelope->actionCode != 1)
        return;

    EditorControlValues::sendEnvelopeDrag (processor, controls, *envelope, *this);
}

//==============================================================================
void EditorPanel::paint (juce::Graphics& g)
{
    // Nothing the page draws itself changes with a value: it is drawn once per scale and size, then copied.
    const auto key = juce::String (uiScale, 7) + "/" + juce::String (sectionCount);
    // The key joins the scale, written with seven decimal places, and the section count with a
    // slash. Two scales that differ only past the seventh decimal therefore share one key.
    background.draw (g, getWidth(), getHeight(), key, [this] (juce::Graphics& lg) { paintBackground (lg); });
}

void EditorPanel::paintBackground (juce::Graphics& g)
{
    const float s = uiScale;
    const int width = getWidth();
    const int height = getHeight();

    g.fillAll (pageColour);

    // Images are drawn with opaque black as the current colour, so they appear at full opacity.
    g.setColour (juce::Colours::black);

    // The tiles keep 100 by 100 pixels whatever the scale.
    if (width > 0 && height > 0)
        for (int x = 0; x < width; x += 100)
            for (int y = 0; y < height; y += 100)
                WidgetImages::drawWhole (g, tileImage, x, y, 100, 100, pageColour);

    const auto& sections = EditorSection::all();
    // Clamped so that a sectionCount beyond the section table cannot index past it, and a negative
    // one draws nothing.
    const auto count = juce::jlimit (0, EditorSection::count, sectionCount);

    g.setColour (sectionColour);
    // All fills are drawn before any frame, so no section's fill covers a neighbour's frame.
    // Corners use a radius of 2 times s, and frames a line of thickness s.
    for (int i = 0; i < count; ++i)
    {
        const auto& r = sections[(size_t)i];
        g.fillRoundedRectangle ((float)r.x * s, (float)r.y * s, (float)r.width * s, (float)r.height * s, 2.0f * s);
    }

    g.setColour (sectionFrameColour);
    for (int i = 0; i < count; ++i)
    {
        const auto& r = sections[(size_t)i];
        g.drawRoundedRectangle ((float)r.x * s, (float)r.y * s, (float)r.width * s, (float)r.height * s, 2.0f * s, s);
    }

    g.setFont (TesselFonts::arial (12.0f * s, juce::Font::bold));
    g.setColour (modelLineColour);
    g.drawText ("FOUR-VOICE ANALOG SYNTHESIZER", scaled (672.0f, s), scaled (135.0f, s), scaled (228.0f, s),
                scaled (20.0f, s), juce::Justification::centred, false);

    g.setFont (TesselFonts::arial (14.0f * s, juce::Font::bold));
    g.setColour (juce::Colours::white);
    for (int i = 0; i < count; ++i)
    {
        const auto& r = sections[(size_t)i];

        // A section whose title starts with a terminating zero gets no caption. The baseline sits
        // 16 design pixels below the section's top.
        if (*r.title != 0)
            g.drawSingleLineText (r.title, scaled ((float)(r.x + 8), s), scaled ((float)(r.y + 16), s),
                                  juce::Justification::left);
    }

    g.setColour (juce::Colours::black);
    WidgetImages::drawWhole (g, logoImage, scaled (672.0f, s), scaled (30.0f, s), scaled (226.0f, s), scaled (31.0f, s),
                             juce::Colours::transparentBlack);
    WidgetImages::drawWhole (g, nameplateImage, scaled (387.0f, s), scaled (580.0f, s), scaled (179.0f, s),
                             scaled (52.0f, s), sectionFrameColour);

    // The thumbnail of the sequencer view leaves the side strips out.
    if (s >= 0.5f)
    {
        const auto sideWidth = scaled (28.0f, s);
        const auto sideHeight = scaled (700.0f, s);
        WidgetImages::drawWhole (g, leftSideImage, 0, 0, sideWidth, sideHeight, sectionFrameColour);
        // The right strip's x comes from the page width, not from a design coordinate. At width
        // 1191 and scale 1 it starts at 1163, flush with the right edge.
        WidgetImages::drawWhole (g, rightSideImage, (int)((float)width - 28.0f * s), 0, sideWidth, sideHeight,
                                 sectionFrameColour);
    }
}
