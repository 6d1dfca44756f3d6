#pragma once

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
    // tried; false when any picture could not be loaded.
    bool Load();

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
};
