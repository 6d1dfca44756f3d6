#pragma once

#include <span>

#include "platform/ui/uidefs.h"

class CWnd;

// One line of a window class's message map: a message (for WM_COMMAND, also
// the command id) and the member function that handles it. Only the pointer
// that fits the message is set.
struct MessageEntry {
    UINT nMessage;
    UINT nID;
    void (CWnd::*pfnVoid)();
    void (CWnd::*pfnTimer)(UINT nIDEvent);
    void (CWnd::*pfnKey)(UINT nChar, UINT nRepCnt, UINT nFlags);
};

// A class's entries, searched in order, and the map of its base class, searched
// next. A message no map handles gets the window's default handling.
struct MessageMap {
    const MessageMap* (*pfnGetBaseMap)();
    std::span<const MessageEntry> entries;
};

// The entries, one per kind of handler; a handler of the wrong signature does
// not compile.
//
//   const MessageMap* CMainFrame::GetMessageMap() const {
//       static constexpr MessageEntry kEntries[] = {
//           msgmap::Timer<&CMainFrame::OnTimer>,
//           msgmap::Command<ID_FILE_NEW, &CMainFrame::OnNew>,
//       };
//       static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
//       return &kMap;
//   }
namespace msgmap {

// void OnSomething(), for any message.
template <UINT nMessage, auto pfn>
inline constexpr MessageEntry Message = {nMessage, 0, static_cast<void (CWnd::*)()>(pfn), nullptr,
                                         nullptr};

// void OnTimer(UINT nIDEvent)
template <auto pfn>
inline constexpr MessageEntry Timer = {WM_TIMER, 0, nullptr, static_cast<void (CWnd::*)(UINT)>(pfn),
                                       nullptr};

// void OnPaint()
template <auto pfn>
inline constexpr MessageEntry Paint = Message<WM_PAINT, pfn>;

// void OnClose()
template <auto pfn>
inline constexpr MessageEntry Close = Message<WM_CLOSE, pfn>;

// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
template <auto pfn>
inline constexpr MessageEntry KeyDown = {WM_KEYDOWN, 0, nullptr, nullptr,
                                         static_cast<void (CWnd::*)(UINT, UINT, UINT)>(pfn)};

// void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
template <auto pfn>
inline constexpr MessageEntry KeyUp = {WM_KEYUP, 0, nullptr, nullptr,
                                       static_cast<void (CWnd::*)(UINT, UINT, UINT)>(pfn)};

// void OnSomeCommand(), for WM_COMMAND with this id.
template <UINT nID, auto pfn>
inline constexpr MessageEntry Command = {WM_COMMAND, nID, static_cast<void (CWnd::*)()>(pfn),
                                         nullptr, nullptr};

}  // namespace msgmap
