#include "library/Lib_Manager_Win.h"

#include "library/Lib_Manager_Comp.h"
#include "ui/toolkit/WinMovCan.h"

Lib_Manager_Win::Lib_Manager_Win (TesselAudioProcessor* processor)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, true)
{
    setTitleBarHeight (0);

    manager = new Lib_Manager_Comp (processor);
    setContentOwned (manager, true);
    manager->window = this;

    // The window follows its content's size, then goes to the middle of the main display.
    manager->setSize (width, height);
    centreWithSize (width, height);

    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The content goes before the window itself: its library page writes the library file as it goes.
    clearContentComponent();
    manager = nullptr;
}

void Lib_Manager_Win::closeButtonPressed()
{
    if (manager != nullptr && manager->closeStrip != nullptr)
        manager->closeStrip->sendCommand (WinMovCan::closeCommand);
}
