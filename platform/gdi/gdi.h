#pragma once

// Everything of the drawing layer in one include.
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/imagelist.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/wintypes.h"
