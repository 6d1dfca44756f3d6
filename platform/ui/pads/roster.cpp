/*
 * Turns polled pad states into game keys and decides which pad plays which player. Update feeds
 * each axis through CStickAxis, stores the keys in the pad, and lets a new button press claim a
 * free player. Connect gives a known pad its player back from m_lastPlayer, which outlives
 * Disconnect. Focus masks the results but does not stop the tracking.
 */
#include "platform/ui/pads/roster.h"

#include <algorithm>

namespace pads {

int CStickAxis::Update(int value) {
    // Between the two limits the old direction stays: 17000 gives 1, 13000 keeps it, 12000 gives
    // 0.
    if (value >= kStickPress) {
        m_nDirection = 1;
    } else if (value <= -kStickPress) {
        m_nDirection = -1;
    } else if ((m_nDirection > 0 && value < kStickRelease) ||
               (m_nDirection < 0 && value > -kStickRelease)) {
        m_nDirection = 0;
    }
    return m_nDirection;
}

// The pointer lasts only until m_pads next grows or shrinks.
CPadRoster::Pad* CPadRoster::Find(int id) {
    const auto it =
        std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    return it != m_pads.end() ? &*it : nullptr;
}

const CPadRoster::Pad* CPadRoster::Find(int id) const {
    return const_cast<CPadRoster*>(this)->Find(id);
}

bool CPadRoster::PlayerOnPad(int player) const {
    return std::any_of(m_pads.begin(), m_pads.end(),
                       [player](const Pad& p) { return p.player == player; });
}

void CPadRoster::Claim(Pad& pad, int player) {
    pad.player = player;
    m_lastPlayer[pad.identity] = player;
}

void CPadRoster::Connect(int id, std::string identity) {
    if (Find(id) != nullptr) {
        return;
    }
    Pad& pad = m_pads.emplace_back();
    pad.id = id;
    pad.identity = std::move(identity);
    // If another pad has taken that player meanwhile, this one stays without a player until a
    // button press claims a free one.
    if (const auto it = m_lastPlayer.find(pad.identity);
        it != m_lastPlayer.end() && !PlayerOnPad(it->second)) {
        pad.player = it->second;
    }
}

void CPadRoster::Disconnect(int id) {
    std::erase_if(m_pads, [id](const Pad& p) { return p.id == id; });
}

void CPadRoster::Update(int id, const PadState& state) {
    Pad* pad = Find(id);
    if (pad == nullptr) {
        return;
    }
    // Only buttons newly down count: 16 before and 48 now gives 32.
    const std::uint8_t pressed = state.buttons & ~pad->buttons;
    pad->buttons = state.buttons;
    const int dx = pad->x.Update(state.stickX);
    const int dy = pad->y.Update(state.stickY);
    std::uint8_t keys = 0;
    keys |= (state.buttons & kPadUp) != 0 || dy < 0 ? kKeyUp : 0;
    keys |= (state.buttons & kPadDown) != 0 || dy > 0 ? kKeyDown : 0;
    keys |= (state.buttons & kPadLeft) != 0 || dx < 0 ? kKeyLeft : 0;
    keys |= (state.buttons & kPadRight) != 0 || dx > 0 ? kKeyRight : 0;
    keys |= (state.buttons & (kPadSouth | kPadEast)) != 0 ? kKeyFire : 0;
    pad->keys = keys;
    // The state above is stored even without focus, so a button held while focus returns is no new
    // press. Moving the stick alone never claims a player.
    if (!m_bFocused || pressed == 0) {
        return;
    }
    if (pad->player < 0) {
        for (int player = 0; player < kPadPlayers; ++player) {
            if (!PlayerOnPad(player)) {
                Claim(*pad, player);
                break;
            }
        }
    }
    if ((pressed & kPadSouth) != 0) {
        ++m_nSouthPresses;
    }
}

void CPadRoster::SetFocus(bool focused) {
    m_bFocused = focused;
}

std::uint8_t CPadRoster::PlayerKeys(int player) const {
    if (!m_bFocused) {
        return 0;
    }
    // Claims are made only for a player on no pad, so the first match is the only one.
    for (const Pad& pad : m_pads) {
        if (pad.player == player) {
            return pad.keys;
        }
    }
    return 0;
}

int CPadRoster::PlayerOf(int id) const {
    const Pad* pad = Find(id);
    return pad != nullptr ? pad->player : -1;
}

std::string CPadRoster::Caption(std::string_view base) const {
    std::string caption(base);
    const char* separator = " - ";
    for (int player = 0; player < kPadPlayers; ++player) {
        if (PlayerOnPad(player)) {
            caption += separator;
            caption += "Player " + std::to_string(player + 1) + ": pad";
            separator = ", ";
        }
    }
    return caption;
}

CPadRoster& Roster() {
    static CPadRoster roster;
    return roster;
}

}  // namespace pads
