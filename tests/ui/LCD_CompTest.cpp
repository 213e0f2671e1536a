/*
 * Checks the program display: the bank-and-program text that setProgramDisplay builds and the
 * fields it stores, which zone a right-press reports at two display scales, and that the display
 * starts at 180 by 43 and draws at full and half snapshot scale, with or without a program name.
 */
#include <gtest/gtest.h>

#include "ui/MouseDriver.h"
#include "ui/toolkit/LCD_Comp.h"

using tessel::test::ChangeCounter;
using tessel::test::MouseDriver;

TEST (LCD_Comp, BankAndProgramText)
{
    struct Case
    {
        int bank, program;
        const char* text;
    };
    // Banks 0 to 3 read U1 to U4 and banks 4 to 7 read F1 to F4. The program is shown one higher
    // in three digits, so bank 4 with program 8 gives F1:009.
    const Case cases[] = {{0, 0, "U1:001"}, {3, 99, "U4:100"}, {7, 127, "F4:128"}, {4, 8, "F1:009"},
                          {2, 9, "U3:010"}, {1, 98, "U2:099"}, {5, 63, "F2:064"}};

    for (const auto& c : cases)
    {
        LCD_Comp display (nullptr);
        display.setProgramDisplay (c.bank, c.program, 9, "Warm Pad        ", "Bright Bass");
        EXPECT_EQ (display.firstLineLeftText, c.text) << c.bank << " " << c.program;
        EXPECT_EQ (display.bank, c.bank);
        EXPECT_EQ (display.program, c.program);
        EXPECT_EQ (display.value, 9);
        EXPECT_EQ (display.nameText, "Warm Pad        ");
        EXPECT_EQ (display.firstLineRightText, "Bright Bass");
    }
}

TEST (LCD_Comp, ClickZonesByPosition)
{
    struct Case
    {
        float scale;
        int x, y, zone;
    };
    // Zone boundaries scale with uiScale. At scale 2 the first line ends at y 44 and its left part
    // at x 124, twice 22 and 62.
    const Case cases[] = {
        {1.0f, 70, 22, 3},                                         // y exactly 22 is still the first line
        {1.0f, 10, 23, 2},                                         // below it: the name line, whatever x
        {1.0f, 170, 40, 2}, {1.0f, 62, 10, 1},                     // x exactly 62 is still left of the divide
        {1.0f, 63, 10, 3},  {1.0f, 5, 5, 1},   {2.0f, 124, 44, 1}, // zones scale with the display
        {2.0f, 125, 44, 3}, {2.0f, 20, 45, 2},
    };

    for (const auto& c : cases)
    {
        LCD_Comp display (nullptr);
        display.uiScale = c.scale;
        display.setBounds (0, 0, (int)(180 * c.scale), (int)(43 * c.scale));
        ChangeCounter counter (display);

        // In every case the right-press sets clickZone and sends one change message, which is
        // counted after dispatch.
        MouseDriver (display).press (c.x, c.y, MouseDriver::right());
        display.dispatchPendingMessages();

        EXPECT_EQ (display.clickZone, c.zone) << c.scale << " " << c.x << "," << c.y;
        EXPECT_EQ (counter.count, 1);
    }
}

TEST (LCD_Comp, StartsAt180By43AndDrawsAtBothScalesEvenWithoutName)
{
    LCD_Comp display (nullptr);
    EXPECT_EQ (display.getWidth(), 180);
    EXPECT_EQ (display.getHeight(), 43);

    for (const bool named : {true, false})
    {
        // An empty name must still leave visible pixels.
        display.setProgramDisplay (0, 0, 0, named ? "Init Program    " : "", "- Not Assigned -");

        for (const float scale : {1.0f, 0.5f})
        {
            const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (180 * scale));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (43 * scale));
            EXPECT_TRUE (tessel::test::hasVisiblePixels (image));
        }
    }
}
