#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>

#include <cstdint>
#include <vector>

#include "platform/ui/boxstyle.h"

// Controls drawn the way Windows 95 draws them: grey faces, one- and
// two-pixel bevels, a black frame round the default button. Every pixel of
// them is DisplayScale() pixels of the screen across and down: the positions
// and sizes given here are the screen's, the bevels and fonts grow alone.
namespace fltkui {

// The two-pixel sunken edge of a client area, drawn inside the rectangle.
void DrawClientEdge(int x, int y, int w, int h);

// A push button. Space presses the focused one; Enter is the window's.
class WinButton : public Fl_Button {
public:
    WinButton(int x, int y, int w, int h, const char* label, bool isDefault, std::uint32_t exStyle);
    void draw() override;

private:
    bool m_bDefault;
    std::uint32_t m_exStyle;
};

// Text, left-aligned or centred, with the edges its template asks for.
class StaticText : public Fl_Widget {
public:
    StaticText(int x, int y, int w, int h, const char* text, bool centred, std::uint32_t exStyle);
    void draw() override;

private:
    bool m_bCentred;
    std::uint32_t m_exStyle;
};

// A frame with its title at the top-left, drawn round the controls in it.
class GroupFrame : public Fl_Widget {
public:
    GroupFrame(int x, int y, int w, int h, const char* text);
    void draw() override;
};

// A bitmap at its own size, enlarged, optionally in a sunken edge.
class Picture : public Fl_Widget {
public:
    Picture(int x, int y, const std::uint32_t* pixels, int width, int height, bool sunken);
    void draw() override;

private:
    std::vector<unsigned char> m_rgb;
    int m_nWidth;
    int m_nHeight;
    bool m_bSunken;
};

// The 32 x 32 icon of a message box: the stop sign or the question mark.
class BoxIcon : public Fl_Widget {
public:
    static constexpr int kSize = 32;
    BoxIcon(int x, int y, uibackend::MessageIcon icon);
    void draw() override;

private:
    uibackend::MessageIcon m_icon;
};

// A modal box or dialog, with no children of its own until they are added.
// Enter presses the focused button, or ends the window with enterResult when
// no button has the focus; Escape and the close box end it with cancelResult.
// Only presses that begin while it is open count: a key already held when it
// opened (a player firing with Enter) does nothing until it is let go.
class ModalWindow : public Fl_Double_Window {
public:
    ModalWindow(int w, int h, const char* caption, int enterResult, int cancelResult);
    int handle(int event) override;

    void End(int result);
    // Makes a click on the button end the window with result.
    void EndOnClick(Fl_Widget& button, int result);
    // What ended the window; cancelResult if nothing did.
    int Result() const { return m_nResult; }

private:
    int m_nEnterResult;
    int m_nCancelResult;
    int m_nResult;
};

}  // namespace fltkui
