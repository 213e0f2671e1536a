#include "ui/shell/PlayerKeyboardFocus.h"

PlayerKeyboardFocus::PlayerKeyboardFocus (juce::Component& areaToWatch, juce::Component& playerToUse)
    : area (areaToWatch)
    , player (playerToUse)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    area.addComponentListener (this);
    area.addMouseListener (this, true);
    link->addListener (this);
}

PlayerKeyboardFocus::~PlayerKeyboardFocus()
{
    link->removeListener (this);
    area.removeMouseListener (this);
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

HostWindowLink::WindowId PlayerKeyboardFocus::ourWindow() const
{
    auto* peer = area.getPeer();
    return peer != nullptr ? (HostWindowLink::WindowId) peer->getNativeHandle() : 0;
}

void PlayerKeyboardFocus::mouseDown (const juce::MouseEvent&)
{
    const auto window = ourWindow();

    if (window == 0)
        return;

    // The focus of our window and of those around it is followed from now on (anew on every press: the host
    // may have moved the window meanwhile).
    link->watch (window);
    keepingHostFocus = link->isConnected();
    takesLeft = takesPerPress;
}

bool PlayerKeyboardFocus::isOwnWindow (const juce::Array<HostWindowLink::WindowId>& ancestry)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (ancestry.contains ((HostWindowLink::WindowId) peer->getNativeHandle()))
                return true;

    return false;
}

void PlayerKeyboardFocus::keyboardFocusMoved()
{
    if (!keepingHostFocus)
        return;

    const auto window = ourWindow();
    const auto focus = link->getFocus();

    // Nowhere (between two windows, or left to the pointer): wait for where it lands.
    if (window == 0 || focus == 0)
        return;

    const auto focusAncestry = link->getAncestry (focus);

    if (focusAncestry.contains (window))
    {
        giveToPlayerIfFree();
        return;
    }

    const auto ourAncestry = link->getAncestry (window);

    if (focusAncestry.isEmpty() || ourAncestry.isEmpty())
        return;

    // The host's window is the outermost one around ours below the root (the window manager's frame
    // included, whose windows never keep the focus).
    const bool inHostsWindow = focusAncestry.getLast() == ourAncestry.getLast();

    // (A few times per press: a host that insists on the focus is left with it rather than fought.)
    if (inHostsWindow && link->isPointerOver (window) && takesLeft > 0)
    {
        --takesLeft;
        link->setFocus (window);
        return;
    }

    // A window of ours elsewhere (a menu, say) hands the focus back when it goes; anything else is the user's
    // move to the host or to another application.
    if (inHostsWindow || !isOwnWindow (focusAncestry))
        keepingHostFocus = false;
}
