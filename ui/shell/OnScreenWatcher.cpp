#include "ui/shell/OnScreenWatcher.h"

OnScreenWatcher::OnScreenWatcher (juce::Component& componentToWatch, std::function<void (bool onScreen)> onChange)
    : juce::ComponentMovementWatcher (&componentToWatch),
      component (componentToWatch),
      callback (std::move (onChange))
{
    link->addListener (this);
    update();
}

OnScreenWatcher::~OnScreenWatcher()
{
    link->removeListener (this);
}

void OnScreenWatcher::update()
{
    const auto now = looksOnScreen();

    if (now == onScreen)
        return;

    onScreen = now;

    if (callback != nullptr)
        callback (onScreen);
}

bool OnScreenWatcher::looksOnScreen()
{
    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.isShowing())
        return false;

    const auto window = (HostWindowLink::WindowId) peer->getNativeHandle();

    // Our window and those around it, anew each time: one of them may have been given another parent.
    link->watch (window);
    return link->isViewable (window);
}
