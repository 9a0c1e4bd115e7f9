// The test host's own strictness: a plug-in that calls it against the CLAP rules fails the test
// it runs in, one that keeps them does not. Every plug-in test relies on these failures.
#include "host/ClapHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <thread>

using namespace clap_test;

namespace
{
/** When a plug-in makes its host call. */
enum class Moment
{
    create,      // inside create_plugin
    init,        // inside init
    mainThread,  // in on_main_thread, after init
    otherThread, // from a thread of its own while in on_main_thread
    whileActive, // in on_main_thread while active
    inProcess    // in process
};

// Declared ahead because HostCall takes a FakePlugin reference.
class FakePlugin;
using HostCall = void (*) (FakePlugin&);

// One table row: when the fake plug-in makes which host call, whether it offers the extensions the
// host checks, whether it unregisters its timer in destroy, and what the host should report.
struct RuleCase
{
    const char* name;
    Moment moment;
    HostCall call;
    bool offersExtensions;
    bool unregistersOnDestroy;
    const char* expectedFailure; // a part of the host's message; null when the calls keep the rules
};

// A null-terminated feature list with no entries.
const char* noFeatures[] { nullptr };
const clap_plugin_descriptor_t fakeDescriptor { CLAP_VERSION_INIT, "test.fake", "Fake", "", "", "", "", "1", "", noFeatures };
// A non-null on_timer keeps the host from discarding timer support after init.
const clap_plugin_timer_support_t fakeTimerSupport { [] (const clap_plugin_t*, clap_id) {} };
// Zeroed tables: only their non-null addresses matter, for the host's extension checks, and these
// tests never call into them.
const clap_plugin_params_t fakeParams {};
const clap_plugin_state_t fakeState {};
const clap_plugin_latency_t fakeLatency {};

/** A plug-in that makes one host call at one moment of its life, and nothing else. */
class FakePlugin
{
public:
    // host is the ClapHost's own clap_host_t, which outlives this object because ClapHost destroys
    // the plug-in in its destructor.
    FakePlugin (const clap_host_t& hostIn, const RuleCase& ruleIn) : host (hostIn), rule (ruleIn)
    {
        plugin.desc = &fakeDescriptor;
        plugin.plugin_data = this;
        // init runs in the initialising stage, so calls that need an extension fail as made before
        // init returned.
        plugin.init = [] (const clap_plugin_t* p) {
            from (p).callAt (Moment::init);
            return true;
        };
        // Deleting runs the destructor inside ClapHost's destructor, before the host checks for
        // leftover timers.
        plugin.destroy = [] (const clap_plugin_t* p) { delete &from (p); };
        // Recording activation lets on_main_thread tell the whileActive moment from mainThread.
        plugin.activate = [] (const clap_plugin_t* p, double, uint32_t, uint32_t) { return from (p).isActive = true; };
        plugin.deactivate = [] (const clap_plugin_t* p) { from (p).isActive = false; };
        plugin.start_processing = [] (const clap_plugin_t*) { return true; };
        plugin.stop_processing = [] (const clap_plugin_t*) {};
        plugin.reset = [] (const clap_plugin_t*) {};
        plugin.process = [] (const clap_plugin_t* p, const clap_process_t*) -> clap_process_status {
            from (p).callAt (Moment::inProcess);
            return CLAP_PROCESS_CONTINUE;
        };
        // Without offersExtensions every query returns null; the GUI extension is never offered.
        plugin.get_extension = [] (const clap_plugin_t* p, const char* id) -> const void* {
            if (! from (p).rule.offersExtensions)
                return nullptr;
            if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &fakeTimerSupport;
            if (std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &fakeParams;
            if (std::strcmp (id, CLAP_EXT_STATE) == 0) return &fakeState;
            if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &fakeLatency;
            return nullptr;
        };
        plugin.on_main_thread = [] (const clap_plugin_t* p) {
            auto& self = from (p);
            self.callAt (self.isActive ? Moment::whileActive : Moment::mainThread);
            // The other-thread call runs only on the first, inactive callback, and join() waits
            // for it, so its failure is raised before the test moves on.
            if (self.rule.moment == Moment::otherThread && ! self.isActive)
                std::thread ([&self] { self.rule.call (self); }).join();
        };
    }

    ~FakePlugin()
    {
        // Only a registered timer is unregistered; rows with unregistersOnDestroy false leave it
        // for the host to report.
        if (timerId != CLAP_INVALID_ID && rule.unregistersOnDestroy)
            hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT)->unregister_timer (&host, timerId);
    }

    template <typename Extension>
    const Extension* hostExtension (const char* id) const
    {
        return static_cast<const Extension*> (host.get_extension (&host, id));
    }

    void callAt (Moment moment)
    {
        if (rule.moment == moment)
            rule.call (*this);
    }

    static FakePlugin& from (const clap_plugin_t* p) { return *static_cast<FakePlugin*> (p->plugin_data); }

    const clap_host_t& host;
    const RuleCase& rule;
    clap_plugin_t plugin {};
    clap_id timerId = CLAP_INVALID_ID;
    bool isActive = false;
};

void registerTimer (FakePlugin& p)
{
    // Registers with a 30 ms period; the host writes the new id into timerId.
    p.hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT)->register_timer (&p.host, 30, &p.timerId);
}

void rescanValues (FakePlugin& p)
{
    p.hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS)->rescan (&p.host, CLAP_PARAM_RESCAN_VALUES);
}

