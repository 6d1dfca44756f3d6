#include "app/gameapp.h"

#include "app/mainframe.h"

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

BOOL CGameApp::InitInstance() {
    CMainFrame* pFrame = new CMainFrame;
    if (AfxGetMainWnd() != pFrame) {
        // The frame said why it opened no window (a picture it could not decode).
        delete pFrame;
        m_nExitCode = kExitCannotStart;
        return FALSE;
    }
    m_pMainWnd = pFrame;
    // Always the normal show state, whatever the program was started with.
    pFrame->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}
