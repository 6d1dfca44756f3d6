#pragma once

#include "platform/ui/winapp.h"

// The application: it opens the main window and runs the message loop.
class CGameApp : public CWinApp {
public:
    CGameApp();
    ~CGameApp() override;

    BOOL InitInstance() override;
};
