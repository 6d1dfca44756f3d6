/*
 * Loads the scene's pictures and makes the sprite sheets and pattern brushes from them. Load
 * passes every picture's result through Loaded, which keeps the id of the first failure, and
 * FailedPicture later turns that id into text. A failure does not stop the remaining steps.
 */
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

bool CSceneArt::Loaded(bool loaded, unsigned id) {
    // Zero means no failure so far; later failures leave the first id in place.
    if (!loaded && m_nFailedId == 0) {
        m_nFailedId = id;
    }
    return loaded;
}

bool CSceneArt::Load() {
    bool ok = Loaded(m_bmpPlayfield.LoadBitmap(IDB_PLAYFIELD) != 0, IDB_PLAYFIELD);
    m_brushPlayfield.CreatePatternBrush(&m_bmpPlayfield);
    // The load stands left of && so that it still runs after an earlier failure; the other way
    // round, short-circuiting would skip it.
    ok = Loaded(m_bmpTitle.LoadBitmap(IDB_TITLE) != 0, IDB_TITLE) && ok;
    m_brushTitle.CreatePatternBrush(&m_bmpTitle);
    ok = Loaded(MakeSheet(m_antSheet, 50, m_bmpAnts, IDB_ANTS, kGreen), IDB_ANTS) && ok;
    ok = Loaded(MakeSheet(m_rockSheet, 50, m_bmpRocks, IDB_ROCKS, kGreen), IDB_ROCKS) && ok;
    ok = Loaded(MakeSheet(m_tokenSheet, 20, m_bmpTokens, IDB_TOKENS, kWhite), IDB_TOKENS) && ok;
    ok = Loaded(MakeSheet(m_shotSheet, 5, m_bmpShots, IDB_SHOTS, kGreen), IDB_SHOTS) && ok;
    return ok;
}

std::string CSceneArt::FailedPicture() const {
    if (m_nFailedId == 0) {
        return {};
    }
    const char* file = ResourceFileName(static_cast<int>(m_nFailedId));
    return std::string(file != nullptr ? file : "resource") + " (" + std::to_string(m_nFailedId) +
           ")";
}
