#pragma once

#include <memory>

#include "app/options.h"
#include "app/recording.h"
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
    int ExitInstance() override;

    const GameOptions& Options() const { return m_options; }

private:
    // Reads the command line; FALSE when the program should end at once, with
    // m_nExitCode set.
    BOOL ReadCommandLine();
    // A one-line error on standard error; the program ends with exit code 2.
    BOOL Fail(const std::string& what);

    GameOptions m_options;
    std::unique_ptr<CRecorder> m_pRecorder;
};
