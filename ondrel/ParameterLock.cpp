/*
 * Implements the shared lock helpers as stateless static functions. A widget builds its menu with
 * addLockItems from a first id of its choosing and shows it with menuOptionsFor. It then hands the
 * result and that same first id to applyResult, which maps the result back through the Item
 * offsets. Padlock bitmaps come through the framework's image cache, so repeated calls can reuse
 * one decoded image, while each menuPadlock call makes a new drawable.
 */
#include "ParameterLock.h"

#include <TovikResources.h>

namespace ondrel
{

juce::Image ParameterLock::closedPadlock()
{
    return juce::ImageCache::getFromMemory (TovikResources::LockClosed_png, TovikResources::LockClosed_pngSize);
}

juce::Image ParameterLock::openPadlock()
{
    return juce::ImageCache::getFromMemory (TovikResources::LockOpen_png, TovikResources::LockOpen_pngSize);
}

std::unique_ptr<juce::Drawable> ParameterLock::menuPadlock (bool closed, juce::Colour colour)
{
    auto drawable = closed ? juce::Drawable::createFromImageData (TovikResources::LockClosed_svg, TovikResources::LockClosed_svgSize)
                           : juce::Drawable::createFromImageData (TovikResources::LockOpen_svg, TovikResources::LockOpen_svgSize);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

void ParameterLock::addLockItems (juce::PopupMenu& menu, int firstId, bool locked,
                                  std::unique_ptr<juce::Drawable> openIcon, std::unique_ptr<juce::Drawable> closedIcon)
{
    // The icon shows the present state: closed on "Unlock", open on "Lock".
    juce::PopupMenu::Item toggle (locked ? "Unlock" : "Lock");
    // Ids are firstId plus the Item offset: with firstId 100, Lock is 100, Unlock 101, Lock All
    // 102 and Unlock All 103. The icon not chosen is destroyed when the function returns.
    toggle.itemID = firstId + (locked ? unlock : lock);
    toggle.image = locked ? std::move (closedIcon) : std::move (openIcon);
    menu.addItem (std::move (toggle));
    menu.addSeparator();
    menu.addItem (firstId + lockAll, "Lock All");
    menu.addItem (firstId + unlockAll, "Unlock All");
}

bool ParameterLock::applyResult (int result, int firstId, juce::ActionBroadcaster& sender,
                                 const std::function<void (bool)>& setOwnLock)
{
    // A result below firstId or above firstId + 3 returns false and sends nothing; a dismissed
    // menu's 0 counts as Lock only when firstId is 0.
    switch (result - firstId)
    {
        case lock:      setOwnLock (true);  sender.sendActionMessage (lockParameterUpdate); return true;
        case unlock:    setOwnLock (false); sender.sendActionMessage (lockParameterUpdate); return true;
        case lockAll:   sender.sendActionMessage (lockParameterAll);   return true;
        case unlockAll: sender.sendActionMessage (unlockParameterAll); return true;
        default:        return false;
    }
}

void ParameterLock::placeLockIcon (juce::ImageComponent& icon, juce::Component& widget, const juce::Image& padlock)
{
    // In the parent the icon uses the parent's coordinates, so the widget's position is added;
    // inside the widget the offset is just 2,2.
    if (auto* parent = widget.getParentComponent())
    {
        parent->addChildComponent (icon);
        icon.setBounds (widget.getX() + 2, widget.getY() + 2, 13, 13);
    }
    else
    {
        widget.addChildComponent (icon);
        icon.setBounds (2, 2, 13, 13);
    }

    // The padlock picture is scaled to fit the 13-pixel box, centred. Because the icon never takes
    // clicks, the widget under it still receives them.
    icon.setImage (padlock, juce::RectanglePlacement::centred);
    icon.setInterceptsMouseClicks (false, false);
}

juce::PopupMenu::Options ParameterLock::menuOptionsFor (juce::Component& target)
{
    return juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition().withStandardItemHeight (24);
}

} // namespace ondrel
