// The editor of the built Tovik.clap in an X11 window of ours, driven through the GUI extension
// in the order a DAW uses, and read back from the X server.

#include "ClapHostLoop.h"
#include "ClapTestHelpers.h"
#include "SavedWindowSize.h"
#include "TestDisplay.h"
#include "X11HostWindow.h"

#include <juce_graphics/juce_graphics.h>

#include <thread>

using namespace ClapAbi;

namespace
{
// Editor size as the GUI extension reports it; equality and printing let it go straight into
// EXPECT_EQ with readable failures.
struct Size
{
    std::uint32_t width = 0, height = 0;
    bool operator== (const Size& o) const { return width == o.width && height == o.height; }
};

std::ostream& operator<< (std::ostream& s, const Size& size)
{
    return s << size.width << "x" << size.height;
}

// Fails the test if getSize is refused; the result is then 0x0, which no expected size matches.
Size sizeOf (const ClapHost& host)
{
    Size s;
    EXPECT_TRUE (host.gui->getSize (host.getPlugin(), &s.width, &s.height));
    return s;
}

// Wraps an X window id in the extension's window struct, tagged with the x11 API; id 0 is used
// below as a window that cannot exist.
Window x11Window (unsigned long id)
{
    Window w {};
    w.api = WindowApi::x11;
    w.x11 = id;
    return w;
}

// True only when exactly one child is embedded and it is mapped; two children would mean a stale
// editor window was left behind.
bool hasMappedChild (const X11HostWindow& parent)
{
    const auto children = parent.getChildren();
    return children.size() == 1 && children.front().mapped;
}

// Places of the editor at scale 1 that say it is there and drawn: the dark top bar with the
// product name and logo in light pixels, the device case plate and the drift switch's tape label.
struct Place
{
    // Label printed when the check fails, so a failing capture names which part of the editor is
    // wrong.
    const char* name;
    std::function<bool (const juce::Image&)> holds;
};

// Counts pixels brighter than 0.7 in the area; callers compare the count with 20 rather than test
// one pixel, so anti-aliased text still passes.
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    return count;
}

const std::vector<Place>& editorPlaces()
{
    // Coordinates are in editor pixels at 1000x750, which is why showsEditor first requires at
    // least that size.
    static const std::vector<Place> places {
        { "dark top bar", [] (const juce::Image& i) { return i.getPixelAt (500, 25).getBrightness() < 0.2f; } },
        { "product name", [] (const juce::Image& i) { return brightPixels (i, { 45, 10, 100, 25 }) > 20; } },
        { "logo", [] (const juce::Image& i) { return brightPixels (i, { 5, 5, 30, 30 }) > 20; } },
        { "case plate", [] (const juce::Image& i) { return i.getPixelAt (360, 540).getBrightness() > 0.3f; } },
        { "tape label", [] (const juce::Image& i)
          {
              // The label pixel must be clearly warmer than blue by more than 20 steps, so a grey
              // or unpainted pixel fails.
              const auto tape = i.getPixelAt (873, 185);
              return tape.getRed() > tape.getBlue() + 20;
          } },
    };
    return places;
}

bool showsEditor (const juce::Image& image)
{
    // An invalid or too small capture cannot hold the places, and checking first keeps getPixelAt
    // inside the image.
    if (! image.isValid() || image.getWidth() < 1000 || image.getHeight() < 750)
        return false;

    for (const auto& p : editorPlaces())
        if (! p.holds (image))
            return false;
    return true;
}

