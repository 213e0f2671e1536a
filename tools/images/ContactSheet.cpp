// Review aid: draws every picture of the set on one contact sheet, first as it is (and magnified), then
// the way the widgets put it on the panel, at the editor's smallest scale (0.38), 0.7, 1 and its largest
// (1.2). Usage: tessel_image_sheet <picture folder> <font folder> <output.png>. Its output is not kept.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
const juce::Colour sheetBack (0xff1c1c1c);
const juce::Colour panel (0xff303030);
const juce::Colour caption (0xffa0a0a0);

struct Sheet
{
    juce::File pictures;
    juce::Typeface::Ptr regular, bold;

    juce::Image load (const juce::String& name) const
    {
        auto image = juce::ImageFileFormat::loadFrom (pictures.getChildFile (name));

        if (image.isNull())
            std::cerr << "tessel_image_sheet: cannot read " << name << "\n";

        return image;
    }

    juce::Font font (float height, bool isBold = false) const
    {
        return juce::Font (isBold ? bold : regular).withHeight (height);
    }

    void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, float height, juce::Colour colour,
               juce::Justification just = juce::Justification::centred, bool isBold = false) const
    {
        g.setColour (colour);
        g.setFont (font (height, isBold));
        g.drawText (s, area, just, false);
    }
};

juce::Rectangle<int> scaled (float s, float x, float y, float w, float h)
{
    return {(int)(x * s), (int)(y * s), (int)(w * s), (int)(h * s)};
}

// A knob the way the parameter control draws it, in a W x H control at scale s.
void drawKnob (const Sheet& sheet, juce::Graphics& g, float s, int frame, const juce::String& value,
               const juce::String& label)
{
    const int w = 60, h = 62;
    // Each picture is loaded once, on the first call, from that call's sheet, and is then reused
    // for every later scale. The picture folder must therefore be set before the first draw. The
    // other draw functions load their pictures the same way.
    static const auto strip = sheet.load ("KnobFilmstrip.png");
    static const auto shadow = sheet.load ("KnobShadow.png");
    // w / 2 - 16 is integer arithmetic and gives 14. At s = 0.7, 14 * 0.7 = 9.8 truncates to 9, so
    // the knob's left edge is at 9.
    const int kx = (int)((float)(w / 2 - 16) * s);
    // The 47-pixel source square is drawn at 47 * s, truncated. At s = 0.38 that gives 17.
    const int k = (int)(47.0f * s);
    g.setOpacity (1.0f);
    // The shadow is drawn before the frame so that the knob covers it. Both read the same 47x47
    // source square.
    g.drawImage (shadow, kx, 0, k, k, 0, 0, 47, 47);
    // Frame n starts at n * 49 along the strip. Frame 56 starts at 2744.
    g.drawImage (strip, kx, 0, k, k, frame * 49, 0, 47, 47);
    // Both texts are centred in boxes as tall as the whole control, so the top offset sets their
    // height. At s = 1 the value centres at 9 + 31 = 40 and the label at 21 + 31 = 52.
    sheet.text (g, value, scaled (s, 0, 9, w, h), 11.0f * s, juce::Colours::white);
    sheet.text (g, label, scaled (s, 0, 21, w, h), 12.0f * s, juce::Colours::white);
}

