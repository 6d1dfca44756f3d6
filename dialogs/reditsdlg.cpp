/*
 * Needs nothing beyond CDialog: the template id picks the page, and the empty message map defers
 * to the base.
 */
#include "dialogs/reditsdlg.h"

CCreditsDlg::CCreditsDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCreditsDlg::~CCreditsDlg() = default;

void CCreditsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

const MessageMap* CCreditsDlg::GetMessageMap() const {
    static constexpr MessageMap kMap{&CDialog::GetThisMessageMap, {}};
    return &kMap;
}
