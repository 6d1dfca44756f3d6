#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"
#include "platform/ui/wnd.h"

// The application: exactly one, a global object. AfxWinMain (called by the
// main() of the kestrove_ui_main library) calls InitInstance, then Run.
class CWinApp {
public:
    // A null name makes AfxGetAppName() the executable's file name less its
    // extension.
    explicit CWinApp(const char* lpszAppName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // Creates the main window and stores it in m_pMainWnd; FALSE ends the program.
    virtual BOOL InitInstance();
    // The message loop; returns ExitInstance().
    virtual int Run();
    // Returns the exit code: the value of the quit message.
    virtual int ExitInstance();

    // A cursor or icon of the program's resources (res/resources.h).
    static HCURSOR LoadCursor(UINT nIDResource) {
        return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(nIDResource));
    }
    static HICON LoadIcon(UINT nIDResource) {
        return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(nIDResource));
    }

    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr;
    // The program's arguments after its name, as AfxWinMain received them.
    std::vector<std::string> m_args;

protected:
    int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
const char* AfxGetAppName();

// The program's start: the arguments into m_args, InitInstance, then Run.
// Returns the exit code.
int AfxWinMain(int argc, char** argv);

// "C:\Games\Kestrove.exe" -> "Kestrove", "/usr/games/kestrove" -> "kestrove".
std::string AppNameFromPath(const std::string& path);
