#include "ui/shell/PlayerKeyboardFocus.h"

PlayerKeyboardFocus::PlayerKeyboardFocus (juce::Component& areaToWatch, juce::Component& playerToUse)
    : area (areaToWatch)
    , player (playerToUse)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    area.addComponentListener (this);
}

PlayerKeyboardFocus::~PlayerKeyboardFocus()
{
    area.removeComponentListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
}

void PlayerKeyboardFocus::giveToPlayerIfFree()
{
    if (!player.isShowing())
        return;

    auto* peer = area.getPeer();

    // Taking the keyboard would pull the window system's focus away from wherever the user has put it.
    if (peer == nullptr || !peer->isFocused())
        return;

    auto& window = peer->getComponent();

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused != &window && window.isParentOf (focused) && focused->isShowing())
            return;

    player.grabKeyboardFocus();
}

void PlayerKeyboardFocus::giveToPlayerSoon()
{
    retriesLeft = retries;
    startTimer (retryIntervalMs);
}

void PlayerKeyboardFocus::timerCallback()
{
    giveToPlayerIfFree();

    if (player.hasKeyboardFocus (false) || --retriesLeft <= 0)
        stopTimer();
}

void PlayerKeyboardFocus::globalFocusChanged (juce::Component* focusedComponent)
{
    // Told after the change: a field that closed while it held the keyboard has left it to nobody.
    if (focusedComponent == nullptr)
        giveToPlayerIfFree();
}

void PlayerKeyboardFocus::componentParentHierarchyChanged (juce::Component&)
{
    giveToPlayerSoon();
}

void PlayerKeyboardFocus::componentVisibilityChanged (juce::Component&)
{
    giveToPlayerSoon();
}
