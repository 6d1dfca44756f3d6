#include <FL/Fl.H>

#include <map>
#include <memory>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/pads.h"

namespace {

struct Timer {
    unsigned id;
    double seconds;
};

std::map<unsigned, std::unique_ptr<Timer>> g_timers;

void OnTimeout(void* data) {
    auto* timer = static_cast<Timer*>(data);
    // Scheduled before the handler runs, which may stop or restart it.
    Fl::repeat_timeout(timer->seconds, OnTimeout, data);
    // The tick reads the pads as they are now.
    fltkui::PollPads();
    fltkui::SendToFrame(uibackend::EventKind::Timer, timer->id);
}

}  // namespace

namespace fltkui {

void StopAllTimers() {
    for (auto& [id, timer] : g_timers) {
        Fl::remove_timeout(OnTimeout, timer.get());
    }
    g_timers.clear();
}

}  // namespace fltkui

namespace uibackend {

void StartTimer(unsigned id, int milliseconds) {
    auto& timer = g_timers[id];
    if (timer) {
        // Adding a running timeout again would double its rate.
        Fl::remove_timeout(OnTimeout, timer.get());
    } else {
        timer = std::make_unique<Timer>();
    }
    timer->id = id;
    timer->seconds = milliseconds / 1000.0;
    Fl::add_timeout(timer->seconds, OnTimeout, timer.get());
}

bool StopTimer(unsigned id) {
    const auto it = g_timers.find(id);
    if (it == g_timers.end()) {
        return false;
    }
    Fl::remove_timeout(OnTimeout, it->second.get());
    g_timers.erase(it);
    return true;
}

}  // namespace uibackend
