// Which sound goes into which slot of the three factory banks, and which programs carry their category.
//
// Bank F1 opens with a bright bass, an unassigned synth sound and a motion sound (categories 9, 0 and
// 15) and then runs through the families, each about five times, each program carrying its family's category.
// Bank F2 runs through the families in another order and leaves every category unassigned (0). Bank F3
// does the same from a third starting point and assigns a category to five programs only.

#include "tools/sounds/SoundDesigner.h"

namespace sounds
{
namespace
{
/** The order in which the banks run through the families. */
const Family familyOrder[numFamilies] = {
    Family::brightBass, Family::pad, Family::brightLead, Family::keys, Family::sequence,
    Family::softBass, Family::strings, Family::resLead, Family::organ, Family::arpeggio,
    Family::resBass, Family::brass, Family::softLead, Family::bell, Family::motion,
    Family::subBass, Family::evolution, Family::sync, Family::vox, Family::percussion,
    Family::synth, Family::harmonics, Family::pluck, Family::noise, Family::soundFx,
    Family::wind
};

/** The programs of bank F3 that carry their category; all others are unassigned. */
constexpr int categorisedInThirdBank[] = { 0, 31, 64, 96, 127 };

std::vector<PlannedSound> roundRobin (int firstSlotInOrder, int count, bool categorised)
{
    std::vector<PlannedSound> plan;

    for (int i = 0; i < count; ++i)
        plan.push_back ({ familyOrder[(firstSlotInOrder + i) % numFamilies], categorised });

    return plan;
}
} // namespace

std::vector<PlannedSound> bankPlan (int bank)
{
    std::vector<PlannedSound> plan;

    if (bank == 0)
    {
        plan.push_back ({ Family::brightBass, true }); // category 9
        plan.push_back ({ Family::synth, false });     // category 0
        plan.push_back ({ Family::motion, true });     // category 15

        for (const auto& slot : roundRobin (1, 125, true))
            plan.push_back (slot);
    }
    else if (bank == 1)
    {
        plan = roundRobin (7, 128, false);
    }
    else
    {
        plan = roundRobin (16, 128, false);

        for (auto slot : categorisedInThirdBank)
            plan[(size_t) slot].categorised = true;
    }

    return plan;
}
} // namespace sounds
