#pragma once

#include <array>
#include <bitset>

// Which keys are down, as every backend must keep count of them. A key is
// known to the window layer by its virtual-key code and to the window system
// by a physical key (an X key code, or the virtual-key code itself where the
// system asks by that): both below 256.
using PhysicalKeys = std::bitset<256>;

// The keys the frame saw go down and not yet up. While a box or another
// program has the keyboard the frame never sees their key-ups: when it takes
// the keyboard back, those no longer held are let go.
class CFrameKeys {
public:
    void Down(unsigned vk, unsigned physical) {
        if (vk < m_physical.size()) {
            m_physical[vk] = physical + 1;
        }
    }
    void Up(unsigned vk) {
        if (vk < m_physical.size()) {
            m_physical[vk] = 0;
        }
    }
    void Clear() { m_physical.fill(0); }
    // Forgets, and passes to release, every key whose physical key is not
    // held: isHeld(physical) is asked of the keys down alone, as asking a
    // window system may cost.
    template <class IsHeld, class Release>
    void ReleaseUnheld(IsHeld isHeld, Release release) {
        for (unsigned vk = 0; vk < m_physical.size(); ++vk) {
            if (m_physical[vk] != 0 && !isHeld(m_physical[vk] - 1)) {
                m_physical[vk] = 0;
                release(vk);
            }
        }
    }

private:
    // For each virtual key down, its physical key plus one; 0 for up.
    std::array<unsigned, 256> m_physical{};
};

// The keys of a box or dialog: only presses that begin while it is open
// count. A key already held when it opened (a player firing with Enter) gives
// the box nothing, repeats included, until it is let go.
class CBoxKeyFilter {
public:
    // The box opens with these physical keys held.
    void Open(const PhysicalKeys& held) { m_heldBefore = held; }
    // Whether a press or release of a physical key reaches the box. A key
    // let go anywhere is no longer held from before.
    bool Passes(unsigned physical, bool down) {
        if (physical >= m_heldBefore.size() || !m_heldBefore[physical]) {
            return true;
        }
        if (!down) {
            m_heldBefore[physical] = false;
        }
        return false;
    }
    // A key released where the box does not see it (over the frame).
    void Released(unsigned physical) {
        if (physical < m_heldBefore.size()) {
            m_heldBefore[physical] = false;
        }
    }
    // Keys let go while another program had the keyboard.
    void KeepOnly(const PhysicalKeys& held) { m_heldBefore &= held; }

private:
    PhysicalKeys m_heldBefore;
};
