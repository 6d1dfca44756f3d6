#include "app/gameapp.h"

#include <cstdio>
#include <string>

#include "app/mainframe.h"
#include "app/options.h"

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

BOOL CGameApp::InitInstance() {
    // The options are read before the window opens, so a bad one opens nothing.
    GameOptions options;
    if (const std::string error = ParseOptions(m_args, options); !error.empty()) {
        std::fprintf(stderr, "kestrove: %s\n", error.c_str());
        m_nExitCode = 2;
        return FALSE;
    }
    if (options.bHelp) {
        std::fputs(kOptionsUsage, stdout);
        return FALSE;
    }
    CMainFrame* pFrame = new CMainFrame(options.computer);
    m_pMainWnd = pFrame;
    // Always the normal show state, whatever the program was started with.
    pFrame->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}
