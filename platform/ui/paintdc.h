#pragma once

#include "platform/gdi/dc.h"

class CWnd;

// The context a WM_PAINT handler draws with: it covers the window's surface,
// and when it goes out of scope the finished surface is put on the screen in
// one copy.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();

private:
    CWnd* m_pWnd;
};
