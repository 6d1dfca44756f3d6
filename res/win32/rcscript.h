#pragma once

#include <string>
#include <vector>

// The resource script of the Windows program, written from the menu and dialog
// templates of res/templates and the list of picture files, for windres.

struct ResourceFile {
    int id;
    std::string path;  // .bmp, .cur or .ico; the extension gives the kind
};

// The whole script: the pictures, cursor and icon, menu 108 and dialogs 111,
// 115 and 119, all in US English. Empty with a one-line message in `error`
// when a file has an extension that is no resource kind.
std::string WriteResourceScript(const std::vector<ResourceFile>& files, std::string& error);
