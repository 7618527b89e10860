// The frame loop: time scale, the frame cap, the two kinds of timer, routines, the back key and
// screen loading.
#include <gtest/gtest.h>

#include <vector>

#include "MemoryHost.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

namespace {

// Records what the host asks of it.
class Probe : public Controller {
public:
    // All probes of a test write to the same trace, which is how the order between controllers
    // becomes visible. The trace is held by reference and must outlive every call to the probe.
    Probe(std::vector<std::string>& trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}
    const char* name() const override { return tag_.c_str(); }
    void Start() override { trace_.push_back(tag_ + ".Start"); }
    // The times are kept apart from the trace, so tests of order can compare plain names and tests
    // of time can compare numbers.
    void Update(float dt) override {
        trace_.push_back(tag_ + ".Update");
        deltas.push_back(dt);
    }
    std::vector<float> deltas;

private:
    std::vector<std::string>& trace_;
    std::string tag_;
};

// `trace` is a member, so it is destroyed before the MemoryHost base. A probe must therefore not
// write to it from a destructor.
struct HostFixture : MemoryHost, ::testing::Test {
    std::vector<std::string> trace;
    // Probe A, owned by its screen and set when the screen's factory runs; not to be used once
    // that screen is gone.
    Probe* first = nullptr;

    void SetUp() override {
        host.registerScreen("Test", [this](AppHost&) {
            auto screen = std::make_unique<Screen>("Test");
            first = &screen->add<Probe>(trace, "A");
            screen->add<Probe>(trace, "B");
            return screen;
        });
        host.registerScreen("Other", [](AppHost&) { return std::make_unique<Screen>("Other"); });
        // Outside a frame the load completes within the call and runs the controllers' Start, so
        // "A.Start" and "B.Start" are in the trace before a test's first frame.
        ASSERT_TRUE(host.loadScreen("Test"));
    }
};

TEST_F(HostFixture, StartsThenUpdatesControllersInDeclaredOrder) {
    host.frame(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(HostFixture, FrameTimeIsScaledByTheGameClockAndCapped) {
    host.frame(0.25);
    // With a scale of 0, Update is still called, with a time of 0: the test expects three deltas
    // from three frames.
    host.setTimeScale(0);
    host.frame(0.25);
    host.setTimeScale(1);
    host.frame(5.0);  // a tab paused for seconds delivers at most the cap
    ASSERT_EQ(first->deltas.size(), 3u);
    EXPECT_FLOAT_EQ(first->deltas[0], 0.25f);
    EXPECT_FLOAT_EQ(first->deltas[1], 0.0f);
    EXPECT_FLOAT_EQ(first->deltas[2], static_cast<float>(1.0 / 3.0));
    // The scale touches the game clock only, while the cap shortens both: game time is 0.25 + 0 +
    // 1/3, real time 0.25 + 0.25 + 1/3.
    EXPECT_NEAR(host.gameTime(), 0.25 + 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(host.realTime(), 0.5 + 1.0 / 3.0, 1e-9);
}

TEST_F(HostFixture, GameTimersStandStillWhileRealTimersRun) {
    int game = 0, real = 0;
    // After the clock come the wait before the first call and then the period; the real timer
    // below waits 0 and repeats each second.
    host.timers().every(TimeBase::Game, 0.5, 0.5, [&] { ++game; });
    host.timers().every(TimeBase::Real, 0, 1.0, [&] { ++real; });
    host.frame(0.25);  // real timer's first call is at once
    EXPECT_EQ(real, 1);
    host.setTimeScale(0);
    // Eight frames bring real time to 2.25 s while game time stays at 0.25 s, half of the game
    // timer's wait.
    for (int i = 0; i < 8; ++i)
        host.frame(0.25);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 3);  // at 1 s and 2 s of real time
    host.setTimeScale(1);
    host.frame(0.25);
    EXPECT_EQ(game, 1);  // 0.5 s of game-clock time: the first frame and this one
}

TEST_F(HostFixture, OneShotTimerFiresOnceAndCanBeCancelled) {
    int fired = 0, cancelled = 0;
    host.timers().after(TimeBase::Game, 0.5, [&] { ++fired; });
    // Due at the same moment as the timer above, so only the cancel can account for the different
    // counts.
    TimerId id = host.timers().after(TimeBase::Game, 0.5, [&] { ++cancelled; });
    host.timers().cancel(id);
    // Ten frames make 2.5 s, five times the wait, so a timer that repeated by mistake would be
    // noticed.
    for (int i = 0; i < 10; ++i)
        host.frame(0.25);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    // Asking about a cancelled timer's id is allowed and answers false.
    EXPECT_FALSE(host.timers().active(id));
}

TEST_F(HostFixture, RepeatingTimerFiresAtMostOncePerFrame) {
    int fired = 0;
    host.timers().every(TimeBase::Real, 0.1, 0.1, [&] { ++fired; });
    // Three periods of 0.1 s fall due within this one frame, yet a single call is made. The length
    // equals the frame cap, so nothing is cut from it.
    host.frame(1.0 / 3.0);
    EXPECT_EQ(fired, 1);
    host.frame(0.01);
    EXPECT_EQ(fired, 1);  // the rhythm restarts from the stall instead of catching up
}

TEST_F(HostFixture, RoutineRunsAtOnceThenOncePerFrameUntilDone) {
    int steps = 0;
    // A routine returns true when it is finished. The count is 1 at the start, 2 after the first
    // frame and 3 after the second; the third frame must not call it again.
    host.startRoutine([&] { return ++steps == 3; });
    EXPECT_EQ(steps, 1);
    host.frame(0.1);
    EXPECT_EQ(steps, 2);
    host.frame(0.1);
    host.frame(0.1);
    EXPECT_EQ(steps, 3);
    // A finished routine leaves the screen's list; it is not merely skipped.
    EXPECT_EQ(host.screen()->routineCount(), 0u);
}

TEST_F(HostFixture, RoutinesResumeInOrderAndOneStartedMeanwhileWaitsForTheNextFrame) {
    std::vector<std::string> ran;
    // Makes a routine that never ends. The name is captured by value because the parameter is gone
    // by the time a frame runs the routine.
    const auto every = [&](std::string name) {
        return [&ran, name] {
            ran.push_back(name);
            return false;
        };
    };
    // a: two more frames; b: one, starting c before it ends; d and e: every frame. Four routines
    // fill the list, so c's start moves it while b still runs.
    int aLeft = 2;
    host.startRoutine([&] {
        ran.push_back("a");
        // The old value is tested before the decrement: 2 at the start, 1 in the first frame, 0 in
        // the second, which ends the routine.
        return aLeft-- == 0;
    });
    // Small enough to be held inside the list itself: run from there, it would read its captures
    // from freed memory once c's start moved the list.
    struct {
        std::vector<std::string>& ran;
        bool waited = false;
    } b{ran};
    host.startRoutine([this, &b] {
        // The first call, made by startRoutine itself, only sets the flag and returns false. That
        // puts off c's start to the first frame, when the list is being walked.
        if (!b.waited)
            return !(b.waited = true);
        // Starting c runs it at once, inside b's call, so "c" is recorded before "b". It captures
        // the vector itself and needs nothing of b's, which ends right after.
        host.startRoutine([&ran = b.ran] {
            ran.push_back("c");
            return false;
        });
        b.ran.push_back("b");
        return true;
    });
    host.startRoutine(every("d"));
    host.startRoutine(every("e"));
    // Drops the names that a, d and e recorded when they were started; b recorded none.
    ran.clear();
    host.frame(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "b", "d", "e"})) << "c runs once at its start";
    ran.clear();
    host.frame(0.1);
    // b is gone, and c takes its turn at the end of the list, behind d and e. This is also a's
    // last call.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "d", "e", "c"}));
    ran.clear();
    host.frame(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"d", "e", "c"}));
    EXPECT_EQ(host.screen()->routineCount(), 3u);
}

