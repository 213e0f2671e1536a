#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One ADSR envelope drawn as a filled polygon over a grid, with three handles the user drags: the
    attack peak, the decay/sustain segment and the release end. The graph keeps four values (whole
    numbers 0 to 127); a drag that changes one sets `actionCode` to 1 and sends a change message, a
    pop-up click sets it to 100 and sends one. The owner turns the values into parameter changes and
    writes model values back (then calls rebuildEnvelopePath and repaints).

    Threads: message thread only.
*/
class Envel : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** A graph with all four values 30, zoom 1, opaque, its path built. */
    Envel();
    ~Envel() override;

    /** Recomputes the five points and the path from the four values and the zoom. */
    void rebuildEnvelopePath();

    /** The handle under a point in component pixels: 0 attack peak, 1 decay/sustain segment,
        2 release end, or -1. */
    int hitTestHandle (int x, int y) const;

    /** Repaints now when repainting is enabled, otherwise marks a repaint as pending. */
    void repaintOrMarkPending();

    /** Switches repainting on or off; switching it on performs a pending repaint. */
    void setRepaintEnabled (bool enabled);

    /** One of the polygon's five points, unzoomed (0 start, 1 attack peak, 2 decay end, 3 sustain end,
        4 release end). */
    juce::Point<float> getPoint (int index) const;

    /** The text shown beside the pointer while dragging. */
    const juce::String& getValueText() const noexcept { return valueText; }

    /** True from a press on a handle until the next press. */
    bool isDragging() const noexcept { return dragging; }

    /** The handle grabbed by the last press (-1 none). */
    int getGrabbedHandle() const noexcept { return grabbedHandle; }

    /** The envelope polygon as drawn (zoomed). */
    const juce::Path& getPath() const noexcept { return path; }

    //==============================================================================
    /** 1 after a drag changed a value, 100 after a pop-up click; set before each change message. */
    int actionCode = 0;

    /** Which envelope the owner shows here (0, 1 or 2); the graph does not use it. */
    int envelopeId = 0;

    /** The scale of the polygon, the hit zones and the pictures. */
    float zoom = 1.0f;

    /** The four stage values, whole numbers 0 to 127. */
    float attack = 30.0f, decay = 30.0f, sustain = 30.0f, release = 30.0f;

    /** While false a display change only marks a pending repaint (bulk updates). */
    bool repaintEnabled = true;
    bool repaintPending = false;

    /** Value units per pixel of the polygon, its height, left and top. */
    static constexpr float pixelsPerUnit = 48.0f / 127.0f;
    static constexpr float polygonHeight = 54.0f;
    static constexpr float leftOrigin = 16.0f;
    static constexpr float topOrigin = 16.0f;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Image backgroundImage, overlayImage;
    juce::Path path;
    std::array<juce::Point<float>, 5> points;

    float startAttack = 0.0f, startDecay = 0.0f, startSustain = 0.0f, startRelease = 0.0f;
    int pressX = 0, pressY = 0;
    int lastX = 0, lastY = 0;

    juce::String valueText;
    int maxSustain = 127, maxAttack = 127, maxDecay = 127, maxRelease = 127;
    bool dragging = false;
    int grabbedHandle = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};
