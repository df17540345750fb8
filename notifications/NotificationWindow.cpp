#include "NotificationWindow.h"

#include "engine/HiddenText.h"

namespace ondrel
{

namespace
{
// Types that carry the face icon's keyword.
constexpr HiddenText nothingNewTitle { "You're up to date" };
constexpr HiddenText nothingNewText { "There is no news right now." };
constexpr HiddenText nothingNewType { "status" };
constexpr HiddenText switchedOffTitle { "Notifications are off" };
constexpr HiddenText switchedOffText { "Switch them on in the options menu to hear about new versions." };
constexpr HiddenText switchedOffType { "status off" };

const juce::Colour veilColour { 0x73000000 };
const juce::Colour cardFill { 0xf2d2d2d2 };
const juce::Colour cardOutline { 0x73969696 };
constexpr float cardCorner = 7.0f;

// The card hangs this far below its anchor and ends at the anchor's x.
constexpr int anchorDrop = 24;
// One row shows its upper 58 pixels; two fill the card; more scroll.
constexpr int oneRowHeight = 66, twoRowHeight = 130;
// Without a scroll bar the card is this much narrower.
constexpr int narrowAdjust = -10;
} // namespace

NotificationWindow::NotificationWindow()
{
    setAlwaysOnTop (true);
    setVisible (false);
    viewport.setScrollBarThickness (scrollBarThickness);
    viewport.setScrollBarsShown (false, false, false, false);
    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&list, false);
}

NotificationWindow::~NotificationWindow()
{
    animator.cancelAllAnimations (false);
    viewport.setViewedComponent (nullptr, false);
}

void NotificationWindow::setAnchor (int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

void NotificationWindow::addNotification (const juce::String& title, const juce::String& text,
                                          const juce::String& link, const juce::String& type)
{
    list.addNotification (title, text, link, type);
}

void NotificationWindow::clearNotifications()
{
    list.clearNotifications();
}

void NotificationWindow::showNotifications()
{
    const auto n = list.getNumRows();

    widthAdjust = n <= 2 ? narrowAdjust : 0;
    panelHeight = n < 2 ? oneRowHeight : twoRowHeight;
    viewport.setScrollBarsShown (n > 2, false, n > 2, false);

    resized();
    // Every opening brings fresh rows: start at the first.
    viewport.setViewPosition (0, 0);
    repaint();

    animator.fadeIn (this, fadeMilliseconds);
    clickCount = 0;
    clicksToClose = 1;
}

void NotificationWindow::hidePanel()
{
    animator.fadeOut (this, fadeMilliseconds);
}

void NotificationWindow::showRecords (const juce::Array<NotificationRecord>& records)
{
    clearNotifications();

    for (const auto& record : records)
        addNotification (record.title, record.text, record.link, record.type);

    if (records.isEmpty())
    {
        const auto notice = getNothingNewNotice();
        addNotification (notice.title, notice.text, notice.link, notice.type);
    }

    showNotifications();
}

void NotificationWindow::showSwitchedOffNotice()
{
    clearNotifications();
    const auto notice = getSwitchedOffNotice();
    addNotification (notice.title, notice.text, notice.link, notice.type);
    showNotifications();
}

NotificationRecord NotificationWindow::getNothingNewNotice()
{
    return { nothingNewTitle.reveal(), nothingNewText.reveal(), "#", nothingNewType.reveal() };
}

NotificationRecord NotificationWindow::getSwitchedOffNotice()
{
    return { switchedOffTitle.reveal(), switchedOffText.reveal(), "#", switchedOffType.reveal() };
}

juce::Rectangle<float> NotificationWindow::getCardBounds() const
{
    return { (float) panelX + 0.5f, (float) panelY + 0.5f, (float) (panelWidth + widthAdjust - 1),
             (float) (panelHeight - 1) };
}

void NotificationWindow::paint (juce::Graphics& g)
{
    g.fillAll (veilColour);

    const auto card = getCardBounds();
    g.setColour (cardFill);
    g.fillRoundedRectangle (card, cardCorner);
    g.setColour (cardOutline);
    g.drawRoundedRectangle (card, cardCorner, 1.0f);
}

void NotificationWindow::resized()
{
    panelY = anchorY + anchorDrop;
    panelX = anchorX - panelWidth;

    viewport.setBounds (panelX + 4, panelY + 4, panelWidth - 6, panelHeight - 8);
    // The list sits at the viewport's scroll position; only its size is set here.
    list.setSize (panelWidth - 18, list.getNumRows() * NotificationList::NotificationEntry::height);
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    // Clicks inside the viewport never come here: they reach the rows, or nothing.
    ++clickCount;

    if (clickCount >= clicksToClose && getAlpha() > 0.0f)
        hidePanel();
}

} // namespace ondrel
