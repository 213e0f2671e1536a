/*
 * A push button that either draws itself (style 5) or wraps a child TextButton bar (styles 130,
 * 135, 140), and reports presses to two listener lists. setupButton sets the colours, the font
 * height and the child bar. mouseDown and mouseUp track the pressed state of the self-drawn path,
 * and buttonClicked forwards the child's completed clicks; both paths end in notifyListeners.
 * paint draws only style 5, while paintOverChildren writes the caption over the child bar, whose
 * own text stays empty.
 */
#include "ui/toolkit/QhsBut.h"

#include "ui/toolkit/TesselFonts.h"

QhsBut::QhsBut (const juce::String& captionToUse, int id, int style)
    : caption (captionToUse)
    , buttonId (id)
    , Style (style)
{
    setMouseClickGrabsKeyboardFocus (false);
}

QhsBut::~QhsBut()
{
    // The child still reports to this button, so the listener is removed before the member
    // destructor deletes the child.
    if (childButton != nullptr)
        childButton->removeListener (this);
}

void QhsBut::setupButton (int x, int y, int width, int height, bool applyBounds)
{
    if (Style == 5)
    {
        edgeA = juce::Colour (0xff000000);
        edgeB = juce::Colour (0xff000000);
        faceUp = juce::Colour (0xff202d31);
        faceDown = juce::Colour (0xff040405);
        captionColourUp = juce::Colour (0xffffffff);
        captionColourDown = juce::Colour (0xffffffff);
        fontHeight = 13.0f;
    }
    else if (Style == 130 || Style == 135 || Style == 140)
    {
        // The guard lets repeated layout calls reuse the one child bar and keeps the listener from
        // being registered twice.
        if (childButton == nullptr)
        {
            childButton = std::make_unique<juce::TextButton> (juce::String());
            addAndMakeVisible (*childButton);
            childButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
            childButton->addListener (this);

            // A click leaves the keyboard where it is (with the computer-keyboard player or an open text
            // field): a button holding it would turn Return into a click on itself.
            childButton->setWantsKeyboardFocus (false);
            childButton->setMouseClickGrabsKeyboardFocus (false);
        }

        // Only 140 is dark; 130 and 135 share the grey colours, a black caption and font height
        // 12.
        const bool dark = Style == 140;
        childButton->setColour (juce::TextButton::buttonColourId, juce::Colour (dark ? 0xff5a6163 : 0xffababab));
        childButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (dark ? 0xff000000 : 0xff8b4916));

        // The bar overhangs the button so that its rounded ends are cut off and it shows as a flat bar.
        if (dark)
            childButton->setBounds (0, -5, width, height + 3);
        else
            childButton->setBounds (0, -3, width, height + 6);

        captionColourUp = juce::Colour (dark ? 0xffffffff : 0xff000000);
        fontHeight = dark ? 13.0f : 12.0f;
    }

    // Without applyBounds only the style settings change, so owners that place the button
    // themselves keep their own bounds.
    if (applyBounds)
        setBounds (x, y, width, height);
}

void QhsBut::addListener (qhsbutChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    buttonListeners.addIfNotAlreadyThere (listener);
}

void QhsBut::addCommandListener (qhsbutListener* listener)
{
    const juce::ScopedLock sl (lock);
    idListeners.addIfNotAlreadyThere (listener);
}

bool QhsBut::notifyListeners()
{
    // Copies, so that nothing of the button is read once a listener has deleted it.
    juce::Array<qhsbutChangeListener*> buttonListenersNow;
    juce::Array<qhsbutListener*> idListenersNow;

    {
        const juce::ScopedLock sl (lock);
        buttonListenersNow = buttonListeners;
        idListenersNow = idListeners;
    }

    // The identifier is read before any listener runs, because a listener may delete the button
    // and its fields with it.
    const auto id = buttonId;
    juce::Component::SafePointer<QhsBut> alive (this);

    // Counting down from size() calls the most recently added listener first.
    for (int i = buttonListenersNow.size(); --i >= 0;)
    {
        buttonListenersNow.getUnchecked (i)->handleButtonChange (this);

        if (alive == nullptr)
            return false;
    }

    for (int i = idListenersNow.size(); --i >= 0;)
    {
        idListenersNow.getUnchecked (i)->handleButtonCommand (id);

        if (alive == nullptr)
            return false;
    }

    return true;
}

void QhsBut::mouseDown (const juce::MouseEvent&)
{
    // Bar styles 130 and 135 report only through the child's completed click, so a press here must
    // not report a second time.
    if (Style == 130 || Style == 135)
        return;

    pressed = true;

    // When notifyListeners returns false the button has been deleted, so not even repaint may be
    // called on it.
    if (notifyListeners())
        repaint();
}

void QhsBut::mouseUp (const juce::MouseEvent&)
{
    if (Style == 130 || Style == 135)
        return;

    pressed = false;
    repaint();
}

void QhsBut::buttonClicked (juce::Button* button)
{
    // Only clicks of the owned child bar are forwarded; any other button reporting to this
    // listener is ignored.
    if (button != nullptr && button == childButton.get())
        notifyListeners();
}

void QhsBut::paint (juce::Graphics& g)
{
    if (Style != 5)
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    const auto fw = (float)w;
    const auto fh = (float)h;
    g.setFont (TesselFonts::arial (fontHeight));

    auto drawFrame = [&] (juce::Colour topLeft, juce::Colour bottomRight)
    {
        g.setColour (topLeft);
        g.drawHorizontalLine (0, 1.0f, fw - 1.0f);
        g.drawVerticalLine (0, 1.0f, fh - 1.0f);
        g.setColour (bottomRight);
        g.drawHorizontalLine (h - 1, 1.0f, fw - 1.0f);
        g.drawVerticalLine (w - 1, 1.0f, fh - 1.0f);
    };

    // When up, the face is inset one pixel with edgeA on the top and left. When pressed, the face
    // fills the whole button, the frame colours swap and the caption moves one pixel right and
    // down.
    if (!pressed)
    {
        g.setColour (faceUp);
        g.fillRoundedRectangle (1.0f, 1.0f, fw - 2.0f, fh - 2.0f, 1.0f);
        g.setColour (captionColourUp);
        g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
        drawFrame (edgeA, edgeB);
    }
    else
    {
        g.setColour (faceDown);
        g.fillRoundedRectangle (0.0f, 0.0f, fw, fh, 4.0f);
        drawFrame (edgeB, edgeA);
        g.setColour (captionColourDown);
        g.drawText (caption, 1, 1, w, h, juce::Justification::centred, false);
    }
}

void QhsBut::paintOverChildren (juce::Graphics& g)
{
    if (Style != 130 && Style != 135 && Style != 140)
        return;

    // This runs after the children are painted, so the caption lies on top of the child bar rather
    // than under it.
    g.setFont (TesselFonts::arial (fontHeight));
    g.setColour (captionColourUp);
    g.drawText (caption, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);

    // Only style 130 gets the black line along the bottom edge; apart from that, 135 draws the
    // same.
    if (Style == 130)
    {
        g.setColour (juce::Colour (0xff000000));
        g.drawLine (0.0f, (float)getHeight(), (float)getWidth(), (float)getHeight());
    }
}
