/*
 * Builds and runs the library manager window's content. Two page buttons switch between a
 * preset-bank page and a library page; each page is built on its first showing and afterwards only
 * moved off-screen and hidden, so its state survives. Clicks and hovers from the page buttons and
 * from each page's DONE button all arrive at libButClicked and the hover handlers, which switch
 * pages, send the close command, or set the status line. A press in the title band, or a drag
 * reported by the handle, moves the owning window by the pointer's offset from where the drag
 * began, which needs window to have been set.
 */
#include "library/Lib_Manager_Comp.h"

#include "library/LibClass.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "processor/TesselAudioProcessor.h"
#include "ui/pages/KeyPlayClass.h"
#include "ui/toolkit/TesselFonts.h"
#include "ui/toolkit/WinMovCan.h"

Lib_Manager_Comp::Lib_Manager_Comp (TesselAudioProcessor* owner)
    : processor (owner)
{
    setOpaque (true);

    // Each page button reports back here; its id picks the page in libButClicked.
    for (const auto& [text, id] : {std::pair<const char*, int> {"PRESET BANK", libButPresetBank},
                                   std::pair<const char*, int> {"LIBRARY", libButLibrary}})
    {
        auto* button = buttons.add (new LibBut (text, id));
        addAndMakeVisible (button);
        button->addListener (this);
    }

    closeStrip = std::make_unique<WinMovCan>();
    closeStrip->setSize (70, 22);
    addAndMakeVisible (*closeStrip);

    // The size is set before the first page is shown, because the page's bounds come from it: at
    // 500 by 620 the page gets (0, 50, 500, 528).
    setSize (500, 620);

    // The window opens on the preset-bank page, as if its button had been pressed.
    buttons[0]->notifyClicked();

    // The handle's drag reports come back through dragStarted and dragMoved.
    handle = std::make_unique<KeyPlayClass> (&processor->midiState, KeyPlayClass::libraryWindowMode);
    addAndMakeVisible (*handle);
    handle->addListener (this);
    handle->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The alpha byte is zero, so the handle's background is fully transparent and the dark band
    // drawn by paint shows through it.
    handle->backgroundColour = juce::Colour (0x000a0a0a);
    handle->textColour = juce::Colour (0xffffffff);
    handle->setBounds (100, 4, 200, 20);
    handle->fontHeight = 12.0f;

    statusLabel = std::make_unique<juce::Label>();
    addAndMakeVisible (*statusLabel);
    statusLabel->setFont (TesselFonts::arial (15.0f));
    statusLabel->setJustificationType (juce::Justification::centredLeft);
    statusLabel->setEditable (false);
    statusLabel->setColour (juce::Label::textColourId, juce::Colour (0xffcebdbd));
    statusLabel->setSize (400, 24);
    // The status line exists only from here on, so the layout is run again to place it at (100,
    // 590, 400, 24) for 500 by 620.
    resized();
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    // The page buttons through their list, LIBRARY first.
    buttons.clear (true);

    // Then every other child, the last added first: a library page writes the library file as it goes.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        // Deleting a child removes it from this component and shifts only higher indices; because
        // the loop counts down, the lower indices it has still to visit stay valid.
        auto* child = getChildComponent (i);

        if (child == libraryPage.get())
            libraryPage.reset();
        else if (child == presetBankPage.get())
            presetBankPage.reset();
        else if (child == statusLabel.get())
            statusLabel.reset();
        else if (child == handle.get())
            handle.reset();
        else if (child == closeStrip.get())
            closeStrip.reset();
    }
}

juce::String Lib_Manager_Comp::getTitleText() const
{
    return "DIRAD : " + pageName;
}

//==============================================================================
void Lib_Manager_Comp::putAway (juce::Component& page)
{
    // The page is parked off-screen at a small size; resized skips hidden pages, so it stays there
    // until shown again.
    page.setBounds (-1000, -1000, 20, 20);
    page.setVisible (false);
}

