#include "render/sceneart.h"

#include "res/resources.h"

namespace {

// 16-bit colour images with masks, as the sheets were always made.
constexpr unsigned kSheetFlags = ILC_COLOR16 | ILC_MASK;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool MakeSheet(CImageList& sheet, int cell, CBitmap& strip, unsigned id, COLORREF mask) {
    sheet.Create(cell, cell, kSheetFlags, 0, 5);
    const bool loaded = strip.LoadBitmap(id) != 0;
    sheet.Add(&strip, mask);
    sheet.SetBkColor(CLR_NONE);
    return loaded;
}

}  // namespace

bool CSceneArt::Load() {
    bool ok = m_bmpPlayfield.LoadBitmap(IDB_PLAYFIELD) != 0;
    m_brushPlayfield.CreatePatternBrush(&m_bmpPlayfield);
    ok = (m_bmpTitle.LoadBitmap(IDB_TITLE) != 0) && ok;
    m_brushTitle.CreatePatternBrush(&m_bmpTitle);
    ok = MakeSheet(m_antSheet, 50, m_bmpAnts, IDB_ANTS, kGreen) && ok;
    ok = MakeSheet(m_rockSheet, 50, m_bmpRocks, IDB_ROCKS, kGreen) && ok;
    ok = MakeSheet(m_tokenSheet, 20, m_bmpTokens, IDB_TOKENS, kWhite) && ok;
    ok = MakeSheet(m_shotSheet, 5, m_bmpShots, IDB_SHOTS, kGreen) && ok;
    return ok;
}
