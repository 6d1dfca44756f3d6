/*
 * Starts and ends the program: it turns the command line into options, opens the main window and
 * sets it to play locally, replay a recording or play online. InitInstance does this in an order
 * that matters: bad options and files that cannot be opened end the start before there is a
 * window, and the window gets its recorder before a match begins. A start that fails returns FALSE
 * with m_nExitCode already set. CGameApp owns the recorder and only lends it to the frame.
 */
#include "app/gameapp.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/mainframe.h"

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

BOOL CGameApp::InitInstance() {
    m_pRecorder.reset();
    if (!ReadCommandLine()) {
        return FALSE;
    }
    if (!m_options.recordFile.empty()) {
        m_pRecorder = std::make_unique<CRecorder>();
        if (const std::string error = m_pRecorder->Open(m_options.recordFile); !error.empty()) {
            return Fail("cannot write '" + m_options.recordFile + "': " + error);
        }
    }
    std::vector<ScriptStep> replay;
    std::string replayError;
    // Two failures are told apart here. A FALSE result ends the start on standard error, while a
    // file that was read but is no recording leaves its reason in replayError, which waits for a
    // window to show it in.
    if (!m_options.replayFile.empty() &&
        !ReadRecording(m_options.replayFile, replay, replayError)) {
        return Fail("cannot read '" + m_options.replayFile + "'");
    }
    if (m_options.nScale != 0) {
        AfxSetDisplayScale(m_options.nScale);
    }
    // A replay says so in the caption, and of which file.
    const std::string caption =
        m_options.replayFile.empty()
            ? std::string(CMainFrame::kCaption)
            : std::string(CMainFrame::kCaption) + " - replay of " + m_options.replayFile;
    CMainFrame* pFrame = new CMainFrame(caption.c_str());
    // A constructor cannot return failure, so success is read from whether the frame became the
    // main window. If not, nothing else owns it and it is deleted here.
    if (AfxGetMainWnd() != pFrame) {
        // The frame said why it opened no window (a picture it could not decode).
        delete pFrame;
        m_nExitCode = kExitCannotStart;
        return FALSE;
    }
    m_pMainWnd = pFrame;
    if (!replayError.empty()) {
        const std::string text = m_options.replayFile + " is not a recording: " + replayError;
        pFrame->MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONHAND);
        m_nExitCode = 2;
        return FALSE;
    }
    const bool online =
        m_options.nHostPort != 0 || !m_options.joinAddress.empty() || !m_options.watchCode.empty();
    if (m_options.nComputerPlayer != 0 && !online) {
        // The option counts players from 1 and the frame from 0, so 2 becomes player 1. Online,
        // the level goes to PlayOnline instead.
        pFrame->PlayComputer(m_options.nComputerPlayer - 1, m_options.computerLevel);
    }
    if (m_pRecorder != nullptr) {
        // This must come before PlayOnline, which hands the frame's recorder pointer to the match
        // when it creates it.
        pFrame->RecordInto(m_pRecorder.get());
    }
    if (!m_options.replayFile.empty()) {
        pFrame->Replay(std::move(replay));
    }
    if (online) {
        CNetPlay::Setup setup;
        setup.bHost = m_options.nHostPort != 0;
        setup.nDelay = m_options.nDelay;
        if (!m_options.relayAddress.empty()) {
            setup.bRelay = true;
            net::ParseHostPort(m_options.relayAddress, setup.relayHost, setup.relayPort,
                               net::relay::kDefaultPort);
            setup.bWatch = !m_options.watchCode.empty();
            setup.code = setup.bWatch ? m_options.watchCode : m_options.joinAddress;
        } else if (setup.bHost) {
            setup.port = static_cast<std::uint16_t>(m_options.nHostPort);
        } else {
            SplitHostPort(m_options.joinAddress, setup.hostName, setup.port);
        }
        const ComputerLevel level = m_options.computerLevel;
        const std::string error =
            pFrame->PlayOnline(setup, m_options.nComputerPlayer != 0 ? &level : nullptr);
        if (!error.empty()) {
            return Fail(error);
        }
    }
    // Always the normal show state, whatever the program was started with.
    pFrame->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int CGameApp::ExitInstance() {
    if (m_pRecorder != nullptr) {
        m_pRecorder->Flush();
    }
    return CWinApp::ExitInstance();
}

BOOL CGameApp::Fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), what.c_str());
    m_nExitCode = 2;
    return FALSE;
}

BOOL CGameApp::ReadCommandLine() {
    std::vector<std::string_view> args;
    for (int i = 1; i < m_argc; ++i) {
        args.emplace_back(m_argv[i]);
    }
    std::string error;
    // A page may start the program again: nothing is kept from the last start.
    m_options = GameOptions{};
    if (!ParseGameOptions(args, m_options, error)) {
        return Fail(error);
    }
    if (m_options.bHelp) {
        // Asking for help is no error: the text goes to standard output and the exit code is 0,
        // not the 2 that Fail sets.
        std::fputs(kGameUsage, stdout);
        m_nExitCode = 0;
        return FALSE;
    }
    return TRUE;
}
