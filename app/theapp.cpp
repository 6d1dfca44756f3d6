#include "app/gameapp.h"

// The one application object of the program.
CGameApp theApp;