void drawSelector (const Sheet& sheet, juce::Graphics& g, float s, const juce::String& value, const juce::String& label)
{
    const int w = 110, h = 36;
    static const auto bar = sheet.load ("SelectorBar.png");
    static const auto arrow = sheet.load ("SelectorArrow.png");
    static const auto overlay = sheet.load ("SelectorOverlay.png");
    // The clip cuts the 200-unit bar at the control's width. The arrow cap, drawn at w - 14 = 96,
    // then closes its right end.
    g.reduceClipRegion (0, 0, (int)(w * s), (int)(h * s));
    g.drawImage (bar, 0, 0, (int)(200 * s), (int)(18 * s), 0, 0, 200, 18);
    g.drawImage (arrow, (int)((w - 14) * s), 0, (int)(14 * s), (int)(18 * s), 0, 0, 14, 18);
    // A 100x17 area of the overlay is stretched to the control's full width.
    g.drawImage (overlay, 0, 0, (int)(w * s), (int)(18 * s), 0, 0, 100, 17);
    sheet.text (g, value, scaled (s, 4, 0, w, 20), 12.0f * s, juce::Colour (0xffb6fffd));
    sheet.text (g, label, scaled (s, 0, 10, w, h), 12.0f * s, juce::Colours::white);
}

void drawToggle (const Sheet& sheet, juce::Graphics& g, float s, bool lit, const juce::String& label)
{
    const int w = 90, h = 20;
    // The clip is the control's box, so the label area (36 plus 90 units wide) is cut at 90 * s.
    g.reduceClipRegion (0, 0, (int)(w * s), (int)(h * s));
    static const auto led = sheet.load ("LedStrip.png");
    // The lit state reads from source x 36 and the unlit state from x 0. Both read 37x20 pixels.
    g.drawImage (led, 0, 0, (int)(37 * s), (int)(20 * s), lit ? 36 : 0, 0, 37, 20);

    if (lit)
    {
        g.setColour (juce::Colour (0x33814141));
        g.fillEllipse (0.0f, 0.0f, 37.0f * s, 20.0f * s);
    }

    sheet.text (g, label, scaled (s, 36, 0, w, h), 12.0f * s, juce::Colours::white, juce::Justification::centredLeft);
}

