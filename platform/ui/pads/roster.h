#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Gamepads, whatever reads them: a backend reports each pad's buttons and
// stick at every poll, and the game asks which keys a player's pad holds.
// Which pad plays whom is decided here once for every backend.
namespace pads {

// A pad's buttons as its backend reads them. South and east are A and B on
// most pads (cross and circle on others); any other button is "other".
constexpr std::uint8_t kPadUp = 1;
constexpr std::uint8_t kPadDown = 2;
constexpr std::uint8_t kPadLeft = 4;
constexpr std::uint8_t kPadRight = 8;
constexpr std::uint8_t kPadSouth = 16;
constexpr std::uint8_t kPadEast = 32;
constexpr std::uint8_t kPadOther = 64;

struct PadState {
    std::uint8_t buttons = 0;
    // The left stick: -32768 is full left or up, 32767 full right or down.
    std::int16_t stickX = 0;
    std::int16_t stickY = 0;
};

// The keys a pad holds for its player, in the game's order.
constexpr std::uint8_t kKeyUp = 1;
constexpr std::uint8_t kKeyDown = 2;
constexpr std::uint8_t kKeyLeft = 4;
constexpr std::uint8_t kKeyRight = 8;
constexpr std::uint8_t kKeyFire = 16;

// A stick counts as pushed past half way and as let go below three eighths,
// so a stick resting near the edge of the dead zone never flickers.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 12288;

// One axis of a stick: -1, 0 or 1, remembering where it was.
class CStickAxis {
public:
    int Update(int value);

private:
    int m_nDirection = 0;
};

constexpr int kPadPlayers = 2;

class CPadRoster {
public:
    // A pad appeared. identity names it across unplugging: its serial where
    // it has one, else its device path. If it last played a player that no
    // pad plays now, it plays that player again at once.
    void Connect(int id, std::string identity);
    // Its player goes back to the keyboard alone.
    void Disconnect(int id);
    // The pad's state now. The first button a pad without a player presses
    // takes the first player no pad plays.
    void Update(int id, const PadState& state);

    // While the game's windows do not have the keyboard, pads are ignored as
    // the keyboard is: they hold no keys and their presses do nothing.
    void SetFocus(bool focused);

    // The keys the player's pad holds; 0 for a player on no pad.
    std::uint8_t PlayerKeys(int player) const;
    // The player the pad plays, or -1.
    int PlayerOf(int id) const;
    bool PlayerOnPad(int player) const;
    std::size_t PadCount() const { return m_pads.size(); }

    // The window's caption: the program's, then which players are on pads,
    // "Kestrove - Player 1: pad, Player 2: pad"; the program's alone while no
    // pad plays.
    std::string Caption(std::string_view base) const;

    // Counts presses of any pad's south button: a message box answers OK to
    // one made while it is open.
    std::uint64_t SouthPresses() const { return m_nSouthPresses; }

private:
    struct Pad {
        int id = 0;
        std::string identity;
        int player = -1;
        std::uint8_t buttons = 0;
        CStickAxis x;
        CStickAxis y;
        std::uint8_t keys = 0;
    };

    Pad* Find(int id);
    const Pad* Find(int id) const;
    void Claim(Pad& pad, int player);

    std::vector<Pad> m_pads;
    // The player each pad played last, by identity.
    std::map<std::string, int, std::less<>> m_lastPlayer;
    bool m_bFocused = true;
    std::uint64_t m_nSouthPresses = 0;
};

// The program's one roster, which the backend fills and the game reads.
CPadRoster& Roster();

}  // namespace pads
