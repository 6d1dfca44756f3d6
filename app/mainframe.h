#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/netplay.h"
#include "app/padinput.h"
#include "app/recording.h"
#include "game/computer.h"
#include "game/gamestate.h"
#include "game/input.h"
#include "game/script.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/rect.h"
#include "platform/ui/wnd.h"
#include "render/sceneart.h"

// The game's one window. It owns the whole game: the playfield, the drawing
// objects, the game state and its timer.
class CMainFrame : public CFrameWnd, private CGameWindow {
public:
    // The game timer: its id and period.
    static constexpr UINT kGameTimer = 1;
    static constexpr UINT kTickMs = 80;

    static constexpr const char* kCaption = "Kestrove Trail Version";

    // The caption is the game's own unless a start says otherwise (a replay names its file).
    explicit CMainFrame(const char* caption = kCaption);
    ~CMainFrame() override;

    const GameState& Game() const { return m_game; }
    // Seeds the game's generator in place of the time it was seeded with.
    void SeedGame(unsigned seed);
    // Hosts or joins an online match; the computer plays the local player when
    // a level is given. The reason when the socket cannot be opened.
    std::string PlayOnline(const CNetPlay::Setup& setup, const ComputerLevel* pComputer);

    // The computer plays this player (0 or 1) from now on; the keyboard the other.
    void PlayComputer(int player, ComputerLevel level);
    // Writes every game from now on into the recorder, starting with the seed.
    void RecordInto(CRecorder* pRecorder);
    // Plays a recording back, one tick per expiry of the game timer, in place
    // of the players' keys, until File > New.
    void Replay(std::vector<ScriptStep> steps);

protected:
    const MessageMap* GetMessageMap() const override;

    // One game tick.
    void OnTimer(UINT nIDEvent);
    void OnPaint();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    void OnExit();
    void OnReset();
    void OnNew();
    void OnKeyboardSetting();
    void OnPause();
    void OnCredits();
    void OnAbout();

private:
    void StartGameTimer() override;
    void KillGameTimer() override;
    void ShowWinner(const char* text) override;

    // Every box and dialog holds the game; it resumes only while a game is
    // shown that nobody has won yet.
    void RestartTimerIfGameGoesOn();
    // One expiry of a replay: the recording's steps up to its next tick and
    // that tick; at its end the timer stops and the last scene stays.
    void ReplayExpiry();
    void PumpOnline();
    // Says why the other side holds the match, in a box that closes itself
    // once the hold ends.
    void ShowRemoteHold();
    void EndHeldBox();
    void HoldOnline(net::HoldReason reason);
    void EndOnline(const std::string& text);
    template <class Dialog>
    void RunDialog();

    GameState m_game;
    CRect m_rect;
    CSceneArt m_art;
    CBitmap m_bmpBuffer;
    CDC m_memDC;

    // The online match, while one is on; the timer then wakes the window often
    // and keeps running under boxes, which hold the match on both sides instead.
    std::unique_ptr<CNetPlay> m_pNet;
    std::string m_caption;
    // While the box about the other side's hold is open, what the match
    // brings waits for it to close: winners' boxes and the end.
    bool m_bHeldBox = false;
    bool m_bHeldBoxEnding = false;  // closed by the program, not the player
    net::HoldReason m_heldShown = net::HoldReason::None;
    std::vector<std::string> m_pendingWinners;
    bool m_bEndPending = false;
    std::string m_endText;
    // The keyboard's own keys; declared before the sources that read them.
    KeyboardKeys m_keyboard{};
    // Where each player's keys come from before every tick: the keyboard and
    // the player's pad, unless the computer plays that player.
    std::array<std::unique_ptr<CInputSource>, kPlayers> m_sources{
        std::make_unique<CKeyboardPadInput>(m_keyboard),
        std::make_unique<CKeyboardPadInput>(m_keyboard)};
    // The seed the game drew at start-up; recordings begin with it.
    unsigned m_nSeed = 0;
    CRecorder* m_pRecorder = nullptr;
    bool m_bReplaying = false;
    std::vector<ScriptStep> m_replay;
    std::size_t m_nReplayNext = 0;
    // The expiries left of the recording's tick step under way.
    std::uint64_t m_nReplayTicks = 0;
    // Plays the recording's steps as kestrove-sim plays them.
    CScriptRunner m_runner{m_game};
};