void drawEnvelope (const Sheet& sheet, juce::Graphics& g, float z)
{
    static const auto back = sheet.load ("EnvelopeBack.png");
    static const auto sheen = sheet.load ("SheenOverlay.png");
    // k turns a 0..127 setting into at most 48 units of width or height.
    const float k = 48.0f / 127.0f;
    const float a = 40, d = 60, sus = 90, r = 70;
    g.setColour (panel);
    g.fillRect (0.0f, 0.0f, 226.0f * z, 80.0f * z);
    g.drawImage (back, juce::Rectangle<float> (4 * z, 5 * z, 218 * z, 73 * z));
    juce::Path p;
    // With k ≈ 0.378 this gives px ≈ 31.1, dx ≈ 53.8, sy ≈ 36.0, sx ≈ 91.6 and rx ≈ 118.1. The
    // sustain segment is a fixed 100 settings (37.8 units) wide.
    const float px = 16 + a * k, dx = px + d * k, sy = 70 - sus * k, sx = dx + 100 * k, rx = sx + r * k;
    p.startNewSubPath (16, 70);
    p.lineTo (px, 16);
    p.lineTo (dx, sy);
    p.lineTo (sx, sy);
    p.lineTo (rx, 70);
    p.closeSubPath();
    // The path is built in unscaled units and scaled about the origin only now. That is why the
    // stroke below stays 1.1 pixels wide at every zoom.
    p.applyTransform (juce::AffineTransform::scale (z));
    g.setColour (juce::Colour (0xff5f4405));
    g.fillPath (p);
    g.setColour (juce::Colour (0xffc9910e));
    g.strokePath (p, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setOpacity (0.3f);
    g.drawImage (sheen, juce::Rectangle<float> (4 * z, 5 * z, 210 * z, 66 * z));
    g.setOpacity (1.0f);
}

void drawLcd (const Sheet& sheet, juce::Graphics& g, float s)
{
    static const auto back = sheet.load ("LcdBack.png");
    static const auto sheen = sheet.load ("SheenOverlay.png");
    g.setColour (juce::Colours::white);
    // A white fill goes under the back picture, whose 164x43 source is stretched to 180 units
    // wide.
    g.fillRect (0, 0, (int)(180 * s), (int)(43 * s));
    g.drawImage (back, 0, 0, (int)(180 * s), (int)(43 * s), 0, 0, 164, 43);
    sheet.text (g, "U1:001", scaled (s, 10, 5, 104, 14), 13.0f * s, juce::Colour (0xff202020),
                juce::Justification::centredLeft);
    sheet.text (g, "Bass", scaled (s, 62, 5, 108, 13), 13.0f * s, juce::Colour (0xff202020),
                juce::Justification::centredLeft);
    sheet.text (g, "Fat Analog Bass", scaled (s, 10, 22, 170, 12), 18.0f * s, juce::Colour (0xff101010),
                juce::Justification::centredLeft, true);
    g.setOpacity (0.5f);
    // The sheen's 210x66 source is squeezed into the 180x43 display at half opacity.
    g.drawImage (sheen, 0, 0, (int)(180 * s), (int)(43 * s), 0, 0, 210, 66);
    g.setOpacity (1.0f);
}

void drawGrid (const Sheet& sheet, juce::Graphics& g, float s)
{
    static const auto back = sheet.load ("GridBack.png");
    static const auto thumb = sheet.load ("GridThumb.png");
    // The widths and heights scale with s, but the scroll bar width sw stays 32 pixels. At s = 1
    // the list is 340x156: six rows of 26.
    const int w = (int)(340 * s), h = (int)(26 * 6 * s), sw = 32, rowH = (int)(26 * s);
    g.setColour (juce::Colour (0xff202020));
    g.fillRect (0, 0, w, h);
    g.setOpacity (0.25f);
    g.drawImage (back, 0, 0, w - sw - 15, h, 0, 0, 246, 360);
    g.setOpacity (1.0f);
    const char* names[] = {"Fat Analog Bass", "Glass Pad", "Sync Lead", "Poly Brass", "Drone 4", "Pluck"};
    const char* cats[] = {"Bass", "Pad", "Lead", "Brass", "FX", "Pluck"};

    for (int i = 0; i < 6; ++i)
    {
        const int y = i * rowH;
        // Only the second row is drawn as the selected one. Its font turns bold and its colours
        // change.
        const bool selected = i == 1;
        g.setColour (juce::Colour (0xff555555));
        g.drawLine (0.0f, (float)y, 294.0f * s, (float)y);

        if (selected)
        {
            g.setColour (juce::Colour (0x22038fbe));
            // The highlight is rowH + 3 tall, so it reaches 3 pixels into the next row.
            g.fillRect (0, y, (int)(294 * s), rowH + 3);
        }

        const auto fh = 15.0f * s;
        // drawSingleLineText takes a baseline. Here it is the row top plus the font height plus 4
        // * s. At s = 1 the third row's baseline is 52 + 15 + 4 = 71.
        const int base = y + (int)fh + (int)(4 * s);
        g.setFont (sheet.font (fh, selected));
        g.setColour (juce::Colour (selected ? 0xff00cccc : 0xff00bbbb));
        // The number is appended to "U1:00", so the six rows read U1:001 to U1:006.
        g.drawSingleLineText ("U1:00" + juce::String (i + 1), (int)(7 * s), base);
        g.setColour (juce::Colour (0xff80ffff));
        g.drawSingleLineText (names[i], (int)(56 * s), base);
        g.setColour (juce::Colour (selected ? 0xffbbbbbb : 0xffcccccc));
        g.drawSingleLineText (cats[i], (int)(196 * s), base);
    }

    const int x = w - sw;
    g.setColour (juce::Colour (0xff1f2224));
    g.fillRoundedRectangle ((float)x, 0.0f, (float)sw - 2.0f, (float)h, 2.0f);
    g.setColour (juce::Colour (0x55808040));
    g.drawRoundedRectangle ((float)x, 0.0f, (float)sw - 2.0f, (float)h, 2.0f, 1.0f);
    g.setOpacity (0.9f);
    // sw / 18 is integer division and gives 1. The thumb is drawn 30x33 from a 25x43 source.
    g.drawImage (thumb, x + sw / 18, 20, sw - 2, 33, 0, 0, 25, 43);
    g.setOpacity (0.25f);
    // The background is drawn a second time after the rows, so at quarter opacity it also lies
    // over the text, the separators and the scroll bar.
    g.drawImage (back, 0, 0, w - sw - 15, h, 0, 0, 246, 360);
    g.setOpacity (1.0f);
}

void drawSmallWidgets (const Sheet& sheet, juce::Graphics& g)
{
    static const auto lit = sheet.load ("CheckLit.png");
    static const auto unlit = sheet.load ("CheckUnlit.png");
    static const auto pressed = sheet.load ("CheckPressed.png");
    static const auto sw = sheet.load ("SwitchLedStrip.png");
    static const auto bar = sheet.load ("MsBar.png");
    static const auto arrows = sheet.load ("MsArrows.png");
    static const auto win = sheet.load ("WinButtons.png");
    static const auto winHover = sheet.load ("WinButtonsHover.png");

    // This array's order (unlit, lit, pressed) lines up with checkNames.
    const juce::Image* checks[] = {&unlit, &lit, &pressed};
    const char* checkNames[] = {"Clock Out", "MIDI Thru", "(pressed)"};

    for (int i = 0; i < 3; ++i)
    {
        const int y = i * 22;
        g.setColour (juce::Colour (0xffd8d8d8));
        g.fillRect (0, y, 150, 20);
        g.drawImage (*checks[i], 2, y + 2, 20, 11, 0, 0, 20, 11);
        sheet.text (g, checkNames[i], {30, y, 120, 15}, 14.0f, juce::Colours::black, juce::Justification::centredLeft);
    }

    for (int i = 0; i < 2; ++i)
    {
        const int y = 70 + i * 20;
        // The switch strip holds two 14x9 frames: the first at source x 0, the second at x 15.
        g.drawImage (sw, 0, y + 5, 14, 9, i == 0 ? 0 : 15, 0, 14, 9);
        sheet.text (g, i == 0 ? "Use Loaded Data" : "Use Loaded Data (on)", {20, y, 140, 18}, 10.0f,
                    juce::Colour (0xfffefefe), juce::Justification::centredLeft);
    }

    const float values[] = {0.0f, 250.0f, 1000.0f};

    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (180, i * 24);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 200, 18);
        g.drawImage (bar, 0, 0, 200, 18, 0, 0, 200, 18);

        // Only the second bar shows the left 18 columns of the arrows picture, and only the third
        // shows its right 18 (182 + 18 = 200).
        if (i == 1)
            g.drawImage (arrows, 0, 0, 18, 18, 0, 0, 18, 18);

        if (i == 2)
            g.drawImage (arrows, 182, 0, 18, 18, 182, 0, 18, 18);

        // 0.164 pixels per millisecond maps 1000 ms onto the 164-pixel track between x 18 and x
        // 182. For 250 ms, p is 41, so black covers the track from x 59, a width of 123.
        const int p = (int)(values[i] * 0.164f);
        g.setColour (juce::Colours::black);
        g.fillRect (18 + p, 1, 164 - p, 16);
        sheet.text (g, juce::String ((int)values[i]) + " ms", {28, 0, 140, 18}, 13.0f, juce::Colour (0xfffff2ff));
    }

    g.setColour (juce::Colour (0xff404040));
    g.fillRect (180, 80, 60, 24);
    g.drawImage (win, 186, 82, 16, 17, 0, 0, 16, 17);
    g.drawImage (win, 210, 82, 16, 17, 0, 0, 16, 17);
    // The hover picture is laid over the second button only.
    g.drawImage (winHover, 210, 82, 16, 17, 0, 0, 16, 17);
}

