/*
 * Tests the shared set of decoded images: the per-channel brightness and contrast tint, the pixel
 * size and frame count of every slot, sharing among processors through shared_ptr, and the tint
 * pass that runs on the caller's thread or on the set's own worker. expectedTint recomputes the
 * tint curve by hand, and tests compare opaque probe pixels of tinted copies against it. Tests
 * that call getInstance first reset the tint to zero, so they start from untinted images whatever
 * an earlier request left behind. Worker tests wait on an event with a long timeout and then wait
 * for the thread to end before checking results.
 */
#include "ondrel/SharedData.h"
#include "engine/TestDocuments.h"
#include "engine/TovikInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A hang guard only: passes finish far sooner.
constexpr int patienceMs = 120000;

// A 3 by 2 image filled with one colour; its pixel format is passed through so the tint can be
// checked to keep it.
juce::Image solid (juce::Image::PixelFormat format, juce::Colour colour)
{
    juce::Image image (format, 3, 2, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// The tint of one channel, worked out by hand for the named cases below.
struct TintCase { const char* name; float brightness, contrast; juce::uint8 in, out; };
const TintCase tintCases[] = {
    { "neutral", 0.0f, 0.0f, 77, 77 },
    { "brightness +0.3 on 100", 0.3f, 0.0f, 100, 138 },   // 100 + 38.4, truncated
    { "brightness +0.3 on 240", 0.3f, 0.0f, 240, 255 },
    { "brightness -0.5 on 10", -0.5f, 0.0f, 10, 0 },
    { "contrast +0.3 on 200", 0.0f, 0.3f, 200, 219 },     // 128 + 72 * 1.2640
    { "contrast +0.3 on 50", 0.0f, 0.3f, 50, 29 },
    { "contrast -0.3 on 0", 0.0f, -0.3f, 0, 26 },         // 128 - 128 * 0.7908
    { "contrast -0.3 on 255", 0.0f, -0.3f, 255, 228 },    // 128 + 127 * 0.7908
    { "both on 128", 0.2f, 0.2f, 128, 153 },              // 128 + 25.6
};

// Contrast times 100 sets the factor f that stretches the channel about 128, and brightness times
// 128 is then added; results at or below 0 give 0, above 255 give 255, and anything in between is
// truncated.
juce::uint8 expectedTint (juce::uint8 value, float brightness, float contrast)
{
    const auto c = contrast * 100.0f;
    const auto f = (c + 255.0f) * 259.0f / ((259.0f - c) * 255.0f);
    const auto v = ((float) value - 128.0f) * f + 128.0f + brightness * 128.0f;
    return v <= 0.0f ? 0 : v > 255.0f ? 255 : (juce::uint8) v;
}

// A spot inside each image that is neither black nor white in the drawn artwork.
juce::Point<int> probe (const juce::Image& image)
{
    // Centre column, with the row capped at 40 so tall strips are probed inside their first frame.
    return { image.getWidth() / 2, juce::jmin (image.getHeight() / 2, 40) };
}
} // namespace

TEST (SharedDataTint, ChannelsFollowTheBrightnessContrastCurve)
{
    for (const auto& c : tintCases)
    {
        // Red carries the case's input, while green 0 and blue 255 test the curve at both ends in
        // the same pass.
        const auto source = solid (juce::Image::RGB, juce::Colour (c.in, (juce::uint8) 0, (juce::uint8) 255));
        const auto tinted = SharedData::adjustImage (source, c.brightness, c.contrast);
        const auto pixel = tinted.getPixelAt (1, 1);

        EXPECT_EQ (pixel.getRed(), c.out) << c.name;
        EXPECT_EQ (pixel.getGreen(), expectedTint (0, c.brightness, c.contrast)) << c.name;
        EXPECT_EQ (pixel.getBlue(), expectedTint (255, c.brightness, c.contrast)) << c.name;
        // The shared source stays as it was.
        EXPECT_EQ (source.getPixelAt (1, 1).getRed(), c.in) << c.name;
        // The tint must return an image in the source's pixel format.
        EXPECT_EQ (tinted.getFormat(), source.getFormat()) << c.name;
    }
}

TEST (SharedDataTint, AlphaIsKeptAndEmptyImagesStayEmpty)
{
    // A fully transparent input stays transparent even under strong settings.
    const auto clear = SharedData::adjustImage (solid (juce::Image::ARGB, juce::Colour (0x00000000)), 0.5f, 0.5f);
    EXPECT_EQ (clear.getPixelAt (0, 0).getAlpha(), 0);

    const auto half = SharedData::adjustImage (solid (juce::Image::ARGB, juce::Colour (0x80ff0000)), -0.3f, 0.1f);
    EXPECT_EQ (half.getPixelAt (2, 1).getAlpha(), 0x80);

    // An invalid default image comes back invalid.
    EXPECT_FALSE (SharedData::adjustImage ({}, 0.3f, 0.3f).isValid());

    // A damaged setting gives black, not undefined values.
    const auto nan = SharedData::adjustImage (solid (juce::Image::RGB, juce::Colours::grey), std::nanf (""), 0.0f);
    EXPECT_EQ (nan.getPixelAt (0, 0).getARGB(), 0xff000000u);
}

TEST (SharedDataImages, EverySlotHasItsPixelSizeAndFrameCount)
{
    struct Case { const char* name; int width, height, frames, frameHeight; bool alpha; };
    const Case cases[] = {
        { "backgroundImage", 2000, 1500, 1, 1500, false },
        { "mediumKnobStrip", 168, 21156, 129, 164, false },
        { "sevenStepKnobStrip", 304, 2072, 7, 296, false },
        { "tenStepKnobStrip", 252, 2500, 10, 250, false },
        { "smallKnobStrip", 80, 10320, 129, 80, false },
        { "masterKnobStrip", 118, 14190, 129, 110, false },
        { "multiplierKnobStrip", 305, 38880, 120, 324, false },
        { "meterStrip", 300, 18000, 60, 300, false },
        { "smallMeterStrip", 74, 7000, 100, 70, false },
        { "qKnobStrip", 80, 10578, 129, 82, false },
        { "syncOnImage", 40, 40, 1, 40, true },
        { "syncOffImage", 40, 40, 1, 40, true },
        { "softClipOnImage", 80, 88, 1, 88, false },
        { "softClipOffImage", 80, 88, 1, 88, false },
        { "powerOnImage", 40, 40, 1, 40, true },
        { "powerOffImage", 40, 40, 1, 40, true },
        { "leverOnImage", 180, 84, 1, 84, false },
        { "leverOffImage", 180, 84, 1, 84, false },
        { "toggleOnImage", 84, 84, 1, 84, false },
        { "toggleOffImage", 84, 84, 1, 84, false },
        { "tapeLabelImage", 120, 43, 1, 43, false },
    };
    // Ties the table to the slot count, so adding a slot without a matching case fails to compile.
    static_assert (std::size (cases) == SharedData::numSlots);

    const auto data = SharedData::getInstance();
    const auto images = data->copyImages();
    // This order must match slotSpecs and copyImages, since one index i is used for all three.
    const juce::Image* members[] = { &data->backgroundImage, &data->mediumKnobStrip, &data->sevenStepKnobStrip,
                                     &data->tenStepKnobStrip, &data->smallKnobStrip, &data->masterKnobStrip,
                                     &data->multiplierKnobStrip, &data->meterStrip, &data->smallMeterStrip,
                                     &data->qKnobStrip, &data->syncOnImage, &data->syncOffImage,
                                     &data->softClipOnImage, &data->softClipOffImage, &data->powerOnImage,
                                     &data->powerOffImage, &data->leverOnImage, &data->leverOffImage,
                                     &data->toggleOnImage, &data->toggleOffImage, &data->tapeLabelImage };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& image = *members[i];
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        // The height must divide evenly by the frame count, for example 21156 / 129 = 164 for the
        // medium knob strip.
        EXPECT_EQ (image.getHeight() % c.frames, 0) << c.name;
        EXPECT_EQ (image.getHeight() / c.frames, c.frameHeight) << c.name;
        EXPECT_EQ (SharedData::slotSpecs[i].frames, c.frames) << c.name;
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha) << c.name;
        // juce::Image equality compares the shared pixel data, so this checks that the copy refers
        // to the slot's pixels rather than to a duplicate.
        EXPECT_EQ (images[i], image) << c.name << ": the copy shares the slot's pixels";
    }
}

