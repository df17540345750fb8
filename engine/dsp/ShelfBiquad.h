#pragma once

#include "Biquad.h"

// The saturator's emphasis section: always a low shelf (type 5).
class ShelfBiquad : public Biquad
{
public:
    ShelfBiquad (double shelfFrequency, double shelfQ, double shelfGainDb)
        : Biquad (5, shelfFrequency, shelfQ, shelfGainDb)
    {
    }
};