void drawKeys (const Sheet& sheet, juce::Graphics& g, float s)
{
    static const auto wu = sheet.load ("KeyWhiteUp.png");
    static const auto wd = sheet.load ("KeyWhiteDown.png");
    static const auto bu = sheet.load ("KeyBlackUp.png");
    static const auto bd = sheet.load ("KeyBlackDown.png");
    // One octave of twelve keys, where 0 is a white key and 1 a black one. That gives seven white
    // keys.
    const int type[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // Only the black-key entries are used; white keys are placed by the running left edge instead.
    // The black offsets are in unscaled units.
    const int offset[12] = {25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25};
    const int W = (int)(25 * s), H = (int)(152 * s);
    g.setColour (juce::Colour (0xff111111));
    g.fillRect (0, 0, 7 * W, (int)(151 * s));
    int left = 0;

    // White keys go first so that the black keys drawn afterwards overlap them. The white key at
    // index 4 is drawn pressed.
    for (int i = 0; i < 12; ++i)
    {
        if (type[i] == 0)
        {
            g.drawImage (i == 4 ? wd : wu, left, 0, W, H, 0, 0, 25, 152);
            left += W;
        }
    }

    // The black key at index 6 is drawn pressed. At s = 1 it sits at x 90.
    for (int i = 0; i < 12; ++i)
        if (type[i] == 1)
            g.drawImage (i == 6 ? bd : bu, (int)((float)offset[i] * s), 0, (int)(16 * s), (int)(100 * s), 0, 0, 16,
                         100);
}

// The pictures as they are, on the panel colour, with name and size; small ones also magnified.
int drawRawPictures (const Sheet& sheet, juce::Graphics& g, int top, int width)
{
    const char* names[] = {"KnobShadow.png",      "SelectorBar.png",  "SelectorArrow.png", "SelectorOverlay.png",
                           "LedStrip.png",        "EnvelopeBack.png", "SheenOverlay.png",  "LcdBack.png",
                           "GridThumb.png",       "CheckLit.png",     "CheckUnlit.png",    "CheckPressed.png",
                           "SwitchLedStrip.png",  "MsBar.png",        "MsArrows.png",      "WinButtons.png",
                           "WinButtonsHover.png", "KeyWhiteUp.png",   "KeyWhiteDown.png",  "KeyBlackUp.png",
                           "KeyBlackDown.png",    "GridBack.png"};
    // Boxes flow left to right and wrap to a new row when the next box would pass the right
    // margin. rowHeight tracks the tallest box in the current row.
    int x = 20, y = top, rowHeight = 0;

    for (auto* name : names)
    {
        const auto image = sheet.load (name);

        // A picture that failed to load has already been reported by load and leaves no box.
        if (image.isNull())
            continue;

        // Magnified as far as fits a box of about 420 x 200, with the picture at its own size beside it.
        const int zoom = juce::jlimit (1, 6, juce::jmin (420 / image.getWidth(), 200 / image.getHeight()));
        const int captionWidth = 210;
        // With zoom 1 only one copy is drawn, at x + 8. Otherwise the full-size copy comes first
        // and the magnified one starts after it.
        const int magnifiedLeft = zoom > 1 ? image.getWidth() + 24 : 8;
        // For a 14x18 picture at x6 this gives max(38 + 84 + 8, 210) = 210 wide and 18 * 6 + 38 =
        // 146 tall.
        const int boxW = juce::jmax (magnifiedLeft + image.getWidth() * zoom + 8, captionWidth);
        const int boxH = image.getHeight() * zoom + 38;

        // A box that starts a row at x = 20 is placed even if it is wider than the space left.
        if (x + boxW > width - 20)
        {
            x = 20;
            y += rowHeight + 14;
            rowHeight = 0;
        }

        g.setColour (panel);
        g.fillRect (x, y, boxW, boxH);

        if (zoom > 1)
            g.drawImageAt (image, x + 8, y + 8);

        {
            juce::Graphics::ScopedSaveState save (g);
            // Low-quality resampling keeps the magnified pixels blocky. The saved state restores
            // the previous quality afterwards.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (image, x + magnifiedLeft, y + 8, image.getWidth() * zoom, image.getHeight() * zoom, 0, 0,
                         image.getWidth(), image.getHeight());
        }

        sheet.text (g,
                    juce::String (name) + "  " + juce::String (image.getWidth()) + "x" +
                        juce::String (image.getHeight()) + (zoom > 1 ? "  (x" + juce::String (zoom) + ")" : ""),
                    {x + 6, y + boxH - 22, boxW - 12, 16}, 12.0f, caption, juce::Justification::centredLeft);
        x += boxW + 14;
        rowHeight = juce::jmax (rowHeight, boxH);
    }

    // The returned y lies below the last row, for the next section.
    return y + rowHeight + 20;
}