TEST (SharedDataSharing, ProcessorsShareOneSetUntilTheLastLetsGo)
{
    auto first = std::make_unique<TovikInput>();
    auto second = std::make_unique<TovikInput>();
    ASSERT_NE (first->sharedData, nullptr);
    EXPECT_EQ (first->sharedData, second->sharedData);
    // The two processors are the only holders, so use_count is exactly 2.
    EXPECT_EQ (first->sharedData.use_count(), 2);

    // The weak_ptr watches the set without keeping it alive.
    std::weak_ptr<SharedData> set = first->sharedData;
    first.reset();
    EXPECT_FALSE (set.expired()) << "destroying the first kept the set for the second";

    second.reset();
    EXPECT_TRUE (set.expired()) << "the last share destroyed the set";

    // With the last holder gone, a new processor gets a fresh set with its images decoded again.
    TovikInput third;
    ASSERT_NE (third.sharedData, nullptr);
    EXPECT_TRUE (third.sharedData->backgroundImage.isValid()) << "a new set with decoded images";
    EXPECT_TRUE (set.expired());
    EXPECT_EQ (third.sharedData.use_count(), 1);
}

TEST (SharedDataSharing, ConcurrentCallersGetTheSameInstance)
{
    std::vector<std::shared_ptr<SharedData>> results (8);
    std::vector<std::thread> threads;
    // Eight threads race on getInstance, and every one must receive the same pointer.
    for (auto& result : results)
        threads.emplace_back ([&result] { result = SharedData::getInstance(); });
    for (auto& t : threads)
        t.join();

    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ (results[i], results[0]) << "caller " << i;
}

