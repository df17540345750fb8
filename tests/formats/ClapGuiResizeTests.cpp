// The CLAP layer's editor in this process, so a test can resize the editor as its own menu and
// corner do and see what the host is asked.

#include "ClapHost.h"
#include "ClapPlugin.h"
#include "SavedWindowSize.h"
#include "TestDisplay.h"
#include "X11HostWindow.h"
#include "editor/TovikInputEditor.h"
#include "editor/TovikInputPluginWindow.h"

#include <gtest/gtest.h>

using namespace ClapAbi;

// The plugin's CLAP entry point, linked into this test process.
extern "C" const ClapAbi::PluginEntry clap_entry;

namespace
{
// Creates the plugin through its factory, then opens its GUI embedded in a 1000x750 X11 host
// window. It keeps the editor pointer and destroys the GUI when it goes out of scope.
struct EmbeddedEditor
{
    EmbeddedEditor()
    {
        // Cleared before the plugin is created so that every EmbeddedEditor starts from the same
        // size.
        forgetSavedWindowSize();
        const auto* factory = static_cast<const PluginFactory*> (clap_entry.getFactory (pluginFactoryId));
        juce::String error;
        EXPECT_TRUE (factory != nullptr && host.create (*factory, error)) << error;
        const auto* p = host.getPlugin();

        // An embedded X11 GUI (not floating); it must be parented and shown before the processor
        // has an active editor to fetch.
        EXPECT_TRUE (host.gui->create (p, WindowApi::x11, false));
        Window window {};
        window.api = WindowApi::x11;
        window.x11 = parent.getId();
        EXPECT_TRUE (host.gui->setParent (p, &window));
        EXPECT_TRUE (host.gui->show (p));

        // The dynamic_cast yields null if the active editor is some other type, which the tests
        // check before use.
        editor = dynamic_cast<TovikInputEditor*> (
            static_cast<ClapPlugin*> (p->pluginData)->getProcessor()->getActiveEditor());
        EXPECT_NE (editor, nullptr);
    }

    ~EmbeddedEditor()
    {
        host.gui->destroy (host.getPlugin());
    }

    std::pair<std::uint32_t, std::uint32_t> size() const
    {
        std::uint32_t w = 0, h = 0;
        EXPECT_TRUE (host.gui->getSize (host.getPlugin(), &w, &h));
        return { w, h };
    }

    float windowScale() const
    {
        // The transform's x scale; it is 1.0 at the parent's 1000-pixel width.
        return editor->getWindow()->getTransform().mat00;
    }

    X11HostWindow parent { { 60, 40, 1000, 750 } };
    ClapHost host;
    TovikInputEditor* editor = nullptr;
};
} // namespace

TEST (ClapGuiInProcess, EditorResizesAreAskedOfTheHostAndUndoneWhenRefused)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    struct Case { const char* name; bool hostAccepts; std::pair<std::uint32_t, std::uint32_t> after; float scale; };
    // If accepted, the size becomes 1600x1200 and the scale 1600 / 1000 = 1.6. If refused, the
    // size goes back to 1000x750 at scale 1.
    for (const auto& c : { Case { "accepted", true, { 1600, 1200 }, 1.6f }, Case { "refused", false, { 1000, 750 }, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        EmbeddedEditor e;
        ASSERT_NE (e.editor, nullptr);
        // The host's answer to the editor's resize request comes from this callback.
        e.host.onGuiResizeRequested = [&] (std::uint32_t, std::uint32_t) { return c.hostAccepts; };

        // As the Options menu's size items do.
        e.editor->setSize (1600, 1200);

        // Exactly one request, carrying the size the editor asked for.
        EXPECT_EQ (e.host.requests.guiResizes.load(), 1);
        EXPECT_EQ (e.host.requests.guiWidth.load(), 1600u);
        EXPECT_EQ (e.host.requests.guiHeight.load(), 1200u);
        EXPECT_EQ (e.size(), c.after);
        EXPECT_EQ (e.editor->getWidth(), (int) c.after.first);
        EXPECT_FLOAT_EQ (e.windowScale(), c.scale);
    }
}

TEST (ClapGuiInProcess, HostSizesScaleTheEditorWithoutAskingBack)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    EmbeddedEditor e;
    ASSERT_NE (e.editor, nullptr);
    const auto* p = e.host.getPlugin();

    struct Case { std::uint32_t width, height; float scale; };
    // The scale is width / 1000; the height 937 is 750 * 1.25 rounded down.
    for (const auto& c : { Case { 1600, 1200, 1.6f }, Case { 500, 375, 0.5f }, Case { 2000, 1500, 2.0f },
                           Case { 1250, 937, 1.25f } })
    {
        ASSERT_TRUE (e.host.gui->setSize (p, c.width, c.height)) << c.width;
        EXPECT_EQ (e.editor->getWidth(), (int) c.width);
        EXPECT_EQ (e.editor->getHeight(), (int) c.height);
        EXPECT_FLOAT_EQ (e.windowScale(), c.scale) << c.width;
    }

    // Sizes set by the host never produce a resize request back to it.
    EXPECT_EQ (e.host.requests.guiResizes.load(), 0);
}
