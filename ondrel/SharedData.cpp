/*
 * Holds one process-wide set of 21 interface images and re-tints them on request. A pass decodes
 * the embedded originals, tints them when brightness or contrast is not zero, and swaps them into
 * the member slots under imageLock. setBrightnessContrast runs that pass on the caller's thread or
 * starts this object's own thread, which repeats passes while requests arrive and then calls the
 * waiting completions. requestLock guards the tint values, the busy and pending flags and the
 * completion list.
 */
#include "SharedData.h"

#include <TovikResources.h>

#include <algorithm>
#include <cstring>

SharedData::SharedData()
    : juce::Thread (juce::String (JucePlugin_Name) + "GraphicUpdate")
{
    loadImages();
}

SharedData::~SharedData()
{
    // A running pass notices the request between images; its completion is not called.
    stopThread (-1);
}

std::shared_ptr<SharedData> SharedData::getInstance()
{
    // Both statics are set up once per process; holding the instance only weakly lets it be freed
    // when the last caller drops it, and the next call then decodes a new set.
    static juce::SpinLock lock;
    static std::weak_ptr<SharedData> current;

    // Building under the lock means a second caller waits for the first one's
    // instance instead of decoding a second set.
    const juce::SpinLock::ScopedLockType scopedLock (lock);

    if (auto instance = current.lock())
        return instance;

    auto instance = std::make_shared<SharedData>();
    current = instance;
    return instance;
}

// Addresses of the members in the same order as slotSpecs and Slot, so index i of a Slots array
// always pairs with the same member.
std::array<juce::Image*, 21> SharedData::slots() noexcept
{
    return { &backgroundImage, &mediumKnobStrip, &sevenStepKnobStrip, &tenStepKnobStrip, &smallKnobStrip,
             &masterKnobStrip, &multiplierKnobStrip, &meterStrip, &smallMeterStrip, &qKnobStrip,
             &syncOnImage, &syncOffImage, &softClipOnImage, &softClipOffImage, &powerOnImage, &powerOffImage,
             &leverOnImage, &leverOffImage, &toggleOnImage, &toggleOffImage, &tapeLabelImage };
}

SharedData::Slots SharedData::decodeImages()
{
    Slots images;

    for (const auto index : loadOrder)
    {
        const auto* fileName = slotSpecs[(size_t) index].fileName;

        // A linear search of the embedded resources by original file name; a slot whose file is
        // not found, or whose data comes back null, stays an invalid image.
        for (int i = 0; i < TovikResources::namedResourceListSize; ++i)
        {
            if (std::strcmp (TovikResources::originalFilenames[i], fileName) != 0)
                continue;

            int size = 0;
            if (const auto* data = TovikResources::getNamedResource (TovikResources::namedResourceList[i], size))
                images[(size_t) index] = juce::ImageCache::getFromMemory (data, size);
            break;
        }
    }

    return images;
}

// Swapping rather than assigning leaves the old images in the caller's array, so they are released
// after this returns and the lock is dropped.
void SharedData::publish (Slots& images)
{
    const juce::ScopedLock sl (imageLock);
    auto targets = slots();

    for (size_t i = 0; i < targets.size(); ++i)
        std::swap (*targets[i], images[i]);
}

void SharedData::loadImages()
{
    auto images = decodeImages();
    publish (images);
}

std::array<juce::Image, 21> SharedData::copyImages() const
{
    const juce::ScopedLock sl (imageLock);
    auto targets = const_cast<SharedData*> (this)->slots();

    std::array<juce::Image, 21> copy;
    for (size_t i = 0; i < targets.size(); ++i)
        copy[i] = *targets[i];
    return copy;
}

