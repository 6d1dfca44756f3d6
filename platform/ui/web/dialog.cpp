#include "platform/gdi/bitmap.h"
#include "platform/ui/backend.h"
#include "platform/ui/dlglayout.h"
#include "platform/ui/web/webui.h"
#include "res/templates/templates.h"

namespace {

// The page's name of a control's edge.
const char* Edge(unsigned exStyle) {
    return (exStyle & kCtlClientEdge) != 0   ? "client"
           : (exStyle & kCtlStaticEdge) != 0 ? "static"
                                             : "";
}

}  // namespace

namespace uibackend {

int RunDialog(int templateId) {
    const DialogTemplate* dialog = FindDialogTemplate(templateId);
    if (dialog == nullptr) {
        return -1;
    }
    const CDialogPictures pictures(*dialog);
    const DialogLayout layout = pictures.Layout();

    // Enter is the dialog's default command, IDOK, even with no default button.
    kestrove_web_box_begin(dialog->caption, layout.width, layout.height, kAnswerOk, kAnswerCancel);
    // The first control of a template lies on top: the page puts each control
    // under those before it.
    for (const ControlLayout& placed : layout.controls) {
        const ControlTemplate& c = *placed.control;
        const PixelRect& r = placed.rect;
        switch (c.kind) {
            case ControlKind::DefPushButton:
            case ControlKind::PushButton: {
                // OK and Cancel end the dialog; no other button here has a command.
                const int result = c.id == kAnswerOk || c.id == kAnswerCancel ? c.id : 0;
                kestrove_web_box_button(r.x, r.y, r.width, r.height, c.text, result,
                                        c.kind == ControlKind::DefPushButton, Edge(c.exStyle),
                                        (c.style & kCtlTabStop) != 0);
                break;
            }
            case ControlKind::GroupBox:
                kestrove_web_box_group(r.x, r.y, r.width, r.height, c.text);
                break;
            case ControlKind::LeftText:
            case ControlKind::CenteredText:
                kestrove_web_box_text(r.x, r.y, r.width, r.height, c.text,
                                      c.kind == ControlKind::CenteredText, Edge(c.exStyle));
                break;
            case ControlKind::Picture:
                if (const CBitmap* found = pictures.Find(c.bitmapId); found != nullptr) {
                    const CBitmap& bitmap = *found;
                    kestrove_web_box_picture(r.x, r.y, bitmap.Bits(), bitmap.Width(),
                                             bitmap.Height(), (c.style & kCtlSunken) != 0);
                }
                break;
        }
    }
    return webui::RunBox(kAnswerCancel);
}

}  // namespace uibackend
