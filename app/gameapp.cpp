#include "app/gameapp.h"

#include "app/mainframe.h"

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

BOOL CGameApp::InitInstance() {
    CMainFrame* pFrame = new CMainFrame;
    m_pMainWnd = pFrame;
    // Always the normal show state, whatever the program was started with.
    pFrame->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}