TEST_F(HostFixture, BackKeyIsDownForOneFrameOnly) {
    std::vector<bool> seen;
    // No first wait and a period far below the frame time make the timer fire in both frames, so
    // each frame leaves one reading of the key.
    host.screen()->timers().every(TimeBase::Real, 0, 0.01, [&] { seen.push_back(host.backKeyDown()); });
    // Pressed between frames: the whole next frame sees the key down, and the one after it sees it
    // up.
    host.pressBackKey();
    host.frame(0.1);
    host.frame(0.1);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(HostFixture, ScreenSwitchAskedDuringAFrameHappensAfterIt) {
    // The timer belongs to the screen being replaced. Switching at once would take that screen
    // away while its own callback is still running, so the request waits until the frame is over.
    host.screen()->timers().after(TimeBase::Real, 0, [&] { host.loadScreen("Other"); });
    host.frame(0.1);
    EXPECT_EQ(host.screen()->name(), "Other");
    // A name that was never registered is refused by the return value.
    EXPECT_FALSE(host.loadScreen("Missing"));
}

TEST_F(HostFixture, BackgroundLoadReportsProgressThenShowsTheScreen) {
    // The returned record is shared with the host, which updates it frame by frame: 0 at the
    // request, 0.9 when the new screen is built, done when it has been switched to.
    auto load = host.loadScreenAsync("Other");
    ASSERT_TRUE(load);
    EXPECT_FLOAT_EQ(load->progress, 0.0f);
    host.frame(0.1);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(host.screen()->name(), "Test");  // the current screen keeps running meanwhile
    host.frame(0.1);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(host.screen()->name(), "Other");
    // An unknown name gives a null result, so callers must check it before reading progress.
    EXPECT_EQ(host.loadScreenAsync("Missing"), nullptr);
}

// A screen whose set-up runs in steps, the last of which adds a controller (as the game screen's
// wiring does); each step leaves its mark in the trace.
struct SetUpInSteps : HostFixture {
    void SetUp() override {
        HostFixture::SetUp();
        host.registerScreen("Steps", [this](AppHost&) {
            auto screen = std::make_unique<Screen>("Steps");
            screen->add<Probe>(trace, "S");
            // The pointer is moved out by the return, but the Screen it points to stays where it
            // is, so the last step can keep this reference.
            Screen& s = *screen;
            for (const char* step : {"step1", "step2"})
                screen->addSetUpStep([this, step] { trace.push_back(step); });
            // T does not exist until this step has run. Its Start must still come, in order after
            // S's, when the screen is shown.
            screen->addSetUpStep([this, &s] {
                trace.push_back("step3");
                s.add<Probe>(trace, "T");
            });
            return screen;
        });
        host.frame(0.1);  // Test's own start
        trace.clear();
    }
    // The reading of the fake clock that slices the building of a screen; it moves only when it is
    // read.
    double now = 0;
};

TEST_F(SetUpInSteps, ASlicedLoadRunsAStepAFrameAndShowsTheScreenOnlyWhenWhole) {
    host.buildSliceSeconds = 0.5;
    // Two readings are at least 1 s apart, twice the slice of 0.5 s, so every piece of work ends
    // its frame's share without any real waiting.
    host.sliceClock = [this] { return now += 1; };  // making the screen or a step overruns the slice
    auto load = host.loadScreenAsync("Steps");
    std::vector<float> progress;
    // One frame makes the screen and three run its steps. The switch is left for a fifth frame.
    for (int frame = 0; frame < 4; ++frame) {
        host.frame(0.1);
        progress.push_back(load->progress);
        EXPECT_EQ(host.screen()->name(), "Test");  // the old screen runs, the new one does not
        // A controller of a half-built screen must not be found through the host, or the old
        // screen could call into it before its wiring is complete.
        EXPECT_EQ(host.controller("S"), nullptr);
    }
    // The frame that made the screen had used its slice up: the steps follow, one a frame.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A.Update", "B.Update", "step1", "A.Update", "B.Update", "step2",
                                        "A.Update", "B.Update", "step3", "A.Update", "B.Update"}));
    // The steps share the range up to 0.9: with one of three done it is 0.9 * 1 / 3 = 0.3, with
    // two 0.6. The rest is left for the switch.
    EXPECT_FLOAT_EQ(progress[0], 0.0f);
    EXPECT_NEAR(progress[1], 0.3f, 1e-6);
    EXPECT_NEAR(progress[2], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(progress[3], 0.9f);
    EXPECT_FALSE(load->done);
    trace.clear();
    host.frame(0.1);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(host.screen()->name(), "Steps");
    // The old screen gets its full update first; the new controllers are then started but not yet
    // updated in the same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Update", "B.Update", "S.Start", "T.Start"}));
}

