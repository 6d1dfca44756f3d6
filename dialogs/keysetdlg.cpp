#include "dialogs/keysetdlg.h"

CKeySetDlg::CKeySetDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CKeySetDlg::~CKeySetDlg() = default;
