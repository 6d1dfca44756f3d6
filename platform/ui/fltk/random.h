#pragma once

// libXft draws a random number for its glyph cache whenever it draws text,
// and the game's rocks come from the same rand(). So the toolkit draws from a
// generator state of its own, and the game's sequence stays exactly what its
// seed gives, however much text the menus and boxes draw.
namespace fltkui {

// From here on the toolkit runs on its own state; the one in use so far is
// the game's. Called once, as the display opens.
void SeparateToolkitRandom();

// The game's state while it is alive: for the handlers the toolkit calls.
class GameRandom {
public:
    GameRandom();
    ~GameRandom();
    GameRandom(const GameRandom&) = delete;
    GameRandom& operator=(const GameRandom&) = delete;

private:
    char* m_pOther;
};

// The toolkit's state while it is alive: for boxes and dialogs, which the
// game opens from its handlers.
class ToolkitRandom {
public:
    ToolkitRandom();
    ~ToolkitRandom();
    ToolkitRandom(const ToolkitRandom&) = delete;
    ToolkitRandom& operator=(const ToolkitRandom&) = delete;

private:
    char* m_pOther;
};

}  // namespace fltkui
