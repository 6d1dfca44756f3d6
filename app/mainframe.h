#pragma once

#include <array>
#include <optional>

#include "game/computer.h"
#include "game/gamestate.h"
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

    // The computer plays each player given a level, the keyboard the others.
    explicit CMainFrame(const std::array<std::optional<ComputerLevel>, kPlayers>& computer = {});
    ~CMainFrame() override;

    const GameState& Game() const { return m_game; }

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
    void KillGameTimer() override;
    void ShowWinner(const char* text) override;

    // Every box and dialog holds the game; it resumes only while a game is
    // shown that nobody has won yet.
    void RestartTimerIfGameGoesOn();
    template <class Dialog>
    void RunDialog();

    GameState m_game;
    // The computer sets its player's five keys before every tick, over
    // whatever the keyboard left there.
    std::array<std::optional<CComputerPlayer>, kPlayers> m_computers;
    CRect m_rect;
    CSceneArt m_art;
    CBitmap m_bmpBuffer;
    CDC m_memDC;
};
