#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ondrel
{

// What every lockable widget shares: the action messages it sends the window,
// the padlock pictures and the items of its lock menu. A widget's menu numbers
// its four lock items from its own first id, in the order of `Item`.
struct ParameterLock
{
    // Plain strings without payload: the receiver reads the widgets' own flags.
    static constexpr const char* lockParameterUpdate = "LockParameterUpdate";
    static constexpr const char* lockParameterAll = "LockParameterAll";
    static constexpr const char* unlockParameterAll = "unLockParameterAll";
    static constexpr const char* knobName = "OndrelKnobName";

    enum Item
    {
        lock = 0,
        unlock,
        lockAll,
        unlockAll
    };

    // The 64 by 64 closed and open padlock pictures of the lock icons.
    static juce::Image closedPadlock();
    static juce::Image openPadlock();

    // A fresh menu icon: the one-colour padlock with its black replaced by `colour`.
    static std::unique_ptr<juce::Drawable> menuPadlock (bool closed, juce::Colour colour);

    // The lock items: "Lock" with the open padlock or, while locked, "Unlock"
    // with the closed one, a separator, "Lock All" and "Unlock All".
    static void addLockItems (juce::PopupMenu& menu, int firstId, bool locked,
                              std::unique_ptr<juce::Drawable> openIcon, std::unique_ptr<juce::Drawable> closedIcon);

    // Answers a menu result in the lock items' range: sets the widget's own lock
    // first (Lock and Unlock only), then sends the message, so the receiver
    // already sees the new flag. False for a result outside the range.
    static bool applyResult (int result, int firstId, juce::ActionBroadcaster& sender,
                             const std::function<void (bool locked)>& setOwnLock);

    // Puts a widget's 13 by 13 lock icon 2 pixels in from its top-left corner:
    // into its parent, or into the widget itself while it has none. Placing it
    // does not show it.
    static void placeLockIcon (juce::ImageComponent& icon, juce::Component& widget, const juce::Image& padlock);

    // How the knob and the button show their menus: at the mouse, inside the
    // widget's parent, items 24 pixels high.
    static juce::PopupMenu::Options menuOptionsFor (juce::Component& target);
};

} // namespace ondrel