void Lib_Manager_Comp::showPresetBankPage()
{
    if (libraryPage != nullptr)
        putAway (*libraryPage);

    pageName = "PRESET BANK";

    if (presetBankPage == nullptr)
    {
        presetBankPage = std::make_unique<Plugin_Bank> (processor);
        addAndMakeVisible (*presetBankPage);
        // DONE on the page reports here as well, so its click reaches libButClicked.
        presetBankPage->buttons[Plugin_Bank::doneButton]->addListener (this);
    }

    // Reading the current program stores a negative index back as 0.
    presetBankPage->list->selectRow (processor->getCurrentProgram());
    presetBankPage->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::showLibraryPage()
{
    if (presetBankPage != nullptr)
        putAway (*presetBankPage);

    pageName = "LIBRARY";
    bool firstShowing = false;

    if (libraryPage == nullptr)
    {
        firstShowing = true;
        libraryPage = std::make_unique<LibClass> (processor);
        addAndMakeVisible (*libraryPage);
        libraryPage->buttons[LibClass::doneButton]->addListener (this);

        // Once only: later showings keep what the page holds.
        libraryPage->loadDefaultLibrary();
    }

    libraryPage->setVisible (true);
    resized();
    repaint();

    // Modal, so the last thing done here: the window may be gone when it returns.
    if (firstShowing)
        libraryPage->tellAboutRefusedLibrary();
}

//==============================================================================
void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, getWidth(), dragBandHeight);
    g.setColour (juce::Colour (0xffede9e9));
    g.setFont (TesselFonts::arial (15.0f));
    g.drawText (getTitleText(), 0, 4, getWidth(), dragBandHeight, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    if (closeStrip != nullptr)
        closeStrip->setBounds (2, 3, 54, 22);

    // A hidden page stays where it was put away.
    for (auto* page : std::initializer_list<juce::Component*> {presetBankPage.get(), libraryPage.get()})
        if (page != nullptr && page->isVisible())
            page->setBounds (0, 50, w, h - 92);

    // PRESET BANK sits at x 20 and LIBRARY at x 130, each 100 wide, leaving a 10-pixel gap; an
    // index past the array's end yields null and is skipped.
    const std::pair<int, int> buttonXs[] = {{0, 20}, {1, 130}};

    for (const auto& [index, x] : buttonXs)
    {
        if (auto* button = buttons[index])
        {
            button->setBounds (x, 22, 100, 34);
            button->repaint();
        }
    }

    if (statusLabel != nullptr)
        statusLabel->setBounds (w - 400, h - 30, 400, 24);
}

//==============================================================================
void Lib_Manager_Comp::libButClicked (LibBut*, int id)
{
    if (id == libButPresetBank)
        showPresetBankPage();
    else if (id == libButLibrary)
        showLibraryPage();
    else if (id == libButDone && closeStrip != nullptr)
        closeStrip->sendCommand (WinMovCan::closeCommand);
}

void Lib_Manager_Comp::libButMouseEnter (LibBut* source, int)
{
    if (source != nullptr && statusLabel != nullptr)
        statusLabel->setText (source->helpText, juce::dontSendNotification);
}

void Lib_Manager_Comp::libButMouseExit (LibBut*, int)
{
    if (statusLabel != nullptr)
        statusLabel->setText ({}, juce::dontSendNotification);
}

//==============================================================================
void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.y < dragBandHeight ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
{
    // A press below the band clears dragging, so a later drag does not move the window.
    dragging = false;
    dragStartX = e.x;
    dragStartY = e.y;
    dragging = e.y < dragBandHeight;
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        moveWindowTo (e.x, e.y);
}

void Lib_Manager_Comp::dragStarted (int x, int y)
{
    dragStartX = x;
    dragStartY = y;
    dragging = true;
}

void Lib_Manager_Comp::dragMoved (int x, int y)
{
    moveWindowTo (x, y);
}

// The offset from the drag's start point is the distance to move. For example, with the start at x
// 50 and the pointer now at x 60, the window moves 10 to the right, which brings the pointer back
// to x 50 within the content.
void Lib_Manager_Comp::moveWindowTo (int x, int y)
{
    // The content moves with its window, so the pointer stays over the point where the drag began.
    if (window != nullptr)
        window->setBounds (window->getX() + x - dragStartX, window->getY() + y - dragStartY, window->getWidth(),
                           window->getHeight());
}
