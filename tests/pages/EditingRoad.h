#pragma once

#include "support/Snapshot.h"

#include "processor/ProcessorFixture.h"
#include "ui/MouseDriver.h"
#include "ui/pages/EditorPanel.h"
#include "ui/pages/FlashPanel.h"
#include "ui/pages/SeqClass.h"
#include "ui/pages/SeqPanel.h"
#include "ui/toolkit/QhsCont.h"

#include <array>
#include <utility>
#include <vector>

namespace tessel::test
{
/** One NRPN write as the synthesizer decodes it from controllers 99, 98, 6 and 38. */
struct NrpnWrite
{
    int number;
    int value;

    bool operator== (const NrpnWrite& other) const { return number == other.number && value == other.value; }
};

inline std::ostream& operator<< (std::ostream& os, const NrpnWrite& w)
{
    return os << "{" << w.number << ", " << w.value << "}";
}

/**
    The road every edit on the pages takes: a real processor with the simulated synthesizer behind its
    ports. followModel plays the main component's part: it hands each program-parameter event back to the
    pages that show the parameter (the editor page, the enlarged view's shown controls, the sequencer page
    and its tracks), as the editor window does.
*/
class EditingRoad : public ProcessorWithSynth
{
protected:
    /** The tracks and page that followModel feeds (not owned). */
    std::array<SeqClass*, 4> fedTracks{};
    SeqPanel* fedPage = nullptr;
    EditorPanel* fedEditor = nullptr;
    FlashPanel* fedFlash = nullptr;

    /** Every program-parameter event since the last call, as (parameter, value), handed back to the
        tracks and the page. */
    std::vector<std::pair<int, int>> followModel()
    {
        std::vector<std::pair<int, int>> edits;

        for (auto word : takeEvents())
        {
            if (StateEvent::getType (word) != programParameterEvent)
                continue;

            const auto index = (int)StateEvent::getIndex (word);
            const auto value = (int)StateEvent::getValue (word);
            edits.emplace_back (index, value);

            if (index >= 120 && index <= 183)
            {
                if (auto* track = fedTracks[(size_t)((index - 120) / 16)])
                    track->showStepValue ((index - 120) % 16, value);

                continue;
            }

            if (fedEditor != nullptr)
                fedEditor->setControlValue (fedEditor->getControl (index), value);

            if (fedFlash != nullptr && fedFlash->isShown (index))
                fedFlash->setControlValue (fedFlash->getControl (index), value);

            if (fedPage != nullptr && index >= 95 && index <= 114)
            {
                if (auto* control = fedPage->controlForParameter (index))
                    fedPage->setControlValue (control, value);
            }
        }

        return edits;
    }

    /** The NRPN writes the synthesizer has received since the last call, in order. */
    std::vector<NrpnWrite> nrpnWrites()
    {
        const auto bytes = synth.receivedBeforeMarker ([this] { processor->midiState.sendNoteOn (1, 0x7f, 1); });
        std::vector<NrpnWrite> writes;

        for (const auto& m : bytes)
        {
            if (m.size() != 3 || (m[0] & 0xf0) != 0xb0)
                continue;

            switch (m[1])
            {
                case 99:
                    numberMsb = m[2];
                    break;
                case 98:
                    numberLsb = m[2];
                    break;
                case 6:
                    valueMsb = m[2];
                    break;
                case 38:
                    writes.push_back ({numberMsb * 128 + numberLsb, valueMsb * 128 + m[2]});
                    break;
                default:
                    break;
            }
        }

        return writes;
    }

    /** The synthesizer's side of the controllers' running state: a write may carry only 38, or 6 and 38. */
    int numberMsb = 0, numberLsb = 0, valueMsb = 0;

    /** The NRPN number of a program parameter. */
    int nrpnOf (int parameter) const { return processor->midiState.parameterTables.nrpnNumber (parameter); }

    /** The edit buffer's byte of a program parameter. */
    int editBufferByte (int parameter) const
    {
        return processor->midiState.workingBank->getEditBufferRecord().bytes[(size_t)parameter];
    }
};

} // namespace tessel::test