// Writes the capture as PNG into the test output folder, replacing any earlier file of that name.
void save (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (TOVIK_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Opens the editor in a new parent window the way a DAW does: create, size, parent, show.
void open (ClapHost& host, const X11HostWindow& parent)
{
    // Calls follow the order the extension is driven in here: create, read size, set parent, show;
    // any failure stops the calling test through ASSERT.
    const auto* p = host.getPlugin();
    ASSERT_TRUE (host.gui->create (p, WindowApi::x11, false));
    const auto size = sizeOf (host);
    // A freshly created editor is 1000x750, since the fixture clears any saved window size first.
    ASSERT_EQ (size, (Size { 1000, 750 }));
    ASSERT_TRUE (parent.isValid());
    const auto window = x11Window (parent.getId());
    ASSERT_TRUE (host.gui->setParent (p, &window));
    ASSERT_TRUE (host.gui->show (p));
}

class ClapGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.loaded) << plugin.error;
        ASSERT_NE (host.gui, nullptr);
    }

    // Members are built in declaration order, so the comma expression clears the saved window size
    // before `plugin` is constructed and the editor can start at its default size.
    const bool freshSizes = (forgetSavedWindowSize(), true);
    ClapTest::Instance plugin;
    // A reference into `plugin`, valid for the fixture's lifetime.
    ClapHost& host = plugin.host;
    const Plugin* const p = host.getPlugin();
};
} // namespace

TEST_F (ClapGui, EmbedsTheEditorInTheHostWindowAndShowsIt)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    // Only embedded x11 is supported; a floating x11 window, other window systems and a null API
    // are all refused.
    struct ApiCase { const char* api; bool floating; bool supported; };
    for (const auto& c : { ApiCase { WindowApi::x11, false, true }, ApiCase { WindowApi::x11, true, false },
                           ApiCase { WindowApi::wayland, false, false }, ApiCase { WindowApi::win32, false, false },
                           ApiCase { WindowApi::cocoa, false, false }, ApiCase { nullptr, false, false } })
        EXPECT_EQ (host.gui->isApiSupported (p, c.api, c.floating), c.supported)
            << (c.api != nullptr ? c.api : "null") << (c.floating ? " floating" : " embedded");

    // Both outputs start at values the plug-in must overwrite, so unwritten outputs fail the
    // checks.
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE (host.gui->getPreferredApi (p, &preferred, &floating));
    EXPECT_STREQ (preferred, WindowApi::x11);
    EXPECT_FALSE (floating);

    // A 1000x750 parent placed at 60,40 on screen.
    X11HostWindow parent ({ 60, 40, 1000, 750 });
    ASSERT_TRUE (parent.isValid());

    ASSERT_TRUE (host.gui->create (p, WindowApi::x11, false));
    // A second create on the same plug-in is refused while the first editor exists.
    EXPECT_FALSE (host.gui->create (p, WindowApi::x11, false)) << "a second editor";

    // The framework draws at the desktop's own scale, so the host's is declined and changes nothing.
    EXPECT_FALSE (host.gui->setScale (p, 2.0));
    // The declined scale leaves the size at 1000x750.
    EXPECT_EQ (sizeOf (host), (Size { 1000, 750 }));
    EXPECT_TRUE (host.gui->canResize (p));

    GuiResizeHints hints {};
    ASSERT_TRUE (host.gui->getResizeHints (p, &hints));
    // The hints promise resizing in both directions at a fixed 4:3 aspect ratio, matching what
    // adjustSize enforces in the next test.
    EXPECT_TRUE (hints.canResizeHorizontally && hints.canResizeVertically && hints.preserveAspectRatio);
    EXPECT_EQ (hints.aspectRatioWidth, 4u);
    EXPECT_EQ (hints.aspectRatioHeight, 3u);

    EXPECT_TRUE (parent.getChildren().empty()) << "nothing is embedded before set_parent";
    const auto window = x11Window (parent.getId());
    ASSERT_TRUE (host.gui->setParent (p, &window));

    // Embedded, at the parent's origin and the editor's size, and not mapped until shown.
    const auto children = parent.getChildren();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children.front().bounds, juce::Rectangle<int> (0, 0, 1000, 750));
    EXPECT_FALSE (children.front().mapped);
    const auto editorWindow = children.front().id;

    ASSERT_TRUE (host.gui->show (p));
    // runUntil keeps the host loop running until the condition holds, since mapping and painting
    // happen through that loop.
    ASSERT_TRUE (runUntil (host, [&] { return hasMappedChild (parent); }));

    juce::Image picture;
    // Assigning inside the lambda keeps the last capture, so it can be saved and checked place by
    // place even when the wait times out.
    const auto shown = runUntil (host, [&] { return showsEditor (picture = parent.capture()); });
    // Saved before the asserts, so a failing picture stays on disk.
    save (picture, "clap-editor-embedded.png");
    ASSERT_TRUE (picture.isValid());
    for (const auto& place : editorPlaces())
        EXPECT_TRUE (place.holds (picture)) << place.name;
    EXPECT_TRUE (shown);

    // The same under a window that covers it on the screen.
    {
        // The cover has the same bounds and lives only for this block; the capture must still read
        // the parent's own contents from the server.
        X11HostWindow cover ({ 60, 40, 1000, 750 });
        EXPECT_TRUE (showsEditor (parent.capture())) << "read back under a covering window";
    }

    ASSERT_TRUE (host.gui->hide (p));
    // Hiding must unmap the editor window without removing it from the parent.
    EXPECT_TRUE (runUntil (host, [&] { return ! hasMappedChild (parent) && parent.getChildren().size() == 1; }))
        << "hidden, still embedded";
    ASSERT_TRUE (host.gui->show (p));
    EXPECT_TRUE (runUntil (host, [&] { return hasMappedChild (parent); }));

    host.gui->destroy (p);
    // Waits until no child is left and the editor's window id no longer exists on the server.
    EXPECT_TRUE (runUntil (host, [&] { return parent.getChildren().empty() && ! parent.exists (editorWindow); }))
        << "destroy takes the editor's window away";
    EXPECT_FALSE (host.gui->show (p)) << "nothing left to show";

    // The host may open the editor again.
    X11HostWindow second ({ 60, 40, 1000, 750 });
    // A fresh parent window, and the same open order as before.
    open (host, second);
    EXPECT_TRUE (runUntil (host, [&] { return hasMappedChild (second); }));
    host.gui->destroy (p);
}

