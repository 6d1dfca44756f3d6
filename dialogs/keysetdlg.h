#pragma once

#include "platform/ui/dialog.h"
#include "res/templates/ids.h"

// Option > Keyboard Setting: a fixed page showing both players' keys.
class CKeySetDlg : public CDialog {
public:
    enum { IDD = IDD_KEYSET };

    explicit CKeySetDlg(CWnd* pParent = nullptr);
    ~CKeySetDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const MessageMap* GetMessageMap() const override;
};
