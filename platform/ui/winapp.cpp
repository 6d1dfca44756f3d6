/*
 * Starts the program and carries its exit code: AfxWinMain stores the arguments, lets the
 * application object initialise and hands control to the backend's loop, whose result ExitInstance
 * returns. The object enters itself in g_pApp when constructed, so it must exist before AfxWinMain
 * runs.
 */
#include "platform/ui/winapp.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/ui/backend.h"

namespace {

CWinApp* g_pApp = nullptr;

// argv[0], for systems where the running program's file cannot be asked for.
std::string g_strProgramPath;

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? g_strProgramPath : path.string();
}

}  // namespace

std::string AppNameFromPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".kestrove" stays whole, while "a.tar.gz" gives "a.tar".
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

CWinApp::CWinApp(const char* lpszAppName) : m_pszAppName(lpszAppName) {
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    m_nExitCode = uibackend::RunLoop();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return m_nExitCode;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

const char* AfxGetAppName() {
    if (g_pApp != nullptr && g_pApp->m_pszAppName != nullptr) {
        return g_pApp->m_pszAppName;
    }
    // Worked out once and kept static, so the returned pointer stays valid after the call.
    static std::string name;
    if (name.empty()) {
        name = AppNameFromPath(ExecutablePath());
    }
    return name.c_str();
}

int AfxWinMain(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        // Stored before the check below, whose message may need it for the program's name.
        g_strProgramPath = argv[0];
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        std::fprintf(stderr, "%s: no application object\n", AfxGetAppName());
        return 1;
    }
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        pApp->m_args.emplace_back(argv[i]);
    }
    // Run is skipped here, so the exit code is 0 unless InitInstance changed it or ExitInstance is
    // overridden.
    if (!pApp->InitInstance()) {
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