TEST_F (ClapGui, SizesSnapToFourByThreeWithinTheEditorsLimits)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    X11HostWindow parent ({ 60, 40, 1000, 750 });
    open (host, parent);

    // Asked for, adjusted: the largest 4:3 size inside the one asked for, between 500 by 375 and
    // 2000 by 1500; a size within a pixel of 4:3 (as a saved scale of 1.25 gives) stays as it is.
    struct Case { Size asked, adjusted; };
    // The largest 4:3 size that fits is kept, clamped to the limits. 1200x800 is bound by its
    // height, 800 * 4 / 3 = 1066.67, so 1066x800; 800x1000 is bound by its width, giving 800x600;
    // 1250x937 is within a pixel of 4:3 (937 * 4 / 3 = 1249.33) and stays; 0x0 and 100x100 rise to
    // 500x375; 2400x1800 and the largest 32-bit values fall to 2000x1500.
    const Case cases[] = {
        { { 1000, 750 }, { 1000, 750 } },  { { 1250, 937 }, { 1250, 937 } }, { { 1200, 800 }, { 1066, 800 } },
        { { 800, 1000 }, { 800, 600 } },   { { 1605, 1200 }, { 1600, 1200 } }, { { 5000, 900 }, { 1200, 900 } },
        { { 2400, 1800 }, { 2000, 1500 } }, { { 100, 100 }, { 500, 375 } },   { { 0, 0 }, { 500, 375 } },
        { { 0xffffffffu, 0xffffffffu }, { 2000, 1500 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "asked " << c.asked);
        auto size = c.asked;
        ASSERT_TRUE (host.gui->adjustSize (p, &size.width, &size.height));
        EXPECT_EQ (size, c.adjusted);

        auto again = size;
        ASSERT_TRUE (host.gui->adjustSize (p, &again.width, &again.height));
        EXPECT_EQ (again, size) << "adjusting an adjusted size changes nothing";

        // The host resizes its window, then the editor.
        parent.setSize ((int) size.width, (int) size.height);
        EXPECT_TRUE (host.gui->setSize (p, size.width, size.height));
        EXPECT_EQ (sizeOf (host), size);
        EXPECT_TRUE (runUntil (host, [&]
        {
            const auto children = parent.getChildren();
            return children.size() == 1
                   && children.front().bounds == juce::Rectangle<int> ((int) size.width, (int) size.height);
        })) << "the embedded window follows";
    }

    // Sizes the editor cannot take are refused and leave it as it was.
    ASSERT_TRUE (host.gui->setSize (p, 1200, 900));
    // Refused in turn: not 4:3, below 500x375, above 2000x1500, zero, and the largest 32-bit
    // values.
    for (const auto refused : { Size { 1200, 800 }, Size { 400, 300 }, Size { 2100, 1575 }, Size { 0, 0 },
                                Size { 0xffffffffu, 0xffffffffu } })
    {
        EXPECT_FALSE (host.gui->setSize (p, refused.width, refused.height)) << refused;
        EXPECT_EQ (sizeOf (host), (Size { 1200, 900 })) << refused;
    }

    // guiResizes counts the editor's own resize requests to the host; sizes the host set itself
    // must not lead to any.
    EXPECT_EQ (host.requests.guiResizes.load(), 0) << "sizes the host set are not asked back of it";
    host.gui->destroy (p);
}

