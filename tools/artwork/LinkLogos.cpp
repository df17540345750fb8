/*
 * Writes a fixed list of link logos as standalone SVG files into a folder, one per entry of logos.
 * Each entry holds only its drawing markup and size. svgText wraps that markup in an XML
 * declaration and an svg root sized by the entry. writeLinkLogos writes the results in table
 * order, logging each file and stopping at the first that cannot be written.
 */
#include "LinkLogos.h"

namespace
{
struct Logo
{
    const char* fileName;
    // Used both as the view box and as the width and height attributes, so one drawing unit is one
    // pixel; LinkChat.svg, for one, gets viewBox "0 0 640 512" at 640 by 512.
    int width, height;
    // Markup placed verbatim inside the svg element, so it must be whole elements; nothing escapes
    // or checks it.
    const char* body;
};

// Plain shapes that say what each link is: a chat bubble, a camera, a
// butterfly, an "f" in a disc and a play button.
const Logo logos[] = {
    { "LinkChat.svg", 640, 512,
      "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M128 80 H512 A80 80 0 0 1 592 160 V336 A80 80 0 0 1 512 416 "
      "H240 L144 480 V416 H128 A80 80 0 0 1 48 336 V160 A80 80 0 0 1 128 80 Z "
      "M240 200 A40 48 0 1 0 240 296 A40 48 0 1 0 240 200 Z M400 200 A40 48 0 1 0 400 296 A40 48 0 1 0 400 200 Z\"/>" },
    { "LinkPhotos.svg", 448, 512,
      "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M112 48 H336 A96 96 0 0 1 432 144 V368 A96 96 0 0 1 336 464 "
      "H112 A96 96 0 0 1 16 368 V144 A96 96 0 0 1 112 48 Z M112 88 H336 A56 56 0 0 1 392 144 V368 A56 56 0 0 1 336 424 "
      "H112 A56 56 0 0 1 56 368 V144 A56 56 0 0 1 112 88 Z\"/>"
      "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M224 156 A100 100 0 1 0 224 356 A100 100 0 1 0 224 156 Z "
      "M224 196 A60 60 0 1 1 224 316 A60 60 0 1 1 224 196 Z\"/>"
      "<circle fill=\"#000000\" cx=\"340\" cy=\"148\" r=\"24\"/>" },
    { "LinkButterfly.svg", 512, 512,
      "<path fill=\"#000000\" d=\"M256 232 C216 144 112 56 64 80 C16 104 40 232 160 272 C88 296 80 392 144 424 "
      "C208 456 248 360 256 312 C264 360 304 456 368 424 C432 392 424 296 352 272 C472 232 496 104 448 80 "
      "C400 56 296 144 256 232 Z\"/>" },
    { "LinkPage.svg", 512, 512,
      "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M256 16 A240 240 0 1 0 256 496 A240 240 0 1 0 256 16 Z "
      "M288 448 V296 H344 L352 232 H288 V192 C288 172 296 160 320 160 H352 V104 C336 100 320 98 304 98 "
      "C248 98 224 132 224 184 V232 H168 V296 H224 V448 Z\"/>" },
    { "LinkVideo.svg", 576, 512,
      "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M120 96 H456 A88 88 0 0 1 544 184 V328 A88 88 0 0 1 456 416 "
      "H120 A88 88 0 0 1 32 328 V184 A88 88 0 0 1 120 96 Z M232 176 L376 256 L232 336 Z\"/>" },
};

juce::String svgText (const Logo& logo)
{
    const auto w = juce::String (logo.width), h = juce::String (logo.height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h + "\" width=\"" + w + "\" height=\"" + h + "\">\n"
           "  " + juce::String (logo.body) + "\n"
           "</svg>\n";
}
} // namespace

bool writeLinkLogos (const juce::File& folder, std::ostream& log)
{
    for (const auto& logo : logos)
    {
        const auto file = folder.getChildFile (logo.fileName);
        // replaceWithText runs with its default arguments; on failure, logos already written stay
        // and later ones are not tried.
        if (! file.replaceWithText (svgText (logo)))
        {
            log << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        // getSize reads back the file just written, so the logged byte count is what is on disk.
        log << logo.fileName << " " << logo.width << "x" << logo.height << " " << file.getSize() << " bytes\n";
    }
    return true;
}
