#include "dialogs/reditsdlg.h"

CCreditsDlg::CCreditsDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCreditsDlg::~CCreditsDlg() = default;