TEST_F (ClapGui, RefusesCallsOutOfOrderAndFloatingWindows)
{
    // Everything until the display check runs without an X server.
    const auto* gui = host.gui;

    // Nothing created yet.
    Size size { 1000, 750 };
    GuiResizeHints hints {};
    const auto nowhere = x11Window (0);
    EXPECT_FALSE (gui->getSize (p, &size.width, &size.height));
    EXPECT_FALSE (gui->canResize (p));
    EXPECT_FALSE (gui->getResizeHints (p, &hints));
    EXPECT_FALSE (gui->adjustSize (p, &size.width, &size.height));
    EXPECT_EQ (size, (Size { 1000, 750 })) << "a refused adjustment leaves the numbers alone";
    EXPECT_FALSE (gui->setSize (p, 1000, 750));
    EXPECT_FALSE (gui->setParent (p, &nowhere));
    EXPECT_FALSE (gui->show (p));
    EXPECT_FALSE (gui->hide (p));
    // destroy without an editor has no result; it only has to return.
    gui->destroy (p);

    // Floating windows, other window systems and null arguments.
    EXPECT_FALSE (gui->create (p, WindowApi::x11, true));
    EXPECT_FALSE (gui->create (p, WindowApi::wayland, false));
    EXPECT_FALSE (gui->create (p, nullptr, false));
    // An empty API string with floating set is refused like the null one.
    EXPECT_FALSE (gui->create (p, "", true));
    EXPECT_FALSE (gui->setTransient (p, &nowhere));
    // suggestTitle has no result; both calls, one with a null title, only have to return.
    gui->suggestTitle (p, "Tovik");
    gui->suggestTitle (p, nullptr);
    EXPECT_FALSE (gui->getPreferredApi (p, nullptr, nullptr));
    EXPECT_FALSE (gui->getSize (p, nullptr, nullptr));
    EXPECT_FALSE (gui->setParent (p, nullptr));
    EXPECT_FALSE (gui->getResizeHints (p, nullptr));

    // Main thread only.
    bool createdElsewhere = true;
    // The create call runs on another thread and is joined at once; a call that is not on the main
    // thread must be refused.
    std::thread ([&] { createdElsewhere = gui->create (p, WindowApi::x11, false); }).join();
    EXPECT_FALSE (createdElsewhere);

    if (! testDisplayAvailable())
        return;

    ASSERT_TRUE (gui->create (p, WindowApi::x11, false));
    EXPECT_FALSE (gui->show (p)) << "show before set_parent";
    // Window id 0 is refused even after create.
    EXPECT_FALSE (gui->setParent (p, &nowhere)) << "window 0";

    // A real-looking id with a non-x11 or null API tag is refused.
    Window wrongApi = x11Window (1);
    wrongApi.api = WindowApi::win32;
    EXPECT_FALSE (gui->setParent (p, &wrongApi));
    wrongApi.api = nullptr;
    EXPECT_FALSE (gui->setParent (p, &wrongApi));

    // A window that no longer exists: an X error the plug-in must keep to itself.
    unsigned long goneId = 0;
    {
        // The window is destroyed at the end of this scope, so its id no longer names a window on
        // the server; set_parent must fail instead of letting the resulting X error stop the
        // process.
        X11HostWindow gone ({ 0, 0, 100, 100 });
        goneId = gone.getId();
    }
    const auto gone = x11Window (goneId);
    EXPECT_FALSE (gui->setParent (p, &gone));

    X11HostWindow parent ({ 60, 40, 1000, 750 });
    const auto window = x11Window (parent.getId());
    ASSERT_TRUE (gui->setParent (p, &window));
    // Only one set_parent is accepted per created editor.
    EXPECT_FALSE (gui->setParent (p, &window)) << "parented twice";
    EXPECT_FALSE (gui->setTransient (p, &window));
    gui->destroy (p);
    // A repeated destroy is tolerated, and after it set_parent fails because no editor exists.
    gui->destroy (p);
    EXPECT_FALSE (gui->setParent (p, &window)) << "after destroy";
}

