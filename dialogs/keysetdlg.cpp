/*
 * Shows a static page: the constructor names the template, and data exchange and messages fall
 * through to CDialog.
 */
#include "dialogs/keysetdlg.h"

CKeySetDlg::CKeySetDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CKeySetDlg::~CKeySetDlg() = default;

void CKeySetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

const MessageMap* CKeySetDlg::GetMessageMap() const {
    static constexpr MessageMap kMap{&CDialog::GetThisMessageMap, {}};
    return &kMap;
}
