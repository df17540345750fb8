// The CLAP layer in this process under a host that takes no timer or descriptor before init has
// returned: the editor's message-thread work (the news badge, knobs following the host) still runs.

#include "ClapHost.h"
#include "ClapHostLoop.h"
#include "ClapPlugin.h"
#include "TestDisplay.h"
#include "X11HostWindow.h"
#include "editor/TovikInputEditor.h"
#include "editor/TovikInputPluginWindow.h"
#include "engine/TovikInput.h"
#include "notifications/NewsClientFixture.h"
#include "notifications/ScopedTestNewsAddress.h"

using namespace ClapAbi;

extern "C" const ClapAbi::PluginEntry clap_entry;

using ClapGuiInProcessLoop = NewsClientFixture;

// Runs once for each case, and each case offers the plug-in exactly one of the two ways to be
// called back, timers or POSIX descriptors. The host refuses any registration made while init is
// still running, so the editor's message-thread work can only rely on what gets registered after
// init.
TEST_F (ClapGuiInProcessLoop, NewsAndHostChangesReachTheEditorOfAHostThatWaitsForInit)
{
    if (! testDisplayAvailable())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    LoopbackNewsServer server (LoopbackNewsServer::body (newsDocument ("9.9", "update")));
    const ScopedTestNewsAddress address (server.baseAddress());

    struct Case { const char* name; bool timers, fds; };
    for (const auto& c : { Case { "timers alone", true, false }, Case { "descriptors alone", false, true } })
    {
        // Notifications stay off while the plug-in is created and the editor opened, so no check
        // can run before the badge is first read.
        SCOPED_TRACE (c.name);
        // The news comes once the editor is open, so only the editor's own timer can show it.
        setNotificationsSwitch (false);

        ClapHost host;
        // With this set, any timer or descriptor registered from inside init is refused, and the
        // count checked just below must stay at zero.
        host.refuseRegistrationsInInit = true;
        host.offerTimerSupport = c.timers;
        host.offerPosixFdSupport = c.fds;
        const auto* factory = static_cast<const PluginFactory*> (clap_entry.getFactory (pluginFactoryId));
        juce::String error;
        ASSERT_TRUE (factory != nullptr && host.create (*factory, error)) << error;
        EXPECT_EQ (host.requests.registrationsInInit.load(), 0);
        const auto* p = host.getPlugin();

        // A real X11 window stands in as the host's parent, and the editor gets embedded in it
        // through the gui extension calls that follow.
        X11HostWindow parent ({ 60, 40, 1000, 750 });
        Window window {};
        window.api = WindowApi::x11;
        window.x11 = parent.getId();
        ASSERT_TRUE (host.gui->create (p, WindowApi::x11, false));
        ASSERT_TRUE (host.gui->setParent (p, &window) && host.gui->show (p));

        // Reaches the processor behind the CLAP wrapper through pluginData, so the test can drive
        // the news check and read the editor's widgets directly.
        auto& processor = dynamic_cast<TovikInput&> (*static_cast<ClapPlugin*> (p->pluginData)->getProcessor());
        auto* editor = dynamic_cast<TovikInputEditor*> (processor.getActiveEditor());
        ASSERT_NE (editor, nullptr);
        auto& pluginWindow = *editor->getWindow();
        EXPECT_EQ (pluginWindow.notificationBadge.amount, 0);

        setNotificationsSwitch (true);
        processor.notifications.checkForNotifications();
        // The check runs on its own thread and is waited on for up to a minute, so one new item is
        // already stored before the badge is polled.
        ASSERT_TRUE (processor.notifications.waitForThreadToExit (60000));
        ASSERT_EQ (processor.notifications.getNumNewNotifications(), 1);
        // runUntil turns the host's main-thread loop until the badge shows the item, so the
        // editor's timer has to fire through whatever this case offered.
        EXPECT_TRUE (runUntil (host, [&] { return pluginWindow.notificationBadge.amount == 1; }));

        const auto mix = host.findParam ("Mix")->info;
        ClapHost::EventList in, out;
        // A value that comes from the host reaches the plug-in through flush, and the Mix knob
        // must then follow it on the message thread.
        in.addParamValue (0, mix.id, 0.25, mix.cookie);
        host.flush (in, out);
        EXPECT_TRUE (runUntil (host, [&] { return std::abs (pluginWindow.mixKnob.getValue() - 0.25) < 1.0e-6; }));

        // The gui is destroyed before the plug-in. Afterwards, no call may have arrived on the
        // wrong thread in either case.
        host.gui->destroy (p);
        host.destroy();
        EXPECT_EQ (host.requests.wrongThreadCalls.load(), 0);
    }
}
