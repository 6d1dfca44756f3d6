#include "platform/ui/fltk/widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/x11.h"
#include "res/templates/templates.h"

namespace fltkui {

namespace {

// The system colours of the Windows 95 scheme.
const Fl_Color kShadow = fl_rgb_color(128, 128, 128);
const Fl_Color kDarkShadow = FL_BLACK;
const Fl_Color kHighlight = FL_WHITE;
const Fl_Color kLight = fl_rgb_color(223, 223, 223);

// One pixel of bevel: the top and left lines in one colour, the bottom and
// right in another. The rectangle shrinks to what lies inside.
void Bevel(int& x, int& y, int& w, int& h, Fl_Color topLeft, Fl_Color bottomRight) {
    if (w < 2 || h < 2) {
        return;
    }
    fl_color(topLeft);
    fl_xyline(x, y, x + w - 2);
    fl_yxline(x, y, y + h - 2);
    fl_color(bottomRight);
    fl_xyline(x, y + h - 1, x + w - 1);
    fl_yxline(x + w - 1, y, y + h - 1);
    x += 1;
    y += 1;
    w -= 2;
    h -= 2;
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
    fl_font(kFont, kFontSize);
}

}  // namespace

void DrawClientEdge(int x, int y, int w, int h) {
    SunkenEdges(x, y, w, h, kCtlClientEdge);
}

WinButton::WinButton(int x, int y, int w, int h, const char* label, bool isDefault,
                     std::uint32_t exStyle)
    : Fl_Button(x, y, w, h, label), m_bDefault(isDefault), m_exStyle(exStyle) {
    labelfont(kFont);
    labelsize(kFontSize);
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
        offset = 1;
    } else {
        Bevel(bx, by, bw, bh, kHighlight, kDarkShadow);
        Bevel(bx, by, bw, bh, kLight, kShadow);
    }
    UseFont();
    fl_color(active_r() ? FL_BLACK : kShadow);
    fl_draw(label(), faceX + offset, faceY + offset, faceW, faceH, FL_ALIGN_CENTER);
    if (focused) {
        fl_color(FL_BLACK);
        fl_line_style(FL_DOT);
        fl_rect(faceX + 3, faceY + 3, faceW - 6, faceH - 6);
        fl_line_style(FL_SOLID);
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
    UseFont();
    const int lineY = y() + fl_height() / 2;
    const int frameH = h() - (lineY - y());
    // An etched line: white beneath, grey on top, one pixel apart.
    fl_color(kHighlight);
    fl_rect(x() + 1, lineY + 1, w() - 1, frameH - 1);
    fl_color(kShadow);
    fl_rect(x(), lineY, w() - 1, frameH - 1);
    if (label() != nullptr && *label() != '\0') {
        const int textX = x() + 8;
        const int textW = static_cast<int>(fl_width(label()));
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(textX - 2, y(), textW + 4, fl_height());
        fl_color(FL_BLACK);
        fl_draw(label(), textX, y() + fl_height() - fl_descent());
    }
}

Picture::Picture(int x, int y, const std::uint32_t* pixels, int width, int height, bool sunken)
    : Fl_Widget(x, y, width + (sunken ? 2 : 0), height + (sunken ? 2 : 0)),
      m_rgb(static_cast<std::size_t>(width) * height * 3),
      m_nWidth(width),
      m_nHeight(height),
      m_bSunken(sunken) {
    clear_visible_focus();
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        m_rgb[i * 3 + 0] = static_cast<unsigned char>(pixels[i] >> 16);
        m_rgb[i * 3 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        m_rgb[i * 3 + 2] = static_cast<unsigned char>(pixels[i]);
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

BoxIcon::BoxIcon(int x, int y, Kind kind) : Fl_Widget(x, y, 32, 32), m_kind(kind) {
    clear_visible_focus();
}

void BoxIcon::draw() {
    const int cx = x();
    const int cy = y();
    if (m_kind == Kind::Hand) {
        // The stop sign: a red disc with a white cross.
        fl_color(fl_rgb_color(255, 0, 0));
        fl_pie(cx + 1, cy + 1, 30, 30, 0, 360);
        fl_color(FL_BLACK);
        fl_arc(cx + 1, cy + 1, 30, 30, 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
        fl_line(cx + 10, cy + 10, cx + 21, cy + 21);
        fl_line(cx + 21, cy + 10, cx + 10, cy + 21);
        fl_line_style(FL_SOLID);
        return;
    }
    // The question: a white speech balloon with a blue question mark.
    fl_color(FL_WHITE);
    fl_pie(cx + 1, cy, 30, 26, 0, 360);
    fl_polygon(cx + 7, cy + 20, cx + 14, cy + 24, cx + 5, cy + 31);
    fl_color(FL_BLACK);
    fl_arc(cx + 1, cy, 30, 26, 0, 360);
    fl_line(cx + 7, cy + 22, cx + 5, cy + 31, cx + 13, cy + 25);
    fl_color(fl_rgb_color(0, 0, 255));
    fl_font(FL_HELVETICA_BOLD, 20);
    fl_draw("?", cx + 1, cy, 30, 26, FL_ALIGN_CENTER);
}

ModalWindow::ModalWindow(int w, int h, const char* caption, int enterResult, int cancelResult)
    : Fl_Double_Window(w, h, caption),
      m_nEnterResult(enterResult),
      m_nCancelResult(cancelResult),
      m_nResult(cancelResult) {
    HeldFromBeforeTheBox() = x11::KeysDown();
    end();
    callback([](Fl_Widget* widget, void*) {
        auto* window = static_cast<ModalWindow*>(widget);
        window->End(window->m_nCancelResult);
    });
}

int ModalWindow::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT || event == FL_KEYUP) {
        std::bitset<256>& held = HeldFromBeforeTheBox();
        // Keys let go while another program had the keyboard.
        held &= x11::KeysDown();
        const unsigned code = x11::EventKeycode();
        if (code != 0 && held[code]) {
            // A repeat of a key held since before the window opened; its
            // release makes the next press count.
            held[code] = event != FL_KEYUP;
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
