#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The interface bitmaps that every plug-in instance in the process shares,
// decoded once, and re-tinted for the user's brightness and contrast. A tint
// asked for with a completion function runs on this object's own thread, so
// the window can show its loading overlay meanwhile; one asked for without runs
// at once on the caller's thread (a processor starting up with a saved tint).
//
// Every bitmap is drawn at twice the size the window shows it.
class SharedData : public juce::Thread
{
public:
    SharedData();
    ~SharedData() override;

    // The process's instance: the live one when a processor still holds it,
    // else a newly built one. Every caller keeps its own strong reference.
    static std::shared_ptr<SharedData> getInstance();

    // Puts the untinted images from the embedded data back into every slot.
    void loadImages();

    // Re-tints all images for brightness and contrast (each -0.5 to 0.5 in
    // practice). With a completion function the pass runs on the worker thread,
    // which calls every waiting completion once, on itself, when no further
    // pass is pending (so each caller sees the images of the latest request).
    // Without one the pass runs here, unless the worker is busy: then the worker
    // runs it next. Returns the completion's ticket for withdrawCompletion, or 0.
    int setBrightnessContrast (float newBrightness, float newContrast, std::function<void()> completion);

    // Drops a completion that has not been called yet. It does not wait for one
    // that the worker is calling at this moment, so a completion must not block
    // on the message thread nor touch an owner that may be gone: post to the
    // message thread with a safe pointer instead.
    void withdrawCompletion (int ticket);

    // Number of completions still waiting to be called.
    int getNumPendingCompletions() const;

    // A new image with each colour channel v mapped to (v - 128) * F + 128 + D,
    // F the contrast factor and D = brightness * 128; alpha is kept.
    static juce::Image adjustImage (const juce::Image& image, float brightness, float contrast);

    // A copy of every slot, in member order, taken consistently with a pass
    // that may be publishing new images on the worker.
    std::array<juce::Image, 21> copyImages() const;

    // Embedded file, pixel size and frame count of each slot, in member order;
    // a film strip stacks its equal frames vertically.
    struct SlotSpec
    {
        const char* fileName;
        int width, height, frames;
    };
    static constexpr std::array<SlotSpec, 21> slotSpecs { {
        { "BackgroundImage.jpg",     2000,  1500,   1 },
        { "MediumKnobStrip.png",      168, 21156, 129 },
        { "SevenStepKnobStrip.png",   304,  2072,   7 },
        { "TenStepKnobStrip.png",     252,  2500,  10 },
        { "SmallKnobStrip.png",        80, 10320, 129 },
        { "MasterKnobStrip.png",      118, 14190, 129 },
        { "MultiplierKnobStrip.png",  305, 38880, 120 },
        { "MeterStrip.png",           300, 18000,  60 },
        { "SmallMeterStrip.png",       74,  7000, 100 },
        { "QKnobStrip.png",            80, 10578, 129 },
        { "SyncOn.png",                40,    40,   1 },
        { "SyncOff.png",               40,    40,   1 },
        { "SoftClipOn.png",            80,    88,   1 },
        { "SoftClipOff.png",           80,    88,   1 },
        { "PowerOn.png",               40,    40,   1 },
        { "PowerOff.png",              40,    40,   1 },
        { "LeverOn.png",              180,    84,   1 },
        { "LeverOff.png",             180,    84,   1 },
        { "ToggleOn.png",              84,    84,   1 },
        { "ToggleOff.png",             84,    84,   1 },
        { "TapeLabel.png",            120,    43,   1 },
    } };
    static constexpr int numSlots = (int) slotSpecs.size();

    // Slots in the order they are decoded and tinted: the background and the
    // large strips first.
    static constexpr std::array<int, 21> loadOrder { 0, 2, 1, 3, 6, 9, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };

    // Read by the window while no pass runs (in its completion function, under
    // the message-manager lock); a control keeps its own handle to the pixels.
    juce::Image backgroundImage;
    juce::Image mediumKnobStrip;
    juce::Image sevenStepKnobStrip;
    juce::Image tenStepKnobStrip;
    juce::Image smallKnobStrip;
    juce::Image masterKnobStrip;
    juce::Image multiplierKnobStrip;
    juce::Image meterStrip;
    juce::Image smallMeterStrip;
    juce::Image qKnobStrip;
    juce::Image syncOnImage;
    juce::Image syncOffImage;
    juce::Image softClipOnImage;
    juce::Image softClipOffImage;
    juce::Image powerOnImage;
    juce::Image powerOffImage;
    juce::Image leverOnImage;
    juce::Image leverOffImage;
    juce::Image toggleOnImage;
    juce::Image toggleOffImage;
    juce::Image tapeLabelImage;

    // Slot indices of copyImages() and slotSpecs, in member order.
    enum class Slot
    {
        backgroundImage, mediumKnobStrip, sevenStepKnobStrip, tenStepKnobStrip, smallKnobStrip,
        masterKnobStrip, multiplierKnobStrip, meterStrip, smallMeterStrip, qKnobStrip,
        syncOnImage, syncOffImage, softClipOnImage, softClipOffImage, powerOnImage, powerOffImage,
        leverOnImage, leverOffImage, toggleOnImage, toggleOffImage, tapeLabelImage
    };
    static_assert ((int) Slot::tapeLabelImage == numSlots - 1);

    float brightness = 0.0f;
    float contrast = 0.0f;

    void run() override;

private:
    using Slots = std::array<juce::Image, 21>;

    // One pass: untinted images, tinted when brightness or contrast is not 0,
    // then published to the slots in one step.
    void runPass();
    static Slots decodeImages();
    void publish (Slots& images);
    std::array<juce::Image*, 21> slots() noexcept;

    struct Completion
    {
        int ticket;
        std::function<void()> function;
    };

    // Guards the slots while a pass publishes them, and the request fields
    // against a request made while the worker runs.
    juce::CriticalSection imageLock, requestLock;
    bool workerBusy = false;
    bool passPending = false;
    // Every window that asked and has not been answered: one request must not
    // replace another's completion, or that window would wait for good.
    std::vector<Completion> completions;
    int nextTicket = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
