#pragma once

#include "NotificationList.h"
#include "NotificationRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ondrel
{

// The notification panel: a transparent overlay as large as the editor window
// that darkens it and shows a small rounded card hanging below the anchor
// point, with the notice rows in a viewport. A click on the darkened area or on
// the card's rim closes it. Starts hidden.
class NotificationWindow : public juce::Component
{
public:
    NotificationWindow();
    ~NotificationWindow() override;

    // The point the card hangs from: its right edge and, 24 pixels above its top.
    void setAnchor (int x, int y);

    void addNotification (const juce::String& title, const juce::String& text, const juce::String& link,
                          const juce::String& type);
    void clearNotifications();
    // Sizes the card for the rows it holds, lays it out and fades it in.
    void showNotifications();
    void hidePanel();

    // What the Notifications button shows: the given records, or the built-in
    // nothing-new row when there are none; or the built-in switched-off row.
    // Both rebuild all rows and show the panel.
    void showRecords (const juce::Array<NotificationRecord>& records);
    void showSwitchedOffNotice();
    static NotificationRecord getNothingNewNotice();
    static NotificationRecord getSwitchedOffNotice();

    // The card as painted, in the overlay's coordinates.
    juce::Rectangle<float> getCardBounds() const;
    int getNumRows() const noexcept { return list.getNumRows(); }
    NotificationList& getList() noexcept { return list; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int fadeMilliseconds = 35;
    static constexpr int scrollBarThickness = 12;

private:
    juce::ComponentAnimator animator;
    juce::Viewport viewport;
    NotificationList list;

    int panelWidth = 300, panelHeight = 72, widthAdjust = 0, panelX = 1, panelY = 1;
    int clickCount = 0, clicksToClose = 1;
    int anchorX = 0, anchorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};

} // namespace ondrel
