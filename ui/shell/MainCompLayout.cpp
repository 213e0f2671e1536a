#include "ui/shell/MainCompLayout.h"

float MainCompLayout::scaleForWidth (int width) noexcept
{
    return (float) ((double) width / (double) designWidth);
}

int MainCompLayout::scaled (float designLength, float scale) noexcept
{
    return (int) (designLength * scale);
}

int MainCompLayout::keyboardTopFor (float scale) noexcept
{
    return scaled ((float) keyboardStripDesignTop, scale);
}

MainCompLayout::Pages MainCompLayout::pagesFor (int width, int keyboardTop, int viewMode, bool programListShown,
                                                bool sequencerExpanded)
{
    const auto s = scaleForWidth (width);
    // A window far smaller than the editor allows leaves the pages no height rather than a negative one.
    const auto pageHeight = juce::jmax (0, keyboardTop - titleBarHeight);
    Pages pages;

    if (programListShown)
    {
        // A strip of the editor page stays in sight above the list; it keeps whatever scale it had.
        pages.editorPage = { 0, titleBarHeight, width, scaled (164.0f, s) };
    }
    else if (viewMode == editorView)
    {
        pages.sequencerPageHidden = true;
        pages.editorPage = { 0, titleBarHeight, width, pageHeight };
        pages.editorPageRescaled = true;
        pages.editorPageScale = s;
        pages.editorPageShown = true;
    }

    if (viewMode == sequencerView)
    {
        pages.sequencerPage = { 0, titleBarHeight, width, pageHeight };
        pages.sequencerPageShown = true;

        // The editor page shrinks to a thumbnail over the sequencer page; the expanded one-track mode keeps
        // it hidden where the expansion put it.
        pages.editorPage = { scaled (700.0f, s), (int) (200.0f * s + (float) titleBarHeight), scaled (456.0f, s),
                             scaled (264.0f, s) };
        pages.editorPageRescaled = ! sequencerExpanded;
        pages.editorPageScale = s * thumbnailScale;
        pages.editorPageThumbnail = ! sequencerExpanded;
        pages.editorPageShown = ! sequencerExpanded;
    }

    return pages;
}

MainCompLayout::ProgramList MainCompLayout::programListFor (int width, float scale, int keyboardTop)
{
    ProgramList p;
    const auto e = scaled (33.0f, scale);
    const auto f = scaled (165.0f, scale);
    p.frame = { e, f, juce::jmax (0, width - 2 * e), juce::jmax (0, keyboardTop - f - 30) };

    const auto g = (width - 550) / 2;
    const auto h = g - 100;
    p.listLeft = g;
    p.bankColumnLeft = h;

    for (int k = 0; k < (int) p.bankButtons.size(); ++k)
        p.bankButtons[(size_t) k] = { h, f + 40 + 36 * k };

    p.menuButtons = { juce::Point<int> { g, f + 4 }, { g + 78, f + 4 }, { g + 156, f + 4 } };
    p.loadedDataSwitch = { g + 244, f + 10 };

    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 4; ++i)
            p.categoryButtons[(size_t) (i + 4 * j)] = { g + 380 + 78 * i, f + 40 + 36 * j };

    // Whole rows only.
    p.listHeight = juce::jmax (0, ((keyboardTop - f - 84) / programListRowHeight) * programListRowHeight);

    p.okButton = { p.categoryButtons[3].x, f + p.listHeight + 22 };
    p.list = { g, f + 40, programListWidth, p.listHeight };
    p.page = { 0, titleBarHeight, width, juce::jmax (0, keyboardTop - 24) };
    return p;
}
