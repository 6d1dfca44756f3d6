/*
 * Runs a template's dialog through the linked backend while its owner is disabled, and chains the
 * dialog's empty message map to CWnd's.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/backend.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    CWnd* pOwner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    const BOOL wasDisabled = pOwner != nullptr ? pOwner->EnableWindow(FALSE) : TRUE;
    const int result = uibackend::RunDialog(static_cast<int>(m_nIDTemplate));
    // An owner already disabled stays so afterwards; having no owner counts as disabled, which
    // keeps the null pointer from being used here.
    if (!wasDisabled) {
        pOwner->EnableWindow(TRUE);
    }
    return result;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

const MessageMap* CDialog::GetThisMessageMap() {
    static constexpr MessageMap kMap{&CWnd::GetThisMessageMap, {}};
    return &kMap;
}

const MessageMap* CDialog::GetMessageMap() const {
    return GetThisMessageMap();
}