TEST_F(SetUpInSteps, WithoutASliceTheWholeSetUpRunsInOneFrameOrCall) {
    // Neither the slice nor its clock is set here, so the defaults apply: the screen is made and
    // all its steps run in the next frame, before the old screen's update.
    auto load = host.loadScreenAsync("Steps");
    host.frame(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"step1", "step2", "step3", "A.Update", "B.Update"}));
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    trace.clear();
    ASSERT_TRUE(host.loadScreen("Steps"));
    // The steps appear again after the clear: the direct load builds a fresh screen instead of
    // taking the one the background load had ready, and starts it within the call.
    EXPECT_EQ(trace, (std::vector<std::string>{"step1", "step2", "step3", "S.Start", "T.Start"}));
}

TEST(ElementModel, TracksChangesOnceAndOnlyRealChanges) {
    ElementTree tree;
    Panel& panel = tree.make<Panel>("P.panel");
    Label& label = tree.make<Label>("P.label", &panel);
    tree.takeDirty();  // new elements start dirty
    label.setText("a");
    label.setText("a");
    // White is the colour a new label has, so setting it must not count as a change.
    label.setColor(Color::white());  // unchanged
    panel.setShown(false);
    label.setText("b");
    auto dirty = tree.takeDirty();
    // The label comes first because it changed first, and its second change to "b" adds no second
    // entry.
    EXPECT_EQ(dirty, (std::vector<Element*>{&label, &panel}));
    // Taking the list also empties it, so each change is handed out once.
    EXPECT_TRUE(tree.takeDirty().empty());
}

