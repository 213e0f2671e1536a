#pragma once

/**
    The numbers the main component's handlers are called with.

    MainCompButtonId: the identifiers that reach MainComp::handleButtonCommand: the seven toolbar buttons and
    the two page buttons that switch the view (their identifiers are the view modes they select). Every
    other identifier is ignored.

    PopupCode: the overlays MainComp::showPopup opens and closes.

    Threads: constants.
*/
namespace MainCompCodes
{
enum MainCompButtonId
{
    recvButton = 71,
    editButton = 73,
    fileButton = 75,
    midiButton = 77,
    programPageButton = 97,
    sequencerPageButton = 98,
    bankButton = 99,
    sendButton = 701,
    writeButton = 969
};

enum PopupCode
{
    writeDialogPopup = 100,
    aboutBoxPopup = 102,
    programListPopup = 103,
    globalsWindowPopup = 104
};
} // namespace MainCompCodes
