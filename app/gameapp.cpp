#include "app/gameapp.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/mainframe.h"

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

BOOL CGameApp::InitInstance() {
    if (!ReadCommandLine()) {
        return FALSE;
    }
    if (m_options.nScale != 0) {
        AfxSetDisplayScale(m_options.nScale);
    }
    CMainFrame* pFrame = new CMainFrame;
    m_pMainWnd = pFrame;
    // Always the normal show state, whatever the program was started with.
    pFrame->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL CGameApp::ReadCommandLine() {
    std::vector<std::string_view> args;
    for (int i = 1; i < m_argc; ++i) {
        args.emplace_back(m_argv[i]);
    }
    std::string error;
    if (!ParseGameOptions(args, m_options, error)) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), error.c_str());
        m_nExitCode = 2;
        return FALSE;
    }
    if (m_options.bHelp) {
        std::fputs(kGameUsage, stdout);
        m_nExitCode = 0;
        return FALSE;
    }
    return TRUE;
}