TEST (SharedDataPass, SynchronousPassTintsFromTheUntintedImagesEveryTime)
{
    const auto data = SharedData::getInstance();
    // A request without a completion runs its pass on the caller's thread, so the copy taken
    // afterwards is the untinted baseline.
    data->setBrightnessContrast (0.0f, 0.0f, {});
    const auto untinted = data->copyImages();

    // The repeated 0.3/0 request checks that each pass starts from the untinted images instead of
    // compounding the previous tint.
    for (const auto& [brightness, contrast] : { std::pair { 0.3f, 0.0f }, std::pair { 0.3f, 0.0f }, std::pair { -0.2f, 0.25f } })
    {
        data->setBrightnessContrast (brightness, contrast, {});
        EXPECT_FALSE (data->isThreadRunning());
        const auto tinted = data->copyImages();

        for (size_t i = 0; i < untinted.size(); ++i)
        {
            const auto at = probe (untinted[i]);
            const auto before = untinted[i].getPixelAt (at.x, at.y);
            const auto after = tinted[i].getPixelAt (at.x, at.y);
            const auto name = juce::String (SharedData::slotSpecs[i].fileName) + " at " + juce::String (brightness) + "/" + juce::String (contrast);

            if (before.getAlpha() != 255)
                continue; // premultiplied edges round differently; opaque pixels are exact

            EXPECT_EQ (after.getRed(), expectedTint (before.getRed(), brightness, contrast)) << name;
            EXPECT_EQ (after.getGreen(), expectedTint (before.getGreen(), brightness, contrast)) << name;
            EXPECT_EQ (after.getBlue(), expectedTint (before.getBlue(), brightness, contrast)) << name;
        }
    }

    // Going back to zero must restore the original pixels exactly.
    data->setBrightnessContrast (0.0f, 0.0f, {});
    const auto restored = data->copyImages();
    for (size_t i = 0; i < untinted.size(); ++i)
    {
        const auto at = probe (untinted[i]);
        EXPECT_EQ (restored[i].getPixelAt (at.x, at.y), untinted[i].getPixelAt (at.x, at.y)) << SharedData::slotSpecs[i].fileName;
    }
}

