#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tessel::test
{
/**
    Sends mouse events to a component as its peer would, without a window: presses, drags, releases,
    wheel moves, each through the component's own mouse handlers, with positions in its pixels.
*/
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target)
        : component (&target)
    {
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys ctrlLeft()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    }

    /** A press at (x, y); numberOfClicks 2 makes it the second press of a double click. */
    void press (int x, int y, juce::ModifierKeys mods = left(), int numberOfClicks = 1)
    {
        downPosition = {(float)x, (float)y};
        downTime = juce::Time::getCurrentTime();
        heldMods = mods;
        clicks = numberOfClicks;
        if (component != nullptr)
            component->mouseDown (makeEvent (x, y, mods, false));
    }

    /** A drag to (x, y) with the buttons of the last press held. */
    void drag (int x, int y)
    {
        if (component != nullptr)
            component->mouseDrag (makeEvent (x, y, heldMods, true));
    }

    /** The release at (x, y) of the last press; as from a peer, it carries the buttons that were held. */
    void release (int x, int y)
    {
        if (component != nullptr)
            component->mouseUp (makeEvent (x, y, heldMods, false));
    }

    /** A press and release at (x, y). */
    void click (int x, int y, juce::ModifierKeys mods = left())
    {
        press (x, y, mods);
        release (x, y);
    }

    /** A pointer move (no button) to (x, y). */
    void move (int x, int y)
    {
        if (component != nullptr)
            component->mouseMove (makeEvent (x, y, {}, false));
    }

    /** A wheel move at (x, y) with the given vertical delta. */
    void wheel (int x, int y, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        if (component != nullptr)
            component->mouseWheelMove (makeEvent (x, y, {}, false), details);
    }

private:
    juce::MouseEvent makeEvent (int x, int y, juce::ModifierKeys mods, bool dragged) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {(float)x, (float)y}, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, component.getComponent(),
                                 component.getComponent(), juce::Time::getCurrentTime(), downPosition, downTime, clicks,
                                 dragged);
    }

    juce::Component::SafePointer<juce::Component> component;
    juce::Point<float> downPosition;
    juce::Time downTime;
    juce::ModifierKeys heldMods;
    int clicks = 1;
};

/** True when some pixel of the image is not fully transparent. */
inline bool hasVisiblePixels (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                return true;

    return false;
}

/** Counts change messages a broadcaster delivers (after the message loop has run). */
class ChangeCounter : public juce::ChangeListener
{
public:
    /** Counts nothing until the test adds it to a broadcaster itself. */
    ChangeCounter() = default;

    explicit ChangeCounter (juce::ChangeBroadcaster& b)
        : broadcaster (&b)
    {
        broadcaster->addChangeListener (this);
    }

    ~ChangeCounter() override
    {
        if (broadcaster != nullptr)
            broadcaster->removeChangeListener (this);
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int count = 0;

private:
    juce::ChangeBroadcaster* broadcaster = nullptr;
};
} // namespace tessel::test
