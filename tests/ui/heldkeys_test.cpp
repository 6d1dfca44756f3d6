#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/ui/heldkeys.h"

namespace {

PhysicalKeys Held(std::initializer_list<unsigned> keys) {
    PhysicalKeys held;
    for (const unsigned key : keys) {
        held[key] = true;
    }
    return held;
}

// The frame takes the keyboard back: every key it saw go down whose physical
// key is no longer held comes up, once; the rest stay down.
TEST(FrameKeys, TakingTheKeyboardBackReleasesOnlyKeysLetGoMeanwhile) {
    CFrameKeys keys;
    keys.Down(0x25, 113);  // Left, on X key code 113
    keys.Down(0x0D, 36);   // Enter
    keys.Down('W', 25);
    keys.Up('W');
    std::vector<unsigned> released;
    std::vector<unsigned> asked;
    const auto release = [&released](unsigned vk) { released.push_back(vk); };
    const auto heldOf = [&asked](const PhysicalKeys& held) {
        return [&asked, held](unsigned physical) {
            asked.push_back(physical);
            return static_cast<bool>(held[physical]);
        };
    };

    keys.ReleaseUnheld(heldOf(Held({36})), release);
    EXPECT_EQ(released, std::vector<unsigned>{0x25}) << "Left was let go, Enter is held";
    EXPECT_EQ(asked, (std::vector<unsigned>{36, 113})) << "only the keys down are asked for";
    released.clear();
    keys.ReleaseUnheld(heldOf(Held({36})), release);
    EXPECT_TRUE(released.empty()) << "a key comes up once";
    keys.ReleaseUnheld(heldOf(Held({})), release);
    EXPECT_EQ(released, std::vector<unsigned>{0x0D});
    released.clear();
    keys.Down(0x20, 0);  // a physical key numbered 0 is a key like any other
    keys.ReleaseUnheld(heldOf(Held({})), release);
    EXPECT_EQ(released, std::vector<unsigned>{0x20});
}

// A player holds Enter to fire when the winner's box opens: its repeats and
// its release do nothing in the box; the next press is the box's.
TEST(BoxKeyFilter, KeysHeldFromBeforeTheBoxCountOnlyOnceLetGo) {
    constexpr unsigned kEnter = 36;
    constexpr unsigned kSpace = 65;
    constexpr unsigned kU = 30;
    const struct {
        const char* what;
        std::vector<std::pair<unsigned, bool>> events;  // key, down
        std::vector<bool> passes;
    } cases[] = {
        {"repeats and the release of a held key are not the box's",
         {{kEnter, true}, {kEnter, true}, {kEnter, false}, {kEnter, true}},
         {false, false, false, true}},
        {"a key pressed after the box opened is the box's",
         {{kSpace, true}, {kSpace, false}},
         {true, true}},
        {"each held key is let go on its own",
         {{kU, false}, {kEnter, true}, {kU, true}},
         {false, false, true}},
    };
    for (const auto& c : cases) {
        CBoxKeyFilter filter;
        filter.Open(Held({kEnter, kU}));
        std::vector<bool> passes;
        for (const auto& [key, down] : c.events) {
            passes.push_back(filter.Passes(key, down));
        }
        EXPECT_EQ(passes, c.passes) << c.what;
    }

    CBoxKeyFilter filter;
    filter.Open(Held({kEnter, kU}));
    filter.Released(kEnter);
    EXPECT_TRUE(filter.Passes(kEnter, true)) << "let go over the frame";
    filter.KeepOnly(Held({}));
    EXPECT_TRUE(filter.Passes(kU, true)) << "let go while another program had the keyboard";
}

}  // namespace