TEST (SharedDataPass, WorkerTintsAndCallsBackOnItsOwnThread)
{
    const auto data = SharedData::getInstance();
    data->setBrightnessContrast (0.0f, 0.0f, {});
    const auto untinted = data->copyImages();

    juce::WaitableEvent done;
    std::atomic<bool> onWorker { false };
    std::atomic<int> calls { 0 };
    // A request with a completion runs on the worker; the callback records whether it runs on that
    // thread, which is the set itself.
    data->setBrightnessContrast (0.25f, -0.15f, [&]
    {
        onWorker = juce::Thread::getCurrentThread() == data.get();
        ++calls;
        done.signal();
    });

    // Readers that copy the set while the worker publishes always get whole, valid images.
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };
    // Copies the set in a loop while the pass runs and counts every invalid or empty image it
    // sees.
    std::thread reader ([&]
    {
        while (! stop)
            for (const auto& image : data->copyImages())
                if (! image.isValid() || image.getWidth() <= 0)
                    ++badReads;
    });

    ASSERT_TRUE (done.wait (patienceMs));
    stop = true;
    reader.join();
    // Waits for the worker to end with no timeout (-1) before isThreadRunning is checked.
    data->waitForThreadToExit (-1);

    EXPECT_TRUE (onWorker);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (badReads, 0);
    EXPECT_FALSE (data->isThreadRunning());

    const auto& background = data->backgroundImage;
    const auto at = probe (background);
    const auto before = untinted[0].getPixelAt (at.x, at.y);
    // The background, slot 0, must carry the requested tint once the pass is done.
    EXPECT_EQ (background.getPixelAt (at.x, at.y).getGreen(), expectedTint (before.getGreen(), 0.25f, -0.15f));
}

TEST (SharedDataPass, EveryWaitingCompletionIsCalledOnceAfterThePassOfTheLatestRequest)
{
    const auto data = SharedData::getInstance();
    data->setBrightnessContrast (0.0f, 0.0f, {});
    const auto untinted = data->copyImages();
    const auto at = probe (untinted[0]);
    const auto expectedRed = expectedTint (untinted[0].getPixelAt (at.x, at.y).getRed(), 0.1f, 0.0f);

    // Two windows ask one after the other while the first pass still runs, a third
    // asks and then goes away. Each caller that stays gets exactly one answer, and
    // by then the set carries the last request's tint.
    juce::WaitableEvent done;
    std::atomic<int> firstCalls { 0 }, lastCalls { 0 }, withdrawnCalls { 0 };
    std::atomic<int> firstSawRed { -1 };
    // This request starts a worker pass; its completion records the red value it sees at the
    // moment it is called.
    data->setBrightnessContrast (0.4f, 0.0f, [&]
    {
        firstSawRed = data->copyImages()[0].getPixelAt (at.x, at.y).getRed();
        ++firstCalls;
    });
    // The returned id, above 0, names this completion so it can be withdrawn before it runs.
    const auto gone = data->setBrightnessContrast (-0.1f, 0.0f, [&] { ++withdrawnCalls; });
    EXPECT_GT (gone, 0);
    data->withdrawCompletion (gone);
    data->setBrightnessContrast (0.1f, 0.0f, [&] { ++lastCalls; done.signal(); });

    ASSERT_TRUE (done.wait (patienceMs));
    data->waitForThreadToExit (-1);

    EXPECT_EQ (firstCalls, 1) << "the second request must not drop the first one's completion";
    EXPECT_EQ (lastCalls, 1);
    EXPECT_EQ (withdrawnCalls, 0);
    // The first caller sees the last request's tint of 0.1, so it was answered only after that
    // pass finished.
    EXPECT_EQ (firstSawRed, (int) expectedRed) << "answered only once the latest tint was in";
    // No completion remains queued once the pass is done.
    EXPECT_EQ (data->getNumPendingCompletions(), 0);
    EXPECT_EQ (data->backgroundImage.getPixelAt (at.x, at.y).getRed(), expectedRed);
}

