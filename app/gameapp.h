#pragma once

#include "app/options.h"
#include "platform/ui/winapp.h"

// The application: it opens the main window and runs the message loop.
class CGameApp : public CWinApp {
public:
    CGameApp();
    ~CGameApp() override;

    BOOL InitInstance() override;

    const GameOptions& Options() const { return m_options; }

private:
    // Reads the command line; FALSE when the program should end at once, with
    // m_nExitCode set.
    BOOL ReadCommandLine();

    GameOptions m_options;
};
