#include "game/core/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/pointer_list.h"
#include "toolkit/widget.h"

namespace {

using apptest::FunctionWorkProc;

// What became of a timer: how often it fired and whether it is gone.
struct Fate {
    int32_t fired = 0;
    int32_t destroyed = 0;
};

// Fires as the game's timers do, through the default expire, which deletes it.
class RecordingTimer : public TimerBack {
public:
    RecordingTimer(int32_t delay, Fate& fate, std::vector<std::string>* log = nullptr, std::string name = {})
        : TimerBack(delay), fate(fate), log(log), name(std::move(name)) {}
    ~RecordingTimer() override { ++fate.destroyed; }
    void expire() override {
        ++fate.fired;
        if (log) log->push_back(name);
        TimerBack::expire();  // deletes this: nothing is touched after it
    }

    Fate& fate;
    std::vector<std::string>* log;
    std::string name;
};

class TimerTest : public gametest::GameTest {
protected:
    static GwEventMgr& manager() { return *theEventMgr(); }

    static bool listed(const GwWorkCallBack* procedure) {
        PointerListIter it(manager().workProcs);
        for (const PointerListNode* node = it.current; node; node = it.NextNode())
            if (node->value == procedure) return true;
        return false;
    }

    // A new timer on the work list, as its creator puts it there.
    static RecordingTimer* start(int32_t delay, Fate& fate, std::vector<std::string>* log = nullptr,
                                 std::string name = {}) {
        auto* timer = new RecordingTimer(delay, fate, log, std::move(name));
        manager().AddWorkProc(timer);
        return timer;
    }
};

TEST_F(TimerTest, FiresOnceOnThePassAtOrAfterItsDeadline) {
    enum Op { Advance, Restart };
    struct Step {
        Op op;
        int32_t value;  // milliseconds the clock moves, or the new delay
        int32_t firedAfter;  // after one pass of the application loop
    };
    struct Case {
        const char* name;
        uint32_t clock;
        int32_t delay;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a delay of 0 fires on the next pass", 100000, 0, {{Advance, 0, 1}, {Advance, 0, 1}, {Advance, 10, 1}}},
        {"not one millisecond early", 100000, 40, {{Advance, 0, 0}, {Advance, 39, 0}, {Advance, 1, 1}, {Advance, 50, 1}}},
        {"a deadline already past fires at once", 100000, -5, {{Advance, 0, 1}}},
        {"a restart pushes the deadline back",
         100000,
         100,
         {{Advance, 80, 0}, {Restart, 100, 0}, {Advance, 99, 0}, {Advance, 1, 1}, {Advance, 500, 1}}},
        // The deadline lies beyond the 32-bit clock's wrap.
        {"across the wrap of the clock", 0xFFFFFFF0u, 0x20, {{Advance, 0, 0}, {Advance, 0x10, 0}, {Advance, 0x0F, 0}, {Advance, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setToolkitTestClock(c.clock);
        Fate fate;
        RecordingTimer* timer = start(c.delay, fate);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.op == Advance) advanceToolkitTestClock(uint32_t(s.value));
            if (s.op == Restart) timer->restart(s.value);
            runApplicationPasses(1);
            EXPECT_EQ(fate.fired, s.firedAfter) << "step " << i;
            EXPECT_EQ(fate.destroyed, s.firedAfter) << "step " << i << ": firing deletes it";
            EXPECT_EQ(listed(timer), s.firedAfter == 0) << "step " << i;
        }
        if (!fate.destroyed) {
            manager().RemoveWorkProc(timer);
            delete timer;
        }
    }
}

TEST_F(TimerTest, TimersThatDeleteThemselvesLetTheSweepGoOnSafely) {
    // Two timers due in the same pass between other procedures: each firing
    // ends the sweep, and the next pass takes up the rest without sleeping.
    std::vector<std::string> log;
    FunctionWorkProc before([&] { log.push_back("before"); });
    FunctionWorkProc after([&] { log.push_back("after"); });
    Fate first, second, later;
    manager().AddWorkProc(&before);
    start(0, first, &log, "first");
    start(0, second, &log, "second");
    RecordingTimer* notYet = start(30, later, &log, "later");
    manager().AddWorkProc(&after);

    const uint32_t now = toolkitMilliseconds();
    manager().RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "first"}));
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 0) << "the procedures behind the firing one wait for no sleep";
    manager().RunWorkProcedures(false);
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 0);
    manager().RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "first", "before", "second", "before", "after"}));
    EXPECT_EQ(first.destroyed + second.destroyed, 2);
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 5) << "a full sweep: the waiting timer is 30 ms away";

    // The last procedure on the list deletes itself: the sweep ends with it.
    manager().RemoveWorkProc(&after);
    notYet->restart(0);
    manager().RunWorkProcedures(false);
    EXPECT_EQ(later.fired, 1);
    EXPECT_FALSE(listed(notYet));
    manager().RunWorkProcedures(false);
    EXPECT_EQ(log.back(), "before");
    manager().RemoveWorkProc(&before);
}

