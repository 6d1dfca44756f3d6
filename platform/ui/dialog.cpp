#include "platform/ui/dialog.h"

#include "platform/ui/backend.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    return uibackend::RunDialog(static_cast<int>(m_nIDTemplate));
}
