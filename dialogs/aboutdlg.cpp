/*
 * Passes its template id to CDialog and adds no handlers: the empty map just chains to CDialog's.
 */
#include "dialogs/aboutdlg.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

const MessageMap* CAboutDlg::GetMessageMap() const {
    static constexpr MessageMap kMap{&CDialog::GetThisMessageMap, {}};
    return &kMap;
}
