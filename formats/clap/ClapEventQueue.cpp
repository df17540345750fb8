/*
 * Hands the plug-in's own parameter changes to the host through a ring of fixed-size records. push
 * takes the spin lock so that concurrent writers never claim the same slot, then fills one slot.
 * sendTo reads one record at a time, builds a CLAP value or gesture event for the parameter at the
 * stored index, and marks the slot read only after the host accepts the event.
 */
#include "ClapEventQueue.h"

bool ClapEventQueue::push (Kind kind, int parameterIndex, float normalised) noexcept
{
    const juce::SpinLock::ScopedLockType lock (writeLock);

    const auto scope = fifo.write (1);
    // When the ring is full nothing is reserved, so the change is dropped rather than overwriting
    // one not yet sent.
    if (scope.blockSize1 + scope.blockSize2 != 1)
        return false;

    records[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)] = { kind, parameterIndex, normalised };
    return true;
}

void ClapEventQueue::sendTo (const ClapAbi::OutputEvents& out, const ClapParameters& parameters) noexcept
{
    if (out.tryPush == nullptr)
        return;

    while (fifo.getNumReady() > 0)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        // The read is only committed by finishedRead, so a record the host refuses stays first in
        // line for the next call.
        fifo.prepareToRead (1, start1, size1, start2, size2);
        const auto& r = records[(size_t) (size1 == 1 ? start1 : start2)];

        bool pushed = true;

        if (const auto* e = parameters.at (r.index))
        {
            if (r.kind == Kind::value)
            {
                ClapAbi::EventParamValue event {};
                event.header = { sizeof (event), 0, ClapAbi::coreEventSpace, ClapAbi::EventType::paramValue, 0 };
                event.paramId = e->id;
                event.cookie = const_cast<ClapParameters::Entry*> (e);
                event.noteId = -1;
                event.portIndex = -1;
                event.channel = -1;
                event.key = -1;
                event.value = ClapParameters::plainFromNormalised (*e, r.value);
                pushed = out.tryPush (&out, &event.header);
            }
            else
            {
                ClapAbi::EventParamGesture event {};
                const auto type = r.kind == Kind::gestureBegin ? ClapAbi::EventType::paramGestureBegin
                                                               : ClapAbi::EventType::paramGestureEnd;
                event.header = { sizeof (event), 0, ClapAbi::coreEventSpace, type, 0 };
                event.paramId = e->id;
                pushed = out.tryPush (&out, &event.header);
            }
        }

        if (! pushed)
            return;

        fifo.finishedRead (1);
    }
}
