#pragma once

#include "platform/ui/winapp.h"

// The application: it opens the main window and runs the message loop.
class CGameApp : public CWinApp {
public:
    // The program's exit code when the main window could not be made: 0 is a
    // closed window and 2 a confirmed Exit.
    static constexpr int kExitCannotStart = 1;

    CGameApp();
    ~CGameApp() override;

    BOOL InitInstance() override;
};