int SharedData::setBrightnessContrast (float newBrightness, float newContrast, std::function<void()> completion)
{
    auto startWorker = false;
    auto passHere = false;
    auto ticket = 0;

    {
        const juce::ScopedLock sl (requestLock);
        brightness = newBrightness;
        contrast = newContrast;

        if (completion)
        {
            ticket = nextTicket++;
            completions.push_back ({ ticket, std::move (completion) });
        }

        if (workerBusy)
        {
            // Two passes must never write the set at once: the worker runs this one next.
            passPending = true;
        }
        else
        {
            // When the worker is idle, a request with a completion (tickets count up from 1)
            // starts the worker with a pass pending; one without (ticket 0) runs the pass right
            // here and leaves workerBusy false.
            startWorker = ticket != 0;
            passHere = ! startWorker;
            workerBusy = passPending = startWorker;
        }
    }

    if (startWorker)
    {
        // The worker may still be returning from its last pass.
        waitForThreadToExit (-1);
        startThread();
    }
    else if (passHere)
    {
        runPass();
    }

    return ticket;
}

void SharedData::withdrawCompletion (int ticket)
{
    const juce::ScopedLock sl (requestLock);
    completions.erase (std::remove_if (completions.begin(), completions.end(),
                                       [ticket] (const Completion& c) { return c.ticket == ticket; }),
                       completions.end());
}

int SharedData::getNumPendingCompletions() const
{
    const juce::ScopedLock sl (requestLock);
    return (int) completions.size();
}

void SharedData::run()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (requestLock);
            // The busy flag is cleared under the same lock that setBrightnessContrast tests, so a
            // request made after this point starts the worker again instead of staying pending
            // with no one to run it.
            if (! passPending || threadShouldExit())
            {
                workerBusy = false;
                return;
            }
            passPending = false;
        }

        runPass();

        // Completions are called outside the lock, so one may itself make a new request; withheld
        // ones stay in the list for a later loop.
        std::vector<Completion> due;
        {
            const juce::ScopedLock sl (requestLock);
            // A newer request still to run would change the images under the callers: answer after that one.
            if (! passPending && ! threadShouldExit())
                due.swap (completions);
        }

        for (auto& c : due)
            c.function();
    }
}

void SharedData::runPass()
{
    float passBrightness, passContrast;
    {
        const juce::ScopedLock sl (requestLock);
        passBrightness = brightness;
        passContrast = contrast;
    }

    // Always from the untinted images, so tints never accumulate.
    auto images = decodeImages();

    if (passBrightness != 0.0f || passContrast != 0.0f)
    {
        for (const auto index : loadOrder)
        {
            // When the thread is asked to stop, the pass ends without publishing, so the slots
            // keep their previous images.
            if (threadShouldExit())
                return;

            images[(size_t) index] = adjustImage (images[(size_t) index], passBrightness, passContrast);
        }
    }

    publish (images);
}

juce::Image SharedData::adjustImage (const juce::Image& image, float brightness, float contrast)
{
    if (! image.isValid())
        return {};

    // The cache shares the source: tint a copy.
    auto result = image.createCopy();

    // Contrast 0 gives factor 1; contrast 0.5 gives c = 50 and factor = 305 * 259 / (209 * 255),
    // about 1.48; brightness 0.5 gives offset 64.
    const auto c = contrast * 100.0f;
    const auto factor = (c + 255.0f) * 259.0f / ((259.0f - c) * 255.0f);
    const auto offset = brightness * 128.0f;

    const auto channel = [factor, offset] (juce::uint8 value) -> juce::uint8
    {
        // With factor 1 and offset 64, a channel value 200 gives 264 and is clamped to 255; with
        // factor 1.48 and no offset, 100 gives about 86.5, truncated to 86.
        const auto v = ((float) value - 128.0f) * factor + 128.0f + offset;
        if (! (v > 0.0f)) // NaN too: a damaged setting must not reach the cast
            return 0;
        if (v > 255.0f)
            return 255;
        return (juce::uint8) v;
    };

    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, juce::Colour (channel (colour.getRed()), channel (colour.getGreen()),
                                                       channel (colour.getBlue()), colour.getAlpha()));
        }
    }

    return result;
}
