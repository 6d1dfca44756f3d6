#include <string>
#include <vector>

#include "platform/ui/web/webui.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

// The words of a command line the page wrote, split at spaces.
std::vector<std::string> Words(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = line;; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
            if (*c == '\0') {
                return words;
            }
        } else {
            word += *c;
        }
    }
}

// File > Exit leaves the window standing, as a program's end would take it
// down; here the next game opens one of its own, so this one goes first,
// without the quit that closing a main window posts.
void CloseLeftWindow() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || app->m_pMainWnd == nullptr) {
        return;
    }
    CWnd* window = app->m_pMainWnd;
    app->m_pMainWnd = nullptr;
    window->DestroyWindow();
}

}  // namespace

// No process ends in a page: when a game ends the page says how, and starts
// the program again when the player asks, with the options the player chose
// on the page (the opponent), as a launcher would.
int main(int argc, char** argv) {
    for (;;) {
        char line[256] = {};
        kestrove_web_next_game(line, sizeof line);
        std::vector<std::string> words = Words(line);
        std::vector<char*> args{argc > 0 ? argv[0] : nullptr};
        for (std::string& word : words) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        const int code = AfxWinMain(static_cast<int>(args.size() - 1), args.data());
        CloseLeftWindow();
        kestrove_web_ended(code);
    }
}
