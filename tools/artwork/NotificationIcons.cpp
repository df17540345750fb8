#include "NotificationIcons.h"

namespace
{
struct Icon
{
    const char* fileName;
    const char* shapes;
};

// 24 by 24 units, filled shapes only; even-odd fills cut the outlines.
const Icon icons[] = {
    // An arrow pointing down into an open tray.
    { "NoticeDownload.svg",
      "  <path fill=\"#000000\" d=\"M10.6 2 H13.4 V11.4 H17.2 L12 16.8 L6.8 11.4 H10.6 Z\"/>\n"
      "  <path fill=\"#000000\" d=\"M2 14 H4.8 V18.8 H19.2 V14 H22 V21.6 H2 Z\"/>\n" },
    // A round face with two eyes and no mouth.
    { "NoticeFace.svg",
      "  <path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M12 1.5 A10.5 10.5 0 1 0 12 22.5 A10.5 10.5 0 1 0 12 1.5 Z "
      "M12 3.6 A8.4 8.4 0 1 1 12 20.4 A8.4 8.4 0 1 1 12 3.6 Z\"/>\n"
      "  <circle fill=\"#000000\" cx=\"8.6\" cy=\"10\" r=\"1.7\"/>\n"
      "  <circle fill=\"#000000\" cx=\"15.4\" cy=\"10\" r=\"1.7\"/>\n" },
    // A folded newspaper: the page with a back column, a headline, a picture and lines of text.
    { "NoticeNews.svg",
      "  <path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M1.5 3 H18 V7.5 H22.5 V19 Q22.5 21 20.5 21 H3.5 Q1.5 21 1.5 19 Z "
      "M3.4 4.9 V19 Q3.4 19.1 3.5 19.1 H16.1 V4.9 Z M18 9.4 V19.1 H20.5 Q20.6 19.1 20.6 19 V9.4 Z\"/>\n"
      "  <rect fill=\"#000000\" x=\"5.2\" y=\"6.6\" width=\"9.1\" height=\"2.3\"/>\n"
      "  <rect fill=\"#000000\" x=\"5.2\" y=\"10.6\" width=\"4\" height=\"4\"/>\n"
      "  <rect fill=\"#000000\" x=\"10.6\" y=\"10.6\" width=\"3.7\" height=\"1.3\"/>\n"
      "  <rect fill=\"#000000\" x=\"10.6\" y=\"13.3\" width=\"3.7\" height=\"1.3\"/>\n"
      "  <rect fill=\"#000000\" x=\"5.2\" y=\"16.1\" width=\"9.1\" height=\"1.3\"/>\n" },
};
} // namespace

bool writeNotificationIcons (const juce::File& folder, std::ostream& log)
{
    for (const auto& icon : icons)
    {
        const auto file = folder.getChildFile (icon.fileName);
        const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">\n")
                          + icon.shapes + "</svg>\n";

        if (! file.replaceWithText (text, false, false, "\n"))
        {
            log << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        log << icon.fileName << " " << file.getSize() << " bytes\n";
    }

    return true;
}
