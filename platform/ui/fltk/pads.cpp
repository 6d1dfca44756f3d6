#include "platform/ui/fltk/pads.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/pads/roster.h"
#include "platform/ui/sdlpads/sdlpads.h"

namespace {

// A pad's news is seen within a fifth of a tick while pads are plugged in; a
// pad plugged in is noticed within a quarter of a second.
constexpr double kPollWithPads = 0.016;
constexpr double kPollWithoutPads = 0.25;

struct OpenBox {
    fltkui::ModalWindow* box;
    int okResult;
    std::uint64_t southPresses;
};

CSdlPads g_pads;
bool g_started = false;
// The caption the program gave the window, and the one shown now.
std::string g_baseCaption;
std::string g_shownCaption;
std::vector<OpenBox> g_boxes;

void ShowCaption() {
    Fl_Window* frame = fltkui::FrameWindow();
    if (frame == nullptr) {
        return;
    }
    const std::string label = frame->label() != nullptr ? frame->label() : "";
    // A window opened anew carries the program's caption again.
    if (label != g_shownCaption) {
        g_baseCaption = label;
    }
    g_shownCaption = pads::Roster().Caption(g_baseCaption);
    if (g_shownCaption != label) {
        frame->copy_label(g_shownCaption.c_str());
    }
}

void OnPollTimeout(void*) {
    fltkui::PollPads();
    Fl::repeat_timeout(g_pads.OpenCount() > 0 ? kPollWithPads : kPollWithoutPads, OnPollTimeout);
}

}  // namespace

namespace fltkui {

void StartPads() {
    if (g_started) {
        return;
    }
    g_started = true;
    if (!g_pads.Start()) {
        return;
    }
    Fl::add_timeout(kPollWithoutPads, OnPollTimeout);
}

void PollPads() {
    if (!g_pads.Started()) {
        return;
    }
    pads::CPadRoster& roster = pads::Roster();
    // Pads are the program's only while one of its windows has the keyboard,
    // or its menu is open.
    roster.SetFocus(Fl::focus() != nullptr || Fl::grab() != nullptr);
    g_pads.Poll(roster);
    ShowCaption();
    if (!g_boxes.empty() && roster.SouthPresses() != g_boxes.back().southPresses) {
        OpenBox& open = g_boxes.back();
        open.southPresses = roster.SouthPresses();
        open.box->End(open.okResult);
    }
}

PadAnswersOk::PadAnswersOk(ModalWindow& box, int okResult) {
    g_boxes.push_back({&box, okResult, pads::Roster().SouthPresses()});
}

PadAnswersOk::~PadAnswersOk() {
    g_boxes.pop_back();
}

}  // namespace fltkui
