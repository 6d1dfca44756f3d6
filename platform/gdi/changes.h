#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/rect.h"

// Which squares of a picture were drawn on since the screen last took it. The
// window's picture keeps one, so that a screen still showing the last picture
// is sent only the squares that differ from it.
class CChangedSquares {
public:
    static constexpr int kSide = 16;

    // For a picture of nWidth x nHeight, all of it changed.
    void Reset(int nWidth, int nHeight);
    // Pixels [x0, x1) x [y0, y1), inside the picture.
    void Mark(int x0, int y0, int x1, int y1);
    // The square in column `column` of the band of rows `band`, both counted
    // in squares.
    void MarkSquare(int column, int band) { m_squares[Index(column, band)] = 1; }
    bool IsMarked(int column, int band) const { return m_squares[Index(column, band)] != 0; }
    void Clear();

    // Along each band, each run of neighbouring changed squares as one
    // rectangle clipped to the picture: bands top to bottom, runs left to
    // right. `runs` is cleared first and keeps its memory.
    void ListRuns(std::vector<CRect>& runs) const;

private:
    std::size_t Index(int column, int band) const {
        return static_cast<std::size_t>(band) * static_cast<std::size_t>(m_nColumns) +
               static_cast<std::size_t>(column);
    }

    std::vector<unsigned char> m_squares;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nColumns = 0;
    int m_nBands = 0;
};
