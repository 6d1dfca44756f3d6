/*
 * Divides a picture into squares of kSide pixels and keeps one byte for each, band after band, so
 * drawing is recorded by the squares it touches. Reset fixes the grid that marking and listing
 * depend on. ListRuns turns marks back into pixel rectangles and leaves them set; Clear is the
 * separate step that drops them.
 */
#include "platform/gdi/changes.h"

#include <algorithm>

void CChangedSquares::Reset(int nWidth, int nHeight) {
    m_nWidth = std::max(nWidth, 0);
    m_nHeight = std::max(nHeight, 0);
    // Rounded up so that a partial edge square counts: width 100 gives 115 / 16 = 7 columns, the
    // last 4 pixels wide.
    m_nColumns = (m_nWidth + kSide - 1) / kSide;
    m_nBands = (m_nHeight + kSide - 1) / kSide;
    m_squares.assign(static_cast<std::size_t>(m_nColumns) * static_cast<std::size_t>(m_nBands), 1);
}

void CChangedSquares::Mark(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    for (int band = y0 / kSide; band <= (y1 - 1) / kSide; ++band) {
        for (int column = x0 / kSide; column <= (x1 - 1) / kSide; ++column) {
            MarkSquare(column, band);
        }
    }
}

void CChangedSquares::Clear() {
    std::fill(m_squares.begin(), m_squares.end(), 0);
}

void CChangedSquares::ListRuns(std::vector<CRect>& runs) const {
    runs.clear();
    for (int band = 0; band < m_nBands; ++band) {
        const int top = band * kSide;
        const int bottom = std::min(top + kSide, m_nHeight);
        for (int column = 0; column < m_nColumns;) {
            if (!IsMarked(column, band)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < m_nColumns && IsMarked(column, band)) {
                ++column;
            }
            runs.emplace_back(first * kSide, top, std::min(column * kSide, m_nWidth), bottom);
        }
    }
}