TEST(ElementModel, OnScreenNeedsEveryAncestorShown) {
    ElementTree tree;
    Panel& outer = tree.make<Panel>("P.outer");
    Panel& inner = tree.make<Panel>("P.inner", &outer);
    outer.setShown(false);
    // shown() is the element's own flag and is untouched by the parent; onScreen() also asks every
    // ancestor.
    EXPECT_TRUE(inner.shown());
    EXPECT_FALSE(inner.onScreen());
    outer.setShown(true);
    EXPECT_TRUE(inner.onScreen());
    EXPECT_EQ(tree.find("P.inner"), &inner);
    EXPECT_EQ(tree.find("P.none"), nullptr);
}

TEST(ElementModel, PressIsRefusedWhenDisabledHiddenOrUnderAnInertGroup) {
    ElementTree tree;
    ControlGroup& group = tree.make<ControlGroup>("P.group");
    Button& button = tree.make<Button>("P.button", &group);
    int presses = 0;
    button.wire("P.Handler", "Id", [&] { ++presses; });
    std::string why;
    EXPECT_TRUE(button.press(&why));
    button.setEnabled(false);
    EXPECT_FALSE(button.press(&why));
    EXPECT_EQ(why, "disabled");
    // Each obstacle is removed before the next is set up, so the reason given can have only one
    // cause.
    button.setEnabled(true);
    group.setShown(false);
    EXPECT_FALSE(button.press(&why));
    EXPECT_EQ(why, "not on screen");
    group.setShown(true);
    group.setInteractable(false);
    EXPECT_FALSE(button.press(&why));
    EXPECT_EQ(why, "takes no input");
    // Only the first press reached the handler; a refused one must not run it.
    EXPECT_EQ(presses, 1);
}