TEST_F (ClapGui, RefusesBeforeInit)
{
    // The module is loaded directly, without ClapHost, so nothing calls init on the plug-in.
    ClapModule module;
    juce::String error;
    ASSERT_TRUE (module.load (ClapTest::moduleFile(), error)) << error;

    // A plug-in made by the factory and never inited.
    const auto* factory = module.getFactory();
    const auto* descriptor = factory->getPluginDescriptor (factory, 0);
    // A minimal host: it offers no extensions, its callbacks do nothing and its strings are empty.
    Host bare {};
    bare.clapVersion = ClapAbi::version;
    bare.name = "bare";
    bare.vendor = bare.url = bare.version = "";
    bare.getExtension = [] (const Host*, const char*) -> const void* { return nullptr; };
    bare.requestRestart = bare.requestProcess = bare.requestCallback = [] (const Host*) {};

    const auto* created = factory->createPlugin (factory, &bare, descriptor->id);
    ASSERT_NE (created, nullptr);
    // The GUI extension is handed out even before init, but each of its calls must refuse.
    const auto* gui = static_cast<const PluginGui*> (created->getExtension (created, Extension::gui));
    ASSERT_NE (gui, nullptr);
    EXPECT_FALSE (gui->isApiSupported (created, WindowApi::x11, false));
    EXPECT_FALSE (gui->create (created, WindowApi::x11, false));
    gui->destroy (created);
    // The GUI is destroyed before the plug-in itself.
    created->destroy (created);
}

TEST_F (ClapGui, PaintsWhicheverWayTheHostRunsItsLoop)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    struct Case { const char* name; bool timers, fds; };
    for (const auto& c : { Case { "timers alone", true, false }, Case { "file descriptors alone", false, true } })
    {
        SCOPED_TRACE (c.name);
        ClapHost other;
        // Each case offers the plug-in only one way into the host loop.
        other.offerTimerSupport = c.timers;
        other.offerPosixFdSupport = c.fds;
        juce::String error;
        ASSERT_TRUE (other.load (ClapTest::moduleFile(), error)) << error;

        X11HostWindow parent ({ 60, 40, 1000, 750 });
        open (other, parent);
        // A timer is registered only when timers are offered.
        EXPECT_EQ (other.getTimers().empty(), ! c.timers);
        // With descriptors, at least two are registered: the message queue and the X connection.
        EXPECT_EQ (other.getFds().size() >= 2, c.fds) << "the message queue and the X connection";

        juce::Image picture;
        EXPECT_TRUE (runUntil (other, [&] { return showsEditor (picture = parent.capture()); }));
        save (picture, juce::String ("clap-editor-") + (c.timers ? "timers" : "fds") + ".png");

        // Editor first, then the plug-in; fdsLeftAtDestroy counts descriptors still registered
        // when the plug-in went away, and wrongThreadCalls counts host calls made off the main
        // thread.
        other.gui->destroy (other.getPlugin());
        other.destroy();
        EXPECT_EQ (other.requests.fdsLeftAtDestroy.load(), 0) << "every descriptor given back";
        EXPECT_EQ (other.requests.wrongThreadCalls.load(), 0);
    }

    // With neither, nothing would ever paint: the plug-in offers no GUI.
    ClapHost neither;
    neither.offerTimerSupport = neither.offerPosixFdSupport = false;
    juce::String error;
    ASSERT_TRUE (neither.load (ClapTest::moduleFile(), error)) << error;
    EXPECT_FALSE (neither.gui->isApiSupported (neither.getPlugin(), WindowApi::x11, false));
    EXPECT_FALSE (neither.gui->create (neither.getPlugin(), WindowApi::x11, false));
}

