#include "platform/ui/web/webui.h"
#include "platform/ui/winapp.h"

int main(int argc, char** argv) {
    const int code = AfxWinMain(argc, argv);
    // No process ends in a page: the page says how the game ended.
    kestrove_web_ended(code);
    return code;
}
