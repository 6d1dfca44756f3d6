/*
 * Lets a paint handler draw into the window's own bitmap, then, on destruction, hands a frame's
 * bitmap to the backend with the rectangles changed since the last paint. Other windows present
 * nothing here.
 */
#include "platform/ui/paintdc.h"

#include <utility>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/wnd.h"

namespace {

// Kept from paint to paint, so that a paint allocates nothing once they have
// grown.
std::vector<CRect> g_changedRuns;
std::vector<uibackend::PictureRect> g_changed;

}  // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
    CreateCompatibleDC(nullptr);
    SelectObject(&pWnd->m_bmpSurface);
}

CPaintDC::~CPaintDC() {
    if (!m_pWnd->IsFrame()) {
        return;
    }
    CBitmap& surface = m_pWnd->m_bmpSurface;
    std::optional<std::span<const uibackend::PictureRect>> changed;
    if (CChangedSquares* changes = surface.Changes()) {
        changes->ListRuns(g_changedRuns);
        g_changed.clear();
        for (const CRect& r : g_changedRuns) {
            g_changed.push_back({r.left, r.top, r.Width(), r.Height()});
        }
        // The span points into g_changed, so it is taken after the last push_back. It stays unset,
        // not empty, when the surface keeps no changes.
        changed = g_changed;
        changes->Clear();
    }
    uibackend::PresentFrame(std::as_const(surface).Bits(), surface.Width(), surface.Height(),
                            changed);
}
