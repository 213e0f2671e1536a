#pragma once

/**
    What the library list tells its owner.

    Threads: message thread only.
*/
class QhsFileListener
{
public:
    /** Codes of fileListAction. */
    enum Code
    {
        rowSelected = 201,    ///< value: the selected record's index
        countsChanged = 202   ///< value 100: every category count was recounted
    };

    virtual ~QhsFileListener() = default;

    /** A row was selected (201, the record index) or the counts were recounted (202, 100). */
    virtual void fileListAction (int code, int value) = 0;

    /** The list was double-clicked. */
    virtual void fileListDoubleClicked() = 0;
};
