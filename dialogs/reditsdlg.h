#pragma once

#include "platform/ui/dialog.h"
#include "res/templates/ids.h"

// Help > Credits: one picture with an OK button on it.
class CCreditsDlg : public CDialog {
public:
    enum { IDD = IDD_CREDITS };

    explicit CCreditsDlg(CWnd* pParent = nullptr);
    ~CCreditsDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const MessageMap* GetMessageMap() const override;
};
