#include "LatencyDelay.h"

LatencyDelay::LatencyDelay()
{
    buffer.clear();
    leftRing = buffer.getWritePointer (0);
    rightRing = buffer.getWritePointer (1);
}
