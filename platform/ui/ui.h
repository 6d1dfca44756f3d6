#pragma once

// The whole window layer in one include.
#include "platform/ui/dialog.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/uidefs.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "res/templates/ids.h"
