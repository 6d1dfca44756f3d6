#pragma once

// PostQuit's request, as every backend keeps it: the loops stop as soon as
// it is posted, modal ones included, and the main loop returns its code.
class CQuitRequest {
public:
    void Post(int code) {
        m_bPosted = true;
        m_nCode = code;
    }
    bool Posted() const { return m_bPosted; }

    // Runs turn() until a quit is posted; returns its code, the request
    // forgotten so that a later loop runs again.
    template <class Turn>
    int RunUntilPosted(Turn turn) {
        while (!m_bPosted) {
            turn();
        }
        m_bPosted = false;
        return m_nCode;
    }

private:
    bool m_bPosted = false;
    int m_nCode = 0;
};
