#include "platform/ui/fltk/widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"
#include "res/templates/templates.h"

namespace fltkui {

namespace {

// The system colours of the Windows 95 scheme.
const Fl_Color kShadow = fl_rgb_color(128, 128, 128);
const Fl_Color kDarkShadow = FL_BLACK;
const Fl_Color kHighlight = FL_WHITE;
const Fl_Color kLight = fl_rgb_color(223, 223, 223);

// Every measure of the boxes and dialogs is in the window's own pixels,
// each of which takes Scale() x Scale() pixels of the screen.
int Scale() {
    return DisplayScale();
}

// One pixel of bevel, as thick as the scale: the top and left lines in one
// colour, the bottom and right in another, the corners as a pixel enlarged
// shows them. The rectangle shrinks to what lies inside.
void Bevel(int& x, int& y, int& w, int& h, Fl_Color topLeft, Fl_Color bottomRight) {
    const int n = Scale();
    if (w < 2 * n || h < 2 * n) {
        return;
    }
    fl_color(topLeft);
    fl_rectf(x, y, w - n, n);
    fl_rectf(x, y, n, h - n);
    fl_color(bottomRight);
    fl_rectf(x, y + h - n, w, n);
    fl_rectf(x + w - n, y, n, h);
    x += n;
    y += n;
    w -= 2 * n;
    h -= 2 * n;
}

// The outline of a rectangle, lines as thick as the scale.
void Outline(int x, int y, int w, int h) {
    const int n = Scale();
    fl_rectf(x, y, w, n);
    fl_rectf(x, y + h - n, w, n);
    fl_rectf(x, y, n, h);
    fl_rectf(x + w - n, y, n, h);
}

// The dotted focus rectangle, every other pixel of its outline, each dot a
// square as large as the scale; one plain dotted line when it is 1.
void FocusOutline(int x, int y, int w, int h) {
    const int n = Scale();
    if (n == 1) {
        fl_line_style(FL_DOT);
        fl_rect(x, y, w, h);
        fl_line_style(FL_SOLID);
        return;
    }
    for (int dx = 0; dx < w; dx += 2 * n) {
        fl_rectf(x + dx, y, n, n);
        fl_rectf(x + dx, y + h - n, n, n);
    }
    for (int dy = 0; dy < h; dy += 2 * n) {
        fl_rectf(x, y + dy, n, n);
        fl_rectf(x + w - n, y + dy, n, n);
    }
}

void SunkenEdges(int& x, int& y, int& w, int& h, std::uint32_t exStyle) {
    if ((exStyle & kCtlClientEdge) != 0) {
        Bevel(x, y, w, h, kShadow, kHighlight);
        Bevel(x, y, w, h, kDarkShadow, kLight);
    }
    if ((exStyle & kCtlStaticEdge) != 0) {
        Bevel(x, y, w, h, kShadow, kHighlight);
    }
}

void UseFont() {
    fl_font(kFont, kFontSize * Scale());
}

}  // namespace

void DrawClientEdge(int x, int y, int w, int h) {
    SunkenEdges(x, y, w, h, kCtlClientEdge);
}

WinButton::WinButton(int x, int y, int w, int h, const char* label, bool isDefault,
                     std::uint32_t exStyle)
    : Fl_Button(x, y, w, h, label), m_bDefault(isDefault), m_exStyle(exStyle) {
    labelfont(kFont);
    labelsize(kFontSize * Scale());
}

void WinButton::draw() {
    int bx = x();
    int by = y();
    int bw = w();
    int bh = h();
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(bx, by, bw, bh);
    SunkenEdges(bx, by, bw, bh, m_exStyle);
    const bool focused = Fl::focus() == this;
    if (m_bDefault || focused) {
        Bevel(bx, by, bw, bh, kDarkShadow, kDarkShadow);
    }
    const int faceX = bx;
    const int faceY = by;
    const int faceW = bw;
    const int faceH = bh;
    int offset = 0;
    if (value() != 0) {
        Bevel(bx, by, bw, bh, kShadow, kShadow);
        offset = Scale();
    } else {
        Bevel(bx, by, bw, bh, kHighlight, kDarkShadow);
        Bevel(bx, by, bw, bh, kLight, kShadow);
    }
    UseFont();
    fl_color(active_r() ? FL_BLACK : kShadow);
    fl_draw(label(), faceX + offset, faceY + offset, faceW, faceH, FL_ALIGN_CENTER);
    if (focused) {
        const int inset = 3 * Scale();
        fl_color(FL_BLACK);
        FocusOutline(faceX + inset, faceY + inset, faceW - 2 * inset, faceH - 2 * inset);
    }
}

StaticText::StaticText(int x, int y, int w, int h, const char* text, bool centred,
                       std::uint32_t exStyle)
    : Fl_Widget(x, y, w, h, text), m_bCentred(centred), m_exStyle(exStyle) {
    clear_visible_focus();
}

void StaticText::draw() {
    int tx = x();
    int ty = y();
    int tw = w();
    int th = h();
    SunkenEdges(tx, ty, tw, th, m_exStyle);
    UseFont();
    fl_color(FL_BLACK);
    // Words wrap only where a second line fits; a one-line text runs on past
    // its edge rather than lose its end to a line nobody sees.
    const bool wrap = th >= 2 * fl_height();
    const Fl_Align align = (m_bCentred ? FL_ALIGN_CENTER : FL_ALIGN_LEFT) | FL_ALIGN_TOP |
                           FL_ALIGN_INSIDE | (wrap ? FL_ALIGN_WRAP : 0);
    fl_draw(label(), tx, ty, tw, th, align, nullptr, 0);
}

GroupFrame::GroupFrame(int x, int y, int w, int h, const char* text) : Fl_Widget(x, y, w, h, text) {
    clear_visible_focus();
}

void GroupFrame::draw() {
    const int n = Scale();
    UseFont();
    const int lineY = y() + fl_height() / 2;
    const int frameH = h() - (lineY - y());
    // An etched line: white beneath, grey on top, one pixel apart.
    fl_color(kHighlight);
    Outline(x() + n, lineY + n, w() - n, frameH - n);
    fl_color(kShadow);
    Outline(x(), lineY, w() - n, frameH - n);
    if (label() != nullptr && *label() != '\0') {
        const int textX = x() + 8 * n;
        const int textW = static_cast<int>(fl_width(label()));
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(textX - 2 * n, y(), textW + 4 * n, fl_height());
        fl_color(FL_BLACK);
        fl_draw(label(), textX, y() + fl_height() - fl_descent());
    }
}

Picture::Picture(int x, int y, const std::uint32_t* pixels, int width, int height, bool sunken)
    : Fl_Widget(x, y, (width + (sunken ? 2 : 0)) * Scale(), (height + (sunken ? 2 : 0)) * Scale()),
      m_nWidth(width * Scale()),
      m_nHeight(height * Scale()),
      m_bSunken(sunken) {
    clear_visible_focus();
    // Enlarged once, by whole pixels, and kept as the screen's RGB bytes.
    std::vector<std::uint32_t> large(static_cast<std::size_t>(m_nWidth) * m_nHeight);
    ReplicateRows(pixels, width, Scale(), 0, m_nHeight, m_nWidth, large.data(),
                  static_cast<std::size_t>(m_nWidth));
    m_rgb.resize(large.size() * 3);
    for (std::size_t i = 0; i < large.size(); ++i) {
        m_rgb[i * 3 + 0] = static_cast<unsigned char>(large[i] >> 16);
        m_rgb[i * 3 + 1] = static_cast<unsigned char>(large[i] >> 8);
        m_rgb[i * 3 + 2] = static_cast<unsigned char>(large[i]);
    }
}

void Picture::draw() {
    int px = x();
    int py = y();
    int pw = w();
    int ph = h();
    if (m_bSunken) {
        Bevel(px, py, pw, ph, kShadow, kHighlight);
    }
    fl_draw_image(m_rgb.data(), px, py, m_nWidth, m_nHeight, 3, m_nWidth * 3);
}

BoxIcon::BoxIcon(int x, int y, uibackend::MessageIcon icon)
    : Fl_Widget(x, y, kSize * Scale(), kSize * Scale()), m_icon(icon) {
    clear_visible_focus();
}

void BoxIcon::draw() {
    // Drawn in the icon's own 32 x 32 pixels, each n screen pixels; outlines
    // as thick as one of them (the X server's thinnest line at 1).
    const int n = Scale();
    const int cx = x();
    const int cy = y();
    const int outline = n > 1 ? n : 0;
    if (m_icon == uibackend::MessageIcon::Hand) {
        // The stop sign: a red disc with a white cross.
        fl_color(fl_rgb_color(255, 0, 0));
        fl_pie(cx + n, cy + n, 30 * n, 30 * n, 0, 360);
        fl_color(FL_BLACK);
        fl_line_style(FL_SOLID, outline);
        fl_arc(cx + n, cy + n, 30 * n, 30 * n, 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, 4 * n);
        fl_line(cx + 10 * n, cy + 10 * n, cx + 21 * n, cy + 21 * n);
        fl_line(cx + 21 * n, cy + 10 * n, cx + 10 * n, cy + 21 * n);
        fl_line_style(FL_SOLID);
        return;
    }
    // The question: a white speech balloon with a blue question mark.
    fl_color(FL_WHITE);
    fl_pie(cx + n, cy, 30 * n, 26 * n, 0, 360);
    fl_polygon(cx + 7 * n, cy + 20 * n, cx + 14 * n, cy + 24 * n, cx + 5 * n, cy + 31 * n);
    fl_color(FL_BLACK);
    fl_line_style(FL_SOLID, outline);
    fl_arc(cx + n, cy, 30 * n, 26 * n, 0, 360);
    fl_line(cx + 7 * n, cy + 22 * n, cx + 5 * n, cy + 31 * n, cx + 13 * n, cy + 25 * n);
    fl_line_style(FL_SOLID);
    fl_color(fl_rgb_color(0, 0, 255));
    fl_font(FL_HELVETICA_BOLD, 20 * n);
    fl_draw("?", cx + n, cy, 30 * n, 26 * n, FL_ALIGN_CENTER);
}

ModalWindow::ModalWindow(int w, int h, const char* caption, int enterResult, int cancelResult)
    : Fl_Double_Window(w, h, caption),
      m_nEnterResult(enterResult),
      m_nCancelResult(cancelResult),
      m_nResult(cancelResult) {
    BoxKeyFilter().Open(x11::KeysDown());
    end();
    callback([](Fl_Widget* widget, void*) {
        auto* window = static_cast<ModalWindow*>(widget);
        window->End(window->m_nCancelResult);
    });
}

int ModalWindow::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT || event == FL_KEYUP) {
        CBoxKeyFilter& filter = BoxKeyFilter();
        // Keys let go while another program had the keyboard.
        filter.KeepOnly(x11::KeysDown());
        const unsigned code = x11::EventKeycode();
        if (code != 0 && !filter.Passes(code, event != FL_KEYUP)) {
            return 1;
        }
    }
    if ((event == FL_KEYDOWN || event == FL_SHORTCUT) &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        if (auto* button = dynamic_cast<WinButton*>(Fl::focus());
            button != nullptr && button->window() == this) {
            button->do_callback();
        } else {
            End(m_nEnterResult);
        }
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

void ModalWindow::End(int result) {
    m_nResult = result;
    hide();
}

void ModalWindow::EndOnClick(Fl_Widget& button, int result) {
    button.callback(
        [](Fl_Widget* widget, void* data) {
            static_cast<ModalWindow*>(widget->window())
                ->End(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
        },
        reinterpret_cast<void*>(static_cast<std::intptr_t>(result)));
}

}  // namespace fltkui
