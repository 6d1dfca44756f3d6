#include "platform/ui/paintdc.h"

#include "platform/ui/backend.h"
#include "platform/ui/wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
    CreateCompatibleDC(nullptr);
    SelectObject(&pWnd->m_bmpSurface);
}

CPaintDC::~CPaintDC() {
    if (m_pWnd->IsFrame()) {
        const CBitmap& surface = m_pWnd->m_bmpSurface;
        uibackend::PresentFrame(surface.Bits(), surface.Width(), surface.Height());
    }
}