int drawFilmstrip (const Sheet& sheet, juce::Graphics& g, int top)
{
    const auto strip = sheet.load ("KnobFilmstrip.png");
    sheet.text (g, "KnobFilmstrip.png 2939x48: 60 frames at 49 px, 0 = minimum, 56 = maximum", {20, top, 900, 18},
                14.0f, caption, juce::Justification::centredLeft);
    top += 24;

    for (int row = 0; row < 2; ++row)
    {
        g.setColour (panel);
        g.fillRect (20, top, 30 * 49 + 10, 60);

        for (int i = 0; i < 30; ++i)
        {
            const int frame = row * 30 + i;
            // Frame n is read from source x n * 49. The strip is shown as two rows of thirty
            // frames.
            g.drawImage (strip, 25 + i * 49, top + 3, 47, 47, frame * 49, 0, 47, 47);
            sheet.text (g, juce::String (frame), {25 + i * 49, top + 49, 47, 10}, 9.0f,
                        frame > 56 ? juce::Colour (0xffff8060) : caption);
        }

        top += 64;
    }

    return top + 10;
}
} // namespace

int main (int argc, char* argv[])
{
    // Exactly three arguments are needed. A usage error exits with 2 and a file error with 1.
    if (argc != 4)
    {
        std::cerr << "usage: tessel_image_sheet <picture folder> <font folder> <output.png>\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    Sheet sheet;
    // Relative paths are resolved against the working directory.
    sheet.pictures = cwd.getChildFile (argv[1]);
    const auto fonts = cwd.getChildFile (argv[2]);

    juce::MemoryBlock regularData, boldData;
    // Both font files must load before any drawing starts, because every text call uses these
    // typefaces.
    if (!fonts.getChildFile ("LiberationSans-Regular.ttf").loadFileAsData (regularData) ||
        !fonts.getChildFile ("LiberationSans-Bold.ttf").loadFileAsData (boldData))
    {
        std::cerr << "tessel_image_sheet: cannot read the fonts in " << fonts.getFullPathName() << "\n";
        return 1;
    }

    sheet.regular = juce::Typeface::createSystemTypefaceFor (regularData.getData(), regularData.getSize());
    sheet.bold = juce::Typeface::createSystemTypefaceFor (boldData.getData(), boldData.getSize());

    const int width = 1600;
    // The canvas is a cleared 1600x3000 RGB image. It is cropped later to the height actually
    // drawn.
    juce::Image out (juce::Image::RGB, width, 3000, true, juce::SoftwareImageType());
    int bottom = 0;

    {
        juce::Graphics g (out);
        g.fillAll (sheetBack);
        sheet.text (g, "Tessel picture set", {20, 10, 600, 30}, 24.0f, juce::Colours::white,
                    juce::Justification::centredLeft, true);

        // Each section returns the y at which the next one starts.
        int y = drawFilmstrip (sheet, g, 50);
        y = drawRawPictures (sheet, g, y, width);

        const float scales[] = {0.38f, 0.7f, 1.0f, 1.2f};
        sheet.text (g, "As the widgets draw them, at scales 0.38, 0.7, 1 and 1.2", {20, y, 900, 20}, 16.0f,
                    juce::Colours::white, juce::Justification::centredLeft, true);
        y += 30;

        int x = 20;
        for (auto s : scales)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (x, y);
            g.setColour (panel);
            // Each panel is 360x330 units at its scale plus a 10-pixel margin. At 0.38 that is
            // 146x135.
            g.fillRect (0, 0, (int)(360 * s) + 10, (int)(330 * s) + 10);
            // setOrigin is relative, so this moves a further 5 pixels into the panel.
            g.setOrigin (5, 5);

            // Frame 28 is halfway to the maximum frame 56, which is why it is paired with the
            // value string "64".
            const int frames[] = {0, 28, 56};
            const char* values[] = {"0", "64", "127"};
            for (int i = 0; i < 3; ++i)
            {
                juce::Graphics::ScopedSaveState knobState (g);
                g.setOrigin ((int)((float)(i * 64) * s), 0);
                drawKnob (sheet, g, s, frames[i], values[i], i == 0 ? "Cutoff" : (i == 1 ? "Resonance" : "Env Amt"));
            }

            {
                juce::Graphics::ScopedSaveState st (g);
                g.setOrigin (0, (int)(70 * s));
                drawSelector (sheet, g, s, "Sawtooth", "Osc 1 Shape");
            }

            for (int i = 0; i < 2; ++i)
            {
                juce::Graphics::ScopedSaveState st (g);
                g.setOrigin ((int)((float)(i * 110 + 130) * s), (int)(70 * s));
                drawToggle (sheet, g, s, i == 1, i == 0 ? "Sync" : "Glide");
            }

            {
                juce::Graphics::ScopedSaveState st (g);
                g.setOrigin (0, (int)(115 * s));
                drawEnvelope (sheet, g, s);
            }

            {
                juce::Graphics::ScopedSaveState st (g);
                g.setOrigin (0, (int)(200 * s));
                drawLcd (sheet, g, s);
            }

            {
                juce::Graphics::ScopedSaveState st (g);
                g.setOrigin ((int)(190 * s), (int)(200 * s));
                // The keys are drawn at 0.6 of the panel's scale.
                drawKeys (sheet, g, s * 0.6f);
            }

            // The panels start at x 20, 186, 468 and 858. The last one ends at 858 + 432 + 10 =
            // 1300, inside the 1600 width.
            x += (int)(360 * s) + 30;
        }

        // The y step is set by the tallest panel, at scale 1.2: 396 + 30.
        y += (int)(330 * 1.2f) + 30;

        {
            juce::Graphics::ScopedSaveState st (g);
            g.setOrigin (20, y);
            drawGrid (sheet, g, 1.0f);
        }

        {
            juce::Graphics::ScopedSaveState st (g);
            g.setOrigin (400, y);
            drawSmallWidgets (sheet, g);
        }

        {
            juce::Graphics::ScopedSaveState st (g);
            g.setOrigin (820, y);
            drawKeys (sheet, g, 1.0f);
        }

        bottom = y + 170;
    }

    // By this point the Graphics has gone out of scope. The crop keeps the drawn height, capped at
    // the canvas height.
    out = out.getClippedImage ({0, 0, width, juce::jmin (bottom, out.getHeight())});

    const auto target = cwd.getChildFile (argv[3]);
    juce::FileOutputStream stream (target);

    // The stream is rewound and truncated so that no bytes of an older, longer file remain after
    // the PNG.
    if (!stream.openedOk() || !stream.setPosition (0) || !stream.truncate().wasOk() ||
        !juce::PNGImageFormat().writeImageToStream (out, stream))
    {
        std::cerr << "tessel_image_sheet: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    // On success the written file's full path is printed to standard output.
    std::cout << target.getFullPathName() << "\n";
    return 0;
}
