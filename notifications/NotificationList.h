#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ondrel
{

// The stack of notice rows that the notification panel scrolls. Paints nothing itself.
class NotificationList : public juce::Component
{
public:
    // One notice: icon, bold title, text and an optional link that a click opens.
    class NotificationEntry : public juce::Component
    {
    public:
        static constexpr int height = 64;

        NotificationEntry() = default;

        void setNotification (const juce::String& title, const juce::String& text, const juce::String& link,
                              const juce::String& type);

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

        // A link that a click opens: not empty and not the placeholder "#".
        bool hasLink() const;
        const juce::String& getLink() const noexcept { return link; }
        const juce::AttributedString& getContent() const noexcept { return content; }
        juce::Drawable* getIcon() const noexcept { return icon.get(); }
        bool isHovered() const noexcept { return hovered; }

        // No separator under the last row.
        bool isLast = true;

    private:
        void layOutContent();

        bool hovered = false;
        juce::AttributedString content;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;
        // The content laid out for the row's width, so that painting only draws.
        juce::TextLayout layout;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
    };

    NotificationList() = default;

    void addNotification (const juce::String& title, const juce::String& text, const juce::String& link,
                          const juce::String& type);
    void clearNotifications();

    int getNumRows() const noexcept { return rows.size(); }
    NotificationEntry* getRow (int index) const noexcept { return rows[index]; }

    void resized() override;

private:
    juce::OwnedArray<NotificationEntry> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationList)
};

} // namespace ondrel
