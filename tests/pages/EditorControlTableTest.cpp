// The editor control table as data (against the parameter tables and the page's sections) and the three
// set-up passes over a panel's 115 controls.

#include <gtest/gtest.h>

#include "model/ParDes.h"
#include "model/ParameterTables.h"
#include "ui/pages/EditorControlTable.h"
#include "ui/pages/EditorSection.h"
#include "ui/toolkit/QhsCont.h"

#include <map>
#include <set>

namespace
{
/** The parameters that have no control row: the spare slots of the array. */
const std::set<int> spareSlots{99, 100, 111, 112, 113, 114};

/** The four sequence destinations: a row each, but no section, far above the page. */
const std::set<int> sequenceDestinations{107, 108, 109, 110};

/** A panel's control array, built as both panels build theirs. */
struct ControlArray
{
    // Adds one control per slot as a hidden child of parent, then runs setupControls once over the
    // whole array, so any visibility, bounds, label or section a control has comes from that call
    // alone.
    ControlArray()
    {
        // The slot index is the parameter index; the OwnedArray owns each control while parent
        // only holds it as a child.
        for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
            parent.addChildComponent (controls.add (new QhsCont (nullptr)));

        EditorControlTable::setupControls (controls);
    }

    // Declared before controls, so on destruction the controls go first and parent outlives every
    // child it holds.
    juce::Component parent;
    juce::OwnedArray<QhsCont> controls;
};
} // namespace

TEST (EditorControlTable, RowsCoverEveryShownParameterOnceInAscendingOrder)
{
    const auto& rows = EditorControlTable::rows();
    // 109 rows are the 115 controls less the six spare slots.
    ASSERT_EQ (rows.size(), 109u);

    int previous = -1;
    std::set<int> covered;

    for (const auto& row : rows)
    {
        // A strict rise also proves that no parameter has two rows.
        EXPECT_GT (row.parameter, previous);
        previous = row.parameter;
        covered.insert (row.parameter);
        // rowFor must return the table's own row, compared here by address.
        EXPECT_EQ (EditorControlTable::rowFor (row.parameter), &row);
    }

    // Each slot is covered exactly when it is not spare: 98 is covered, 99 is not.
    for (int p = 0; p < EditorControlTable::numControls; ++p)
        EXPECT_EQ (covered.count (p) == 1, spareSlots.count (p) == 0) << p;

    // Below zero, spare or at or above numControls, a parameter has no row.
    for (const int p : {-1, 99, 100, 111, 114, 115, 183})
        EXPECT_EQ (EditorControlTable::rowFor (p), nullptr) << p;
}

TEST (EditorControlTable, RangesAndTextsAgreeWithTheParameterTablesSaveTheNarrowerRows)
{
    ParameterTables tables;
    // The tables answer displayType and maxValue only after buildAll.
    tables.buildAll();

    // The rows that offer fewer values than the parameter has.
    const std::map<int, std::pair<int, int>> narrower{{71, {20, 22}}, {74, {20, 22}}, {77, {20, 22}},
                                                      {80, {20, 22}}, {98, {1, 2}},   {105, {4, 5}}};

    for (const auto& row : EditorControlTable::rows())
    {
        SCOPED_TRACE (row.parameter);
        EXPECT_EQ (row.displayType, tables.displayType (row.parameter));
        // Tempo is the one row whose minimum is 30; every other starts at 0.
        EXPECT_EQ (row.minimum, row.parameter == 101 ? 30 : 0);

        // Each entry pairs the row's maximum with the table's: parameter 98 offers 0 to 1 of the
        // table's 0 to 2.
        if (const auto it = narrower.find (row.parameter); it != narrower.end())
        {
            EXPECT_EQ (row.maximum, it->second.first);
            EXPECT_EQ (tables.maxValue (row.parameter), it->second.second);
        }
        else
        {
            EXPECT_EQ (row.maximum, tables.maxValue (row.parameter));
        }
    }
}

TEST (EditorControlTable, ValueTextsReadAsAMusicianExpects)
{
    struct Case
    {
        int parameter;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {101, 30, "30 bpm"},
        {101, 250, "250 bpm"}, // tempo: the only range not starting at 0
        {25, 0, "-127"},
        {25, 127, "0"},
        {72, 254, "127"}, // amounts read -127 to 127
        {1, 0, "-50"},
        {7, 100, "50"}, // fine tunes read -50 to 50
        {108, 48, "Sequencer 1 Slew"},
        {110, 48, "Sequencer 2 Slew"},
        {105, 4, "Key Step"},
        {98, 0, "NORMAL"},
        {98, 1, "TOGGLE"},
        {24, 0, "OFF"},
        {24, 1, "ON"},
    };

    for (const auto& c : cases)
    {
        const auto* row = EditorControlTable::rowFor (c.parameter);
        ASSERT_NE (row, nullptr) << c.parameter;
        // Amount texts read the value less 127, so 0 shows "-127" and 254 shows "127".
        EXPECT_EQ (ParDes::valueText (row->displayType, c.value), juce::String (c.text)) << c.parameter;
    }

    // Sequence destinations 1 and 3 stop at 47; 2 and 4 reach the slew at 48.
    EXPECT_EQ (EditorControlTable::rowFor (107)->maximum, 47);
    EXPECT_EQ (EditorControlTable::rowFor (109)->maximum, 47);
    EXPECT_EQ (EditorControlTable::rowFor (108)->maximum, 48);
    EXPECT_EQ (EditorControlTable::rowFor (110)->maximum, 48);
}

