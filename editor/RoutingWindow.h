#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TovikInput;

// The ROUTING strip: the four modules as a chain of blocks that the user drags
// sideways into a new order. The other blocks slide out of the way while one is
// held; the processor gets the new order, with its changed flag raised last, only
// when the block is released.
class RoutingWindow : public juce::Component,
                      public juce::ChangeBroadcaster,
                      public juce::ActionBroadcaster
{
public:
    explicit RoutingWindow (TovikInput& processor);
    ~RoutingWindow() override;

    class Module : public juce::Component,
                   public juce::Timer
    {
    public:
        Module (const juce::String& name, RoutingWindow& owner);

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void timerCallback() override;

        juce::ComponentAnimator animator;
        juce::String name;
        int slot = 0;
        int committedSlot = 0;
        bool held = false;
        juce::ComponentDragger dragger;
        int top = 5;
        bool isOn = true;
        juce::AudioProcessorParameter* parameter = nullptr;
        RoutingWindow* owner = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Module)
    };

    // The frame around the block being dragged.
    class Indicator : public juce::Component
    {
    public:
        Indicator();
        void paint (juce::Graphics&) override;
    };

    void syncFromProcessor();
    void moduleDropped (Module& block, bool commit);
    void layoutModules (bool commit, int durationMs);
    // Follows an order that a loaded preset brought: the blocks slide to it and
    // the order goes back to the processor with its changed flag raised.
    void syncOrder();
    // Each block's on/off look from its parameter; also follows an order that
    // changed behind the strip's back (host state, paste). Called on every refresh tick.
    void updateModuleStates();

    // The gap under a block whose left edge is at x: 0 before the first slot ... 4 after the last.
    static int gapAt (int x) noexcept;
    // The order the strip can show: the processor's, or the default one when
    // it is not a permutation of the four modules.
    std::array<int, 4> processorOrder() const noexcept;
    bool anyHeld() const noexcept;
    std::array<int, 4> shownOrder() const noexcept { return slotTable; }

    static constexpr int slotWidth = 55, blockHeight = 40, blockTop = 5;
    static constexpr int dropMs = 90, syncMs = 100, heldTimerMs = 30;
    // How far a dragged block may hang out of either end of the strip.
    static constexpr int overhang = 27;
    static constexpr juce::uint32 orange = 0xffffac5c;

    Module preModule, compModule, hpfModule, lpfModule;
    Indicator indicator;
    juce::Array<Module*> modules;
    std::array<int, 4> slotTable { 0, 1, 2, 3 };
    TovikInput* processor = nullptr;

private:
    // Puts each block of the given order into its slot (slot and committed slot).
    void assignSlots (const std::array<int, 4>& order);
    void rebuildSlotTable();
    // Slides the blocks to the processor's order unless a block is held; with
    // writeBack the order goes back to the processor with its changed flag raised.
    void slideToProcessorOrder (bool writeBack);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingWindow)
};