TEST_F(TimerTest, TheIdleWaitEndsByTheNearestDeadline) {
    const uint32_t now = toolkitMilliseconds();
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 5) << "no timer: the usual wait";

    Fate near, far;
    RecordingTimer* nearTimer = start(3, near);
    RecordingTimer* farTimer = start(50, far);
    manager().RunWorkProcedures(false);
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 3);
    EXPECT_EQ(manager().TakeIdleWait(now, 5), 5) << "a wait uses up what the last sweep asked for";

    advanceToolkitTestClock(2);
    manager().RunWorkProcedures(false);
    EXPECT_EQ(manager().TakeIdleWait(now + 2, 5), 1);
    // A sweep asks afresh; a wait that starts late does not go negative.
    manager().RunWorkProcedures(false);
    EXPECT_EQ(manager().TakeIdleWait(now + 4, 5), 0);

    manager().RemoveWorkProc(nearTimer);
    delete nearTimer;
    manager().RunWorkProcedures(false);
    EXPECT_EQ(manager().TakeIdleWait(now + 2, 5), 5) << "the far timer alone does not shorten the wait";
    EXPECT_EQ(near.fired + far.fired, 0);

    // A wake asked for across the clock's wrap still counts forwards.
    manager().WakeBy(2);
    EXPECT_EQ(manager().TakeIdleWait(0xFFFFFFFFu, 5), 3);

    manager().RemoveWorkProc(farTimer);
    delete farTimer;
}

TEST_F(TimerTest, DeletingARunningTimerEarlyActsAtOnceAndLeavesTheList) {
    // The HUD's timers do their work in their destructor; deleting one early,
    // with or without taking it off the list first, does it now.
    Fate removedFirst, deletedOnly;
    RecordingTimer* a = start(2000, removedFirst);
    RecordingTimer* b = start(2000, deletedOnly);
    manager().RemoveWorkProc(a);
    delete a;
    delete b;
    EXPECT_EQ(removedFirst.destroyed, 1);
    EXPECT_EQ(deletedOnly.destroyed, 1);
    EXPECT_FALSE(listed(b));

    // The loop then runs without touching either.
    advanceToolkitTestClock(5000);
    EXPECT_EQ(runApplicationPasses(3), 3);
    EXPECT_EQ(removedFirst.fired + deletedOnly.fired, 0);
}

// Carries out its action and then ends as every timer does, like the pending
// map click, which a click elsewhere may also complete early.
class ActionTimer : public TimerBack {
public:
    ActionTimer(int32_t delay, std::vector<std::string>& log, std::string name)
        : TimerBack(delay), log(log), name(std::move(name)) {}
    // Built with the default constructor.
    ActionTimer(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~ActionTimer() override { log.push_back(name + " gone"); }
    void expire() override {
        log.push_back(name);
        TimerBack::expire();
    }
    std::vector<std::string>& log;
    std::string name;
};

TEST_F(TimerTest, AnOverriddenExpireActsOnceWhetherDueOrCompletedEarly) {
    std::vector<std::string> log;
    auto* early = new ActionTimer(500, log, "early");
    manager().AddWorkProc(early);
    manager().AddWorkProc(new ActionTimer(500, log, "due"));
    runApplicationPasses(1);
    EXPECT_TRUE(log.empty());

    early->expire();  // outside the loop's sweep, as an event handler calls it
    EXPECT_EQ(log, (std::vector<std::string>{"early", "early gone"}));
    advanceToolkitTestClock(500);
    runApplicationPasses(3);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "early gone", "due", "due gone"}));
}

