#pragma once

// Real pointer and key events through the X server (its test extension), as a user's mouse and keyboard
// give them: the server routes them to the window under the pointer or to the focused window, and the
// framework reads them from its own connection like any other input. Nothing is handed to a component
// directly.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tessel::test
{
class RealInput
{
public:
    RealInput();
    ~RealInput();

    /** True when the display is there and has the test extension. */
    bool isAvailable() const;

    /** Moves the pointer to a point of the component (its own coordinates), where the display server has
        the component's window. */
    void moveTo (juce::Component& component, juce::Point<int> local);

    /** A left click at a point of the component. */
    void click (juce::Component& component, juce::Point<int> local);

    /** A left click in the middle of the component. */
    void click (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    /** Presses at one point of the component, drags to another and lets go there. */
    void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to);

    /** Types the text key by key (letters, digits and blanks), with the shift key held for capitals. */
    void type (const juce::String& text);

    enum class Key
    {
        returnKey,
        escapeKey
    };

    /** Presses and releases one key. */
    void tap (Key key);

    /** Waits until the window manager has placed the component's window (it stands still on the screen), so
        that clicks are aimed where it stays. */
    static void waitUntilPlaced (juce::Component& component);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (RealInput)
};
} // namespace tessel::test