void rescanAll (FakePlugin& p)
{
    p.hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS)->rescan (&p.host, CLAP_PARAM_RESCAN_ALL);
}

void requestFlush (FakePlugin& p)
{
    p.hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS)->request_flush (&p.host);
}

void markDirty (FakePlugin& p)
{
    p.hostExtension<clap_host_state_t> (CLAP_EXT_STATE)->mark_dirty (&p.host);
}

void latencyChanged (FakePlugin& p)
{
    p.hostExtension<clap_host_latency_t> (CLAP_EXT_LATENCY)->changed (&p.host);
}

void requestCallback (FakePlugin& p)
{
    p.host.request_callback (&p.host);
}

void readHostExtension (FakePlugin& p)
{
    // The result is ignored; the lookup itself is what the host checks.
    p.hostExtension<void> (CLAP_EXT_PARAMS);
}

// Makes gtest print a row by its name.
void PrintTo (const RuleCase& rule, std::ostream* out)
{
    *out << rule.name;
}

class ClapHostRules : public ::testing::TestWithParam<RuleCase>
{
};
} // namespace

TEST_P (ClapHostRules, FailTheTestOfAPluginThatBreaksThem)
{
    const auto& rule = GetParam();
    ::testing::TestPartResultArray failures;
    {
        // Intercepting all threads also captures failures raised on the plug-in's own thread, and
        // keeps the expected failures from failing this test.
        const ::testing::ScopedFakeTestPartResultReporter intercept (::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);

        // The enclosing scope ends the ClapHost, with its destroy and timer check, before the
        // failures are read.
        ClapHost host ([&rule] (const clap_host_t& clapHost) {
            auto* fake = new FakePlugin (clapHost, rule);
            fake->callAt (Moment::create);
            return &fake->plugin;
        });

        if (host.plugin() != nullptr)
        {
            // The first callback runs while inactive, covering the mainThread and otherThread
            // moments.
            host.plugin()->on_main_thread (host.plugin());
            if (host.start (48000.0, 64))
            {
                // After start the plug-in is active, so this callback covers the whileActive
                // moment.
                host.plugin()->on_main_thread (host.plugin());
                // Two channels of 64 frames, matching the maxFrames given to start.
                std::vector<std::vector<float>> audio (2, std::vector<float> (64));
                InputEvents in;
                OutputEvents out;
                host.process (audio, in, out);
            }
        }
    }

    if (rule.expectedFailure == nullptr)
    {
        // On an unexpected failure the first message is shown.
        EXPECT_EQ (failures.size(), 0) << (failures.size() > 0 ? failures.GetTestPartResult (0).message() : "");
        return;
    }

    // Only the first failure is matched: in timerFromInit the thread check passes, so
    // expectExtensionRead's message comes first.
    ASSERT_GE (failures.size(), 1);
    EXPECT_NE (std::string (failures.GetTestPartResult (0).message()).find (rule.expectedFailure), std::string::npos)
        << failures.GetTestPartResult (0).message();
}

INSTANTIATE_TEST_SUITE_P (
    Table, ClapHostRules,
    ::testing::Values (
        RuleCase { "timerFromMainThreadCallback", Moment::mainThread, registerTimer, true, true, nullptr },
        RuleCase { "everyCallWhereItBelongs", Moment::mainThread, [] (FakePlugin& p) {
                      // All made in the first, inactive on_main_thread after init, so the full
                      // rescan and latency change are allowed, and the timer is unregistered in
                      // destroy.
                      registerTimer (p);
                      rescanAll (p);
                      markDirty (p);
                      latencyChanged (p);
                      requestFlush (p);
                      requestCallback (p);
                  }, true, true, nullptr },
        RuleCase { "timerFromInit", Moment::init, registerTimer, true, true, "clap_host_timer_support.register_timer before init returned" },
        RuleCase { "rescanFromInit", Moment::init, rescanValues, true, true, "clap_host_params.rescan before init returned" },
        RuleCase { "dirtyFromInit", Moment::init, markDirty, true, true, "clap_host_state.mark_dirty before init returned" },
        RuleCase { "timerWithoutTimerSupport", Moment::mainThread, registerTimer, false, true, "without offering the clap.timer-support extension" },
        RuleCase { "callbackFromCreate", Moment::create, requestCallback, true, true, "clap_host.request_callback from create_plugin" },
        RuleCase { "extensionFromCreate", Moment::create, readHostExtension, true, true, "clap_host.get_extension from create_plugin" },
        RuleCase { "timerFromAnotherThread", Moment::otherThread, registerTimer, true, true, "[main-thread] from another thread" },
        RuleCase { "dirtyFromProcess", Moment::inProcess, markDirty, true, true, "[main-thread] from process()" },
        RuleCase { "flushRequestFromProcess", Moment::inProcess, requestFlush, true, true, "[!audio-thread] from process()" },
        RuleCase { "latencyChangeWhileActive", Moment::whileActive, latencyChanged, true, true, "clap_host_latency.changed while active" },
        RuleCase { "fullRescanWhileActive", Moment::whileActive, rescanAll, true, true, "CLAP_PARAM_RESCAN_ALL) while active" },
        RuleCase { "timerLeftAfterDestroy", Moment::mainThread, registerTimer, true, false, "timer(s) registered after destroy" }),
    [] (const auto& info) { return std::string (info.param.name); });