// Two dialogs over a main panel, the second made later (it lies above): only the topmost one on
// screen takes presses, the dialog beneath it included among what it covers.
TEST(ElementModel, AnOpenModalPanelTakesEveryPressBehindIt) {
    ElementTree tree;
    Panel& main = tree.make<Panel>("P.main");
    Panel& lower = tree.make<Panel>("P.lower");
    Panel& upper = tree.make<Panel>("P.upper");
    Panel& plain = tree.make<Panel>("P.plain");  // made last, not modal: it covers nothing
    plain.setShown(false);
    // A panel inside the upper dialog, not modal itself: a button in it must count as part of the
    // dialog, however deep it lies.
    Panel& nested = tree.make<Panel>("P.nested", &upper);
    lower.setModal(true);
    upper.setModal(true);
    int presses = 0;
    // The tree owns the button, so the reference returned stays usable for the whole test. All the
    // buttons count into the same variable.
    auto button = [&](const char* address, Element* parent) -> Button& {
        Button& b = tree.make<Button>(address, parent);
        b.wire("P.Handler", "Id", [&] { ++presses; });
        return b;
    };
    Button& onMain = button("P.onMain", &main);
    Button& onLower = button("P.onLower", &lower);
    Button& onUpper = button("P.onUpper", &upper);
    Button& deepInUpper = button("P.deep", &nested);
    Button& onPlain = button("P.onPlain", &plain);

    struct Case {
        const char* name;
        bool lowerShown, upperShown;
        Button* button;
        const char* refusal;  // "" when the press goes through
    };
    const Case cases[] = {
        {"nothing open", false, false, &onMain, ""},
        {"main behind the lower", true, false, &onMain, "behind P.lower"},
        {"in the lower", true, false, &onLower, ""},
        {"the lower behind the upper", true, true, &onLower, "behind P.upper"},
        {"main behind both", true, true, &onMain, "behind P.upper"},
        {"in the upper", true, true, &onUpper, ""},
        {"deep in the upper", true, true, &deepInUpper, ""},
        {"the upper alone", false, true, &onUpper, ""},
        {"a later plain panel is still behind", false, true, &onPlain, "behind P.upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lower.setShown(c.lowerShown);
        upper.setShown(c.upperShown);
        // Shown only for its own case, where it must be on screen for "behind P.upper" to be the
        // reason and not "not on screen".
        plain.setShown(c.button == &onPlain);
        presses = 0;
        std::string why;
        const bool pressed = c.button->press(&why);
        // An empty refusal means the press is expected to succeed and to run the handler exactly
        // once.
        EXPECT_EQ(pressed, std::string(c.refusal).empty());
        EXPECT_EQ(presses, pressed ? 1 : 0);
        if (!pressed) {
            EXPECT_EQ(why, c.refusal);
        }
    }

    // A panel no longer modal covers nothing, and the one beneath it is the top again.
    lower.setShown(true);
    upper.setShown(true);
    plain.setShown(false);
    // The upper panel stays visible and only stops being modal, so the refusal must now name the
    // lower one.
    upper.setModal(false);
    std::string why;
    EXPECT_FALSE(onMain.press(&why));
    EXPECT_EQ(why, "behind P.lower");
    lower.setModal(false);
    // Both dialogs are still shown, but neither is modal, and being covered by a plain panel
    // refuses nothing.
    EXPECT_TRUE(onMain.press(&why));
}

TEST(ElementModel, FillAndSliderValuesAreClamped) {
    ElementTree tree;
    Image& image = tree.make<Image>("P.image");
    // Values outside 0 to 1 are moved to the nearer end, not rejected: 1.5 becomes 1 and -2
    // becomes 0.
    image.setFill(1.5f);
    EXPECT_FLOAT_EQ(image.fill(), 1.0f);
    image.setFill(-2.0f);
    EXPECT_FLOAT_EQ(image.fill(), 0.0f);
    Slider& slider = tree.make<Slider>("P.slider");
    slider.setValue(7.0f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST(ElementModel, ContainerCopiesTheTemplateUnderIndexedAddresses) {
    ElementTree tree;
    // The function given last fills each copy: it receives the copy's root element and the address
    // prefix, here "R.cells[0]" and then "R.cells[1]".
    Container& cells = tree.make<Container>("R.cells", nullptr, "grid",
                                            [](ElementTree& t, Element& root, const std::string& prefix) {
                                                t.make<Label>(prefix + ".day", &root);
                                            });
    cells.add();
    cells.add();
    EXPECT_EQ(cells.count(), 2);
    ASSERT_NE(tree.findAs<Label>("R.cells[1].day"), nullptr);
    // Two levels up, because the label hangs under its copy's root and that root under the
    // container.
    EXPECT_EQ(tree.find("R.cells[1].day")->parent()->parent(), &cells);
}

TEST(ElementModel, ContainerNamesItsCopiesWhenToldHow) {
    ElementTree tree;
    Container& cells = tree.make<Container>("R.cells", nullptr, "grid",
                                            [](ElementTree& t, Element& root, const std::string& prefix) {
                                                t.make<Label>(prefix + ".day", &root);
                                            });
    // Must be set before add(), which fixes the addresses. Index 1 gives "Cell2", as the names
    // count from one.
    cells.copyAddress = [](int index) { return "Cell" + std::to_string(index + 1); };
    cells.add();
    cells.add();
    ASSERT_NE(tree.findAs<Label>("Cell2.day"), nullptr);
    EXPECT_EQ(tree.find("Cell2")->parent(), &cells);
    // The custom name replaces the indexed one; a copy does not answer to both.
    EXPECT_EQ(tree.find("R.cells[1].day"), nullptr);
}

TEST(ColorParse, AcceptsHtmlFormsOnly) {
    // The short form doubles each digit, so "#F0A" reads as FF, 00, AA, and alpha is FF unless
    // given. The refused texts lack the "#", have 5 or 9 digits, hold a letter beyond F, or are
    // empty.
    struct Case {
        const char* text;
        bool ok;
        Color color;
    } cases[] = {
        {"#31DD0B", true, {0x31, 0xDD, 0x0B, 0xFF}},
        {"#31dd0b80", true, {0x31, 0xDD, 0x0B, 0x80}},
        {"#F0A", true, {0xFF, 0x00, 0xAA, 0xFF}},
        {"31DD0B", false, {}},
        {"#31DD0", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
        {"#31DD0B801", false, {}},
    };
    for (const Case& c : cases) {
        auto parsed = Color::parseHtml(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // The colour is read only when one was expected and found; dereferencing an empty optional
        // would be undefined.
        if (parsed && c.ok) {
            EXPECT_EQ(*parsed, c.color) << c.text;
        }
    }
    // Writing uses capitals and always includes the alpha, FF when none was given.
    EXPECT_EQ(Color::rgba(0x31, 0xDD, 0x0B).toHex(), "#31DD0BFF");
}

}  // namespace
