#pragma once

#include "platform/ui/wnd.h"

// Moves data between a dialog's controls and its members. No dialog here has
// any, so it is never more than a name.
class CDataExchange;

// A modal dialog built from a template of res/templates. OK and Enter end it
// with IDOK, Escape and the close box with IDCANCEL. Timers keep running while
// it is open.
class CDialog : public CWnd {
public:
    // The parent is the owner; a null parent means the main window.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog centred over the main window, which is disabled until
    // it closes, and returns how it ended.
    virtual int DoModal();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* GetThisMessageMap();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
