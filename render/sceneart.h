#pragma once

#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/imagelist.h"

// The drawing objects made from the pictures: the four sprite sheets, the
// bitmaps they and the two background brushes come from, and the brushes.
class CSceneArt {
public:
    // Makes every object, in this order: playfield bitmap and brush, title
    // bitmap and brush, then the ant, rock, token and shot sheets, each
    // created, loaded, filled and given no background colour. Every step is
    // tried; false when any picture could not be loaded, and FailedPicture()
    // then names the first of them.
    bool Load();

    // The first picture Load could not decode, as "res/ants.bmp (110)"; empty
    // when every one loaded.
    std::string FailedPicture() const;

    CImageList m_antSheet;
    CImageList m_rockSheet;
    CImageList m_tokenSheet;
    CImageList m_shotSheet;

    CBitmap m_bmpAnts;
    CBitmap m_bmpPlayfield;
    CBitmap m_bmpRocks;
    CBitmap m_bmpTokens;
    CBitmap m_bmpShots;
    CBitmap m_bmpTitle;

    CBrush m_brushPlayfield;
    CBrush m_brushTitle;

private:
    // Notes the first picture that did not load.
    bool Loaded(bool loaded, unsigned id);

    unsigned m_nFailedId = 0;
};
