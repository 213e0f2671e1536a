#pragma once

// Every panel and dialog of the opened editor, one after the other, at a frame size a host gives: each
// must lie inside the main component, which lies inside the frame and keeps to the editor's limits, and
// the keyboard strip at rest shows nothing but its title bar. Shared by both editions' tests.

#include "GlobalsWindowFixture.h"

#include "ui/pages/EditorPanel.h"
#include "ui/pages/KeyBrd.h"
#include "ui/pages/KeyStripGeometry.h"
#include "ui/pages/SeqPanel.h"
#include "ui/shell/AboutPanel.h"
#include "ui/shell/BankComp.h"
#include "ui/shell/Global_Container.h"
#include "ui/shell/MIDI_scan.h"
#include "ui/shell/WriteSnd.h"
#include "ui/toolkit/AppBar.h"

namespace tessel::test
{
class EditorSizesFixture : public GlobalsWindowFixture
{
protected:
    struct FrameSize
    {
        int width, height;
    };

    /** The two first sizes, the largest, and a host frame dragged past the largest width. */
    static constexpr FrameSize frameSizes[] = {{1012, 595}, {1191, 700}, {1429, 1046}, {1600, 966}};

    /** The component's area in the main component's coordinates. */
    juce::Rectangle<int> areaInMainComp (juce::Component& c)
    {
        return mainComp().getLocalArea (&c, c.getLocalBounds());
    }

    /** The component lies inside the main component; a dialog's visible children too (the pages and the
        title bar have children that overhang on purpose, cut off at their edges). */
    void expectInside (juce::Component& c, const char* what, bool withChildren = true)
    {
        const auto inside = mainComp().getLocalBounds();
        EXPECT_TRUE (inside.contains (areaInMainComp (c))) << what << " at " << areaInMainComp (c).toString();

        if (withChildren)
            for (auto* child : c.getChildren())
                if (child->isVisible())
                    EXPECT_TRUE (inside.contains (areaInMainComp (*child)))
                        << what << ": a child at " << areaInMainComp (*child).toString();
    }

    /** A click on a button of either kind: drawn by itself or holding a bar. */
    static void click (QhsBut& button)
    {
        if (button.getChildButton() != nullptr)
            return press (button);

        MouseDriver mouse (button);
        mouse.press (5, 5);
        mouse.release (5, 5);
    }

    /** Sets the frame's size as a host does and checks every panel and dialog at it. */
    void checkEverythingInsideAt (FrameSize size)
    {
        SCOPED_TRACE (juce::String (size.width) + "x" + juce::String (size.height));
        editor->setSize (size.width, size.height);

        auto& comp = mainComp();
        const auto width = juce::jmin (size.width, 1429);
        const auto height = juce::jmin (size.height, 1046);
        EXPECT_EQ (comp.getBounds(), juce::Rectangle<int> (0, 0, width, height));

        // At rest the strip shows its title bar at the bottom edge and nothing more; the pages end there.
        const auto s = state().uiScale.load();
        auto& strip = *comp.keyboardStrip;
        EXPECT_EQ (strip.getY() + KeyStripGeometry::titleBarHeight (s), height);
        EXPECT_EQ (comp.editorPanel->getBottom(), strip.getY());
        expectInside (*comp.appBar, "title bar", false);
        expectInside (*comp.editorPanel, "editor page", false);

        // The sequencer view and its thumbnail, and back.
        click (*comp.editorPanel->getSequencerButton());
        EXPECT_TRUE (comp.seqPanel->isVisible());
        EXPECT_EQ (comp.seqPanel->getBottom(), strip.getY());
        expectInside (*comp.seqPanel, "sequencer page", false);
        expectInside (*comp.editorPanel, "thumbnail", false);
        click (*comp.seqPanel->programButton);

        // The program-list page.
        pressToolbar (99);
        EXPECT_TRUE (comp.bankPage->isVisible());
        expectInside (*comp.bankPage, "program-list page");
        writeSnapshot (comp, snapshotName ("ProgramList", size));
        pressToolbar (99);

        // The write dialog and its panel.
        pressToolbar (969);
        auto& dialog = *comp.writeDialog;
        expectInside (dialog, "write dialog");
        EXPECT_TRUE (comp.getLocalBounds().contains (
            juce::Rectangle<int> (dialog.panelX, dialog.panelY, dialog.panelWidth, dialog.panelHeight) +
            areaInMainComp (dialog).getTopLeft()))
            << "the write dialog's panel";
        writeSnapshot (comp, snapshotName ("Write", size));
        pressToolbar (969);

        // The GLOBALS window and its global-settings panel.
        auto& window = openPanel();
        expectInside (window, "GLOBALS window");
        window.openGlobalsEditor();
        ASSERT_NE (window.globalContainer, nullptr);
        expectInside (*window.globalContainer, "global-settings panel");
        writeSnapshot (comp, snapshotName ("Globals", size));
        window.openGlobalsEditor();
        pressToolbar (77);
        EXPECT_FALSE (comp.globalsWindowOpen);

        // The connection check and the about box.
        comp.showConnectionCheck (true);
        ASSERT_NE (comp.connectionCheck, nullptr);
        expectInside (*comp.connectionCheck, "connection check");
        comp.showConnectionCheck (false);

        comp.showPopup (102, true, 0);
        ASSERT_NE (comp.aboutPanel, nullptr);
        expectInside (*comp.aboutPanel, "about box");
        comp.showPopup (102, false, 0);

        // Everything closed again: the editor page over the strip's title bar.
        writeSnapshot (*editor, snapshotName ("Editor", size));
    }

    virtual juce::String editionName() const = 0;

    juce::String snapshotName (const juce::String& what, FrameSize size) const
    {
        return editionName() + what + "At" + juce::String (size.width) + "x" + juce::String (size.height);
    }
};
} // namespace tessel::test