TEST_F (ClapGui, JoinsTheHostLoopOnlyOnceInitHasReturned)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    // A host that refuses (and counts) timer and descriptor registrations until init returns. One
    // that calls the plug-in back at once, and one that opens the editor before it ever does.
    struct Case { const char* name; bool timers, fds, callsBackFirst; };
    const Case cases[] = {
        { "timers and descriptors", true, true, true },
        { "timers alone", true, false, true },
        { "descriptors alone", false, true, true },
        { "editor first", true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClapHost strict;
        // While init runs, this host refuses registrations and counts every attempt.
        strict.refuseRegistrationsInInit = true;
        strict.offerTimerSupport = c.timers;
        strict.offerPosixFdSupport = c.fds;
        juce::String error;
        ASSERT_TRUE (strict.load (ClapTest::moduleFile(), error)) << error;
        // Zero attempts shows the plug-in waited for init to return before registering.
        EXPECT_EQ (strict.requests.registrationsInInit.load(), 0);

        if (c.callsBackFirst)
        {
            // The host runs its pending main-thread tasks right after load, before any editor
            // exists; registration is expected to have happened by then.
            strict.runMainThreadTasks();
            // Exactly one timer when timers are offered, and at least one descriptor when
            // descriptors are offered.
            EXPECT_EQ (strict.getTimers().size(), c.timers ? 1u : 0u);
            EXPECT_EQ (strict.getFds().empty(), ! c.fds);
        }

        X11HostWindow parent ({ 60, 40, 1000, 750 });
        // In the "editor first" case nothing was run beforehand, so opening the editor must
        // register timers and descriptors itself.
        open (strict, parent);
        EXPECT_EQ (strict.getTimers().size(), c.timers ? 1u : 0u);
        EXPECT_EQ (strict.getFds().size() >= 2, c.fds) << "the message queue and the X connection";

        juce::Image picture;
        EXPECT_TRUE (runUntil (strict, [&] { return showsEditor (picture = parent.capture()); }));

        strict.gui->destroy (strict.getPlugin());
        strict.destroy();
        // Checked again after destroy, together with descriptors left behind and calls on the
        // wrong thread.
        EXPECT_EQ (strict.requests.registrationsInInit.load(), 0);
        EXPECT_EQ (strict.requests.fdsLeftAtDestroy.load(), 0);
        EXPECT_EQ (strict.requests.wrongThreadCalls.load(), 0);
    }
}

TEST_F (ClapGui, DestroyingThePluginWithItsEditorOpenTakesTheEditorAway)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    X11HostWindow parent ({ 60, 40, 1000, 750 });
    open (host, parent);
    ASSERT_TRUE (runUntil (host, [&] { return hasMappedChild (parent); }));
    // Activating and starting processing puts the plug-in in the state a DAW would tear down from.
    ASSERT_TRUE (plugin.start (48000.0, 256));

    // No hide, no GUI destroy: straight to stop, deactivate and destroy.
    host.destroy();
    EXPECT_EQ (host.requests.fdsLeftAtDestroy.load(), 0);

    // Only the X server is polled here, for up to ten seconds in 5 ms steps; the host loop is not
    // run, so the editor window has to go away without it.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! parent.getChildren().empty() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (5);
    EXPECT_TRUE (parent.getChildren().empty());
}