TEST (EditorControlTable, EveryControlWithASectionLiesInsideIt)
{
    for (const auto& row : EditorControlTable::rows())
    {
        SCOPED_TRACE (row.parameter);

        if (sequenceDestinations.count (row.parameter) != 0)
        {
            EXPECT_EQ (row.section, EditorControlTable::noSection);
            // row.y - 16 is the control's top, the same shift the bounds use; top plus height
            // below 0 puts the whole control above the page.
            EXPECT_LT (row.y - 16 + row.height, 0); // above the page
            continue;
        }

        // Every other row needs a section from 0 up to, but not including, displayArea.
        ASSERT_TRUE (juce::isPositiveAndBelow (row.section, EditorSection::displayArea));
        const auto& s = EditorSection::at (row.section);
        const juce::Rectangle<int> section (s.x, s.y, s.width, s.height);
        EXPECT_TRUE (section.contains (juce::Rectangle<int> (row.x, row.y - 16, row.width, row.height)))
            << "section " << row.section;
    }
}

TEST (EditorControlTable, SectionsDoNotOverlapAndTheirHitTestIsStrict)
{
    const auto& sections = EditorSection::all();

    for (size_t i = 0; i < sections.size(); ++i)
    {
        // Each section's index must equal its place in the list, so at() and all() agree.
        EXPECT_EQ (sections[i].index, (int)i);
        const juce::Rectangle<int> a (sections[i].x, sections[i].y, sections[i].width, sections[i].height);

        for (size_t j = i + 1; j < sections.size(); ++j)
        {
            const juce::Rectangle<int> b (sections[j].x, sections[j].y, sections[j].width, sections[j].height);
            EXPECT_FALSE (a.intersects (b)) << i << " and " << j;
        }
    }

    struct Case
    {
        int x, y;
        float scale;
        int section;
    };
    const float s1012 = 1012.0f / 1191.0f; // 35·s = 29.74, 597·s = 507.27, 165·s = 140.20
    // The hit test excludes every edge: at scale 1, x 35 and 597 miss while 36 and 596 hit; at
    // s1012, 29 misses and 30 hits because the edge falls at 29.74.
    const Case cases[] =
        {
            {36, 200, 1.0f, 0},   {35, 200, 1.0f, -1},   {596, 200, 1.0f, 0},  {597, 200, 1.0f, -1},
            {100, 165, 1.0f, -1}, {100, 166, 1.0f, 0},   {100, 318, 1.0f, 0},  {100, 319, 1.0f, -1},
            {30, 150, s1012, 0},  {29, 150, s1012, -1},  {507, 150, s1012, 0}, {508, 150, s1012, -1},
            {100, 141, s1012, 0}, {100, 140, s1012, -1}, {700, 100, 1.0f, 10}, {1100, 100, 1.0f, 6},
            {2, 2, 1.0f, -1},     {603, 300, 1.0f, -1}, // outside, and the gap between sections 0 and 3
            {18, 83, 0.5f, 0},    {17, 83, 0.5f, -1},   // 35·0.5 = 17.5
        };

    for (const auto& c : cases)
        EXPECT_EQ (EditorSection::sectionAt (c.x, c.y, c.scale), c.section) << c.x << "," << c.y << " at " << c.scale;
}

TEST (EditorControlTable, SetUpPassesGiveEachSlotItsRowSectionAndVisibility)
{
    ControlArray array;
    auto& controls = array.controls;

    for (int slot = 0; slot < EditorControlTable::numControls; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto* control = controls[slot];
        const auto* row = EditorControlTable::rowFor (slot);
        // The hidden slots are 108 to 110; 107 stays visible though it lies above the page, and
        // the spare slots 111 to 114 are visible with empty bounds.
        EXPECT_EQ (control->isVisible(), slot <= 107 || slot >= 111);

        if (row == nullptr)
        {
            // A spare slot: no size, label or section, never seen.
            EXPECT_TRUE (control->getBounds().isEmpty());
            EXPECT_TRUE (control->label.isEmpty());
            EXPECT_LT (control->groupId, 0);
            continue;
        }

        // A slot with a row carries that row's parameter, label, bounds, range, kind, display type
        // and section, and starts at value 0.
        EXPECT_EQ (control->parameterIndex, slot);
        EXPECT_EQ (control->label, juce::String (row->label));
        EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (row->x, row->y - 16, row->width, row->height));
        EXPECT_EQ (control->minimum, row->minimum);
        EXPECT_EQ (control->maximum, row->maximum);
        EXPECT_EQ (control->ControlType, row->kind);
        EXPECT_EQ (control->displayType, row->displayType);
        // groupId is the row's section, which a right click uses to pick the enlarged section.
        EXPECT_EQ (control->groupId, row->section);
        EXPECT_EQ (control->value, 0);
    }

    // Spot checks a reader can follow: a state event for parameter 28 reaches the filter's "Attack".
    struct Case
    {
        int slot;
        const char* label;
        int group;
        int kind;
    };
    // Slot 107 has group -1, the group of a sequence destination that has no section.
    const Case cases[] = {
        {28, "Attack", 0, 3}, {36, "Attack", 1, 3}, {66, "Attack", 2, 3},   {15, "Pitch Bend Range", 6, 0},
        {96, "", 8, 0},       {104, "", 6, 1},      {24, "4 Pole", 0, 101}, {107, "Sequence 1 Dest", -1, 0}};

    for (const auto& c : cases)
    {
        // Three controls share the label "Attack"; only their groups 0, 1 and 2 tell them apart.
        EXPECT_EQ (controls[c.slot]->label, juce::String (c.label)) << c.slot;
        EXPECT_EQ (controls[c.slot]->groupId, c.group) << c.slot;
        EXPECT_EQ (controls[c.slot]->ControlType, c.kind) << c.slot;
    }
}
