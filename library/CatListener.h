#pragma once

/**
    What the category panel tells its owner: a category 0 to 25 was chosen, or 26 for all records.

    Threads: message thread only.
*/
class CatListener
{
public:
    virtual ~CatListener() = default;

    /** index 0 to 25: a category (byte 117 of a record); 26: all records. */
    virtual void categorySelected (int index) = 0;
};
