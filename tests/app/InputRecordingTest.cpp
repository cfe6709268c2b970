// Recordings of the game's input: every kind of event reads back as written, and a file that is not a
// recording this version can play is refused with the file, the line and what was expected.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/InputRecording.h"

using testing::HasSubstr;

namespace {

using render::Event;

// Fills an InputRecording by hand, writes it to a string stream and reads it back, then feeds the
// reader short texts that each break one rule of the format. Both tests work on streams in memory,
// so "run.rec" serves here as the name that error messages carry. The reader goes line by line: a
// first line with the version, then edition, seed, screen, ads and level in that order, then
// events with their frame numbers, then 'end' with the frame count. The helper sets just the type,
// so an event keeps the defaults of Event in the fields a test leaves alone.
Event make(Event::Type type) {
    Event e;
    e.type = type;
    return e;
}

TEST(InputRecording, EveryEventReadsBackAsWritten) {
    app::InputRecording rec;
    rec.edition = "cn";
    // The largest unsigned 64-bit value: a seed that passed through a signed integer or a double
    // on the way would not come back equal.
    rec.seed = 18446744073709551615ull;
    rec.width = 1080;
    rec.height = 1920;
    rec.ads = "nofill";
    rec.level = 37;
    Event finger = make(Event::Type::FingerDown);
    finger.fingerId = 2001;
    finger.x = 270.123456f; // not a round number: positions must read back bit for bit
    // Small enough that text with six fixed decimals would read back as 0.
    finger.y = 1e-7f;
    Event mouse = make(Event::Type::MouseUp);
    mouse.button = 3;
    mouse.x = -4.5f;
    mouse.y = 1919.f;
    Event wheel = make(Event::Type::MouseWheel);
    wheel.wheel = -2.25f;
    Event key = make(Event::Type::KeyDown);
    key.key = Event::Key::Enter;
    key.alt = true;
    key.repeat = true;
    Event keyUp = make(Event::Type::KeyUp);
    keyUp.key = Event::Key::Num3;
    Event resized = make(Event::Type::Resized);
    resized.width = 800;
    resized.height = 600;
    const std::vector<Event> events = {finger,
                                       make(Event::Type::FingerMove),
                                       make(Event::Type::FingerUp),
                                       mouse,
                                       make(Event::Type::MouseDown),
                                       make(Event::Type::MouseMove),
                                       wheel,
                                       key,
                                       keyUp,
                                       resized,
                                       make(Event::Type::FocusLost),
                                       make(Event::Type::FocusGained),
                                       make(Event::Type::Quit)};
    // Two events share a frame: the 13 events land on frames 0, 0, 1, 1 and so on up to 5, 5, 6.
    // The numbers never fall, which the reader insists on.
    for (size_t i = 0; i < events.size(); ++i)
        rec.entries.push_back({int64_t(i / 2), events[i]});
    // Must be greater than the last event's frame, here 6, or reading fails at the 'end' line.
    rec.frames = 100;

    std::stringstream text;
    rec.write(text);
    const app::InputRecording back = app::InputRecording::read(text, "run.rec");
    EXPECT_EQ(back.edition, "cn");
    EXPECT_EQ(back.seed, rec.seed);
    EXPECT_EQ(back.width, 1080);
    EXPECT_EQ(back.height, 1920);
    EXPECT_EQ(back.ads, "nofill");
    EXPECT_EQ(back.level, 37);
    EXPECT_EQ(back.frames, 100);
    // Stops the test on a mismatch, because the loop below indexes the entries read back by the
    // positions of the written ones.
    ASSERT_EQ(back.entries.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const Event& a = events[i];
        const Event& b = back.entries[i].event;
        EXPECT_EQ(back.entries[i].frame, int64_t(i / 2));
        EXPECT_EQ(b.type, a.type);
        // EXPECT_EQ compares floats exactly, with no tolerance, so a single lost bit fails.
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.fingerId, a.fingerId);
        EXPECT_EQ(b.button, a.button);
        EXPECT_EQ(b.key, a.key);
        EXPECT_EQ(b.alt, a.alt);
        EXPECT_EQ(b.repeat, a.repeat);
        EXPECT_EQ(b.wheel, a.wheel);
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
    }
    // Frame 1 holds the events at indices 2 and 3, the FingerUp and the mouse release. Frame 99
    // lies within the 100 frames but has no events, which gives an empty result and not an error.
    EXPECT_EQ(back.eventsOf(1).size(), 2u);
    EXPECT_TRUE(back.eventsOf(99).empty());
}

TEST(InputRecording, ABadFileIsRefusedNamingItsLineAndWhatWasExpected) {
    const std::string head =
        "softserve-recording 1\nedition global\nseed 3\nscreen 540x1170\nads ok\nlevel saved\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // Where the text ends too early, the line named is the one after the last: 1 for an empty
    // file, 7 for the bare header. Frames count from 0, so an event on frame 4 needs at least 'end
    // 5', and 'end 4' is refused.
    const Case cases[] = {
        {"", "run.rec:1: expected softserve-recording 1, but the file ends"},
        {"hello\n", "run.rec:1: expected 'softserve-recording 1' (a recording of --record)"},
        {"softserve-recording 2\n", "run.rec:1: expected format version 1, not 2"},
        {"softserve-recording 1\nedition mars\n", "run.rec:2: expected edition global or cn, not 'mars'"},
        {"softserve-recording 1\nedition global\nseed -3\n",
         "run.rec:3: expected a seed (a whole number), not '-3'"},
        {"softserve-recording 1\nedition global\nscreen 540x1170\n",
         "run.rec:3: expected 'seed N', not 'screen'"},
        {"softserve-recording 1\nedition global\nseed 3\nscreen 5x5\n",
         "run.rec:4: expected a screen size of 16 to 16384 pixels a side, not '5x5'"},
        {"softserve-recording 1\nedition global\nseed 3\nscreen 540x1170\nads maybe\n",
         "run.rec:5: expected ads ok, nofill, fail, slow or settings, not 'maybe'"},
        {head, "run.rec:7: expected an event line or 'end FRAMES', but the file ends"},
        {head + "4 finger-down 1 2\n", "run.rec:7: expected a y position"},
        {head + "4 finger-down 1 2 3 4\n",
         "run.rec:7: expected finger-down ID X Y and nothing more on the line"},
        {head + "4 tap 1 2 3\n", "run.rec:7: expected an event (finger-down,"},
        {head + "4 key-down f9\n",
         "run.rec:7: expected a key (1, 2, 3, escape, f2, f3, f11, enter, space or other), not 'f9'"},
        {head + "4 quit\n2 quit\n", "run.rec:8: expected a frame number from 4 on (frames only go forward)"},
        {head + "4 quit\nend 4\n", "run.rec:8: expected more than 4 frames (the last event's frame)"},
        {head + "end 9\n1 quit\n", "run.rec:8: expected nothing after 'end'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        try {
            app::InputRecording::read(in, "run.rec");
            ADD_FAILURE() << "read";
        } catch (const app::InputRecording::Error& e) {
            // A substring match, so a message may be given in part, as for the unknown event
            // 'tap', whose list of names is cut after the first.
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // The smallest count that fits an event on frame 0 is 1. A blank line after 'end' is accepted,
    // unlike the event there in the last case above.
    std::istringstream good(head + "0 focus-lost\nend 1\n\n");
    EXPECT_EQ(app::InputRecording::read(good, "run.rec").entries.size(), 1u);
}

} // namespace
