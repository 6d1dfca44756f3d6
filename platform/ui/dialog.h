#pragma once

#include "platform/ui/wnd.h"

// A modal dialog built from a template of res/templates. OK and Enter end it
// with IDOK, Escape and the close box with IDCANCEL. Timers keep running while
// it is open.
class CDialog : public CWnd {
public:
    // The parent is the owner; a null parent means the main window.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog centred over the main window and returns how it ended.
    virtual int DoModal();

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