TEST_F(TimerTest, TheDefaultConstructorFiresOnTheFirstPassWhateverTheClock) {
    // Past 2^31 a deadline of 0 compared as a signed 32-bit difference would
    // wait another 24 days.
    for (const uint32_t clock : {0u, 5000u, 0x90000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(clock);
        setToolkitTestClock(clock);
        std::vector<std::string> log;
        manager().AddWorkProc(new ActionTimer(log, "first pass"));
        runApplicationPasses(1);
        EXPECT_EQ(log, (std::vector<std::string>{"first pass", "first pass gone"}));
    }
}

// A gauge that keeps a change highlighted, as the HUD's gauges do.
struct Gauge {
    TimerSlot slot;
    int32_t fallBacks = 0;
    bool highlighted = false;
    void change(int32_t delay) {
        highlighted = true;
        slot.arm(delay, [this] { return new HealthBack(50, [this] { fallBack(); }); });
    }
    void fallBack() {
        ++fallBacks;
        highlighted = false;
    }
};

TEST_F(TimerTest, OnePendingHighlightPerOwnerPushedBackByEachChange) {
    enum Op { Change, Advance, Reset, OwnerGone };
    struct Step {
        Op op;
        uint32_t value;  // milliseconds the clock moves
        bool highlighted;
        int32_t fallBacks;
        bool pending;
    };
    struct Case {
        const char* name;
        uint32_t clock;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"2000 ms whatever delay it is given, firing on the equal deadline",
         1000,
         {{Change, 0, true, 0, true}, {Advance, 1999, true, 0, true}, {Advance, 1, false, 1, false},
          {Advance, 5000, false, 1, false}}},
        {"a change before the end pushes the same timer back",
         1000,
         {{Change, 0, true, 0, true}, {Advance, 1500, true, 0, true}, {Change, 0, true, 0, true},
          {Advance, 1999, true, 0, true}, {Advance, 1, false, 1, false}, {Change, 0, true, 1, true},
          {Advance, 2000, false, 2, false}}},
        {"a reset fires it at once, and only once",
         1000,
         {{Change, 0, true, 0, true}, {Advance, 100, true, 0, true}, {Reset, 0, false, 1, false},
          {Reset, 0, false, 1, false}, {Advance, 5000, false, 1, false}}},
        {"across the 32-bit wrap", 0xFFFFFF00u, {{Change, 0, true, 0, true}, {Advance, 0x100, true, 0, true},
                                                  {Advance, 1743, true, 0, true}, {Advance, 1, false, 1, false}}},
        {"an owner that goes first takes its timer along, without the action",
         1000,
         {{Change, 0, true, 0, true}, {OwnerGone, 0, true, 0, false}, {Advance, 5000, true, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setToolkitTestClock(c.clock);
        auto gauge = std::make_unique<Gauge>();
        int32_t fallBacks = 0;
        bool highlighted = false;
        TimerBack* first = nullptr;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.op) {
                case Change:
                    gauge->change(2000);
                    if (!first) first = gauge->slot.pending();
                    break;
                case Advance:
                    advanceToolkitTestClock(s.value);
                    break;
                case Reset:
                    gauge->slot.fireNow();
                    break;
                case OwnerGone:
                    fallBacks = gauge->fallBacks;
                    highlighted = gauge->highlighted;
                    gauge.reset();
                    break;
            }
            runApplicationPasses(1);
            if (gauge) {
                fallBacks = gauge->fallBacks;
                highlighted = gauge->highlighted;
            }
            EXPECT_EQ(highlighted, s.highlighted) << "step " << i;
            EXPECT_EQ(fallBacks, s.fallBacks) << "step " << i;
            const TimerBack* pending = gauge ? gauge->slot.pending() : nullptr;
            EXPECT_EQ(pending != nullptr, s.pending) << "step " << i;
            EXPECT_EQ(first != nullptr && listed(first), s.pending && pending == first) << "step " << i;
            if (!pending) first = nullptr;
        }
    }
}

}  // namespace