TEST (SharedDataPass, ASynchronousPassAnswersNoEarlierCaller)
{
    const auto data = SharedData::getInstance();
    juce::WaitableEvent done;
    std::atomic<int> calls { 0 };
    // A request without a completion returns 0, as there is nothing to withdraw.
    EXPECT_EQ (data->setBrightnessContrast (0.0f, 0.0f, {}), 0);
    data->setBrightnessContrast (0.2f, 0.0f, [&] { ++calls; done.signal(); });
    ASSERT_TRUE (done.wait (patienceMs));
    data->waitForThreadToExit (-1);

    // A later start-up pass on the caller's thread must not call the window's completion again.
    data->setBrightnessContrast (0.0f, 0.0f, {});
    EXPECT_EQ (calls, 1);
}

// The fixture supplies productFile and writeFile, used below to write the settings a processor
// reads when it is built.
class SharedDataProcessor : public TestDocuments {};

TEST_F (SharedDataProcessor, SavedTintReachesTheSetAtConstructionForEveryHolder)
{
    const auto untinted = SharedData::getInstance()->copyImages();

    TovikInput first;
    const auto at = probe (untinted[0]);
    const auto before = untinted[0].getPixelAt (at.x, at.y);
    EXPECT_EQ (first.sharedData->backgroundImage.getPixelAt (at.x, at.y), before) << "no settings, no tint";

    // The settings are written before the second processor is built, and building it tints the set
    // the first processor already holds.
    writeFile (productFile(), "<Tovik_GLOBAL_SETTINGS Brightness=\"0.2\" Contrast=\"0\"/>");
    TovikInput second;
    ASSERT_EQ (second.sharedData, first.sharedData);
    EXPECT_EQ (first.sharedData->backgroundImage.getPixelAt (at.x, at.y).getBlue(), expectedTint (before.getBlue(), 0.2f, 0.0f))
        << "the first instance's set took the second one's tint";
    // The tint applied at construction ran on the caller's thread, so no worker is left running.
    EXPECT_FALSE (first.sharedData->isThreadRunning());
}

TEST_F (SharedDataProcessor, DestroyingWithATintPendingNeitherHangsNorLeaks)
{
    std::atomic<int> calls { 0 };

    for (int i = 0; i < 6; ++i)
    {
        auto processor = std::make_unique<TovikInput>();
        std::weak_ptr<SharedData> set = processor->sharedData;
        ASSERT_NE (processor->lookAndFeel, nullptr);

        // Each round asks for a worker pass, odd rounds add a second request without a completion,
        // and the processor is then destroyed at once.
        processor->sharedData->setBrightnessContrast (0.05f * (float) (i + 1), 0.1f, [&calls] { ++calls; });
        if (i % 2 == 1)
            processor->sharedData->setBrightnessContrast (-0.1f, 0.0f, {});

        processor.reset();
        // The set must be gone as soon as its only holder is destroyed, even with a pass still
        // pending.
        EXPECT_TRUE (set.expired()) << "round " << i;
    }

    // A pending completion may be dropped, so only an upper bound of one call per round is
    // checked.
    EXPECT_LE (calls, 6);
}
