/*
 * Loads the four keyboard key images once, through TesselImages, in the constructor's initialiser
 * list.
 */
#include "ui/toolkit/QhsResor.h"

#include "ui/toolkit/TesselImages.h"

QhsResor::QhsResor()
    : whiteKeyUp (TesselImages::get (TesselImages::keyWhiteUp))
    , whiteKeyDown (TesselImages::get (TesselImages::keyWhiteDown))
    , blackKeyUp (TesselImages::get (TesselImages::keyBlackUp))
    , blackKeyDown (TesselImages::get (TesselImages::keyBlackDown))
{
}

QhsResor::~QhsResor() = default;
