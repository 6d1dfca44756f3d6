#include <FL/Fl.H>

#include "platform/gdi/bitmap.h"
#include "platform/ui/backend.h"
#include "platform/ui/dlglayout.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/widgets.h"
#include "res/templates/templates.h"

namespace uibackend {

int RunDialog(int templateId) {
    const DialogTemplate* dialog = FindDialogTemplate(templateId);
    if (dialog == nullptr) {
        return -1;
    }
    fltkui::OpenDisplay();

    const CDialogPictures pictures(*dialog);
    const DialogLayout layout = pictures.Layout();

    // Laid out in the dialog's own pixels; every rectangle is enlarged by the
    // display scale, so the dialog is that many times its plain size.
    const int n = fltkui::DisplayScale();
    const int width = layout.width * n;
    const int height = layout.height * n;

    // Enter is the dialog's default command, IDOK, even with no default button.
    fltkui::ModalWindow window(width, height, dialog->caption, kAnswerOk, kAnswerCancel);

    // The first control of a template lies on top: create them last to first.
    Fl_Widget* firstTabStop = nullptr;
    for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it) {
        const ControlTemplate& c = *it->control;
        const PixelRect r{it->rect.x * n, it->rect.y * n, it->rect.width * n, it->rect.height * n};
        Fl_Widget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::DefPushButton:
            case ControlKind::PushButton: {
                auto* button =
                    new fltkui::WinButton(r.x, r.y, r.width, r.height, c.text,
                                          c.kind == ControlKind::DefPushButton, c.exStyle);
                // OK and Cancel end the dialog; no other button here has a command.
                if (c.id == kAnswerOk || c.id == kAnswerCancel) {
                    window.EndOnClick(*button, c.id);
                }
                widget = button;
                break;
            }
            case ControlKind::GroupBox:
                widget = new fltkui::GroupFrame(r.x, r.y, r.width, r.height, c.text);
                break;
            case ControlKind::LeftText:
            case ControlKind::CenteredText:
                widget = new fltkui::StaticText(r.x, r.y, r.width, r.height, c.text,
                                                c.kind == ControlKind::CenteredText, c.exStyle);
                break;
            case ControlKind::Picture:
                if (const CBitmap* found = pictures.Find(c.bitmapId); found != nullptr) {
                    const CBitmap& bitmap = *found;
                    widget = new fltkui::Picture(r.x, r.y, bitmap.Bits(), bitmap.Width(),
                                                 bitmap.Height(), (c.style & kCtlSunken) != 0);
                }
                break;
        }
        if (widget == nullptr) {
            continue;
        }
        window.add(widget);
        if ((c.style & kCtlTabStop) != 0) {
            firstTabStop = widget;
        }
    }
    if (firstTabStop != nullptr) {
        Fl::focus(firstTabStop);
    }

    int x = (Fl::w() - width) / 2;
    int y = (Fl::h() - height) / 2;
    if (Fl_Window* frame = fltkui::FrameWindow(); frame != nullptr && frame->shown()) {
        x = frame->x() + (frame->w() - width) / 2;
        y = frame->y() + (frame->h() - height) / 2;
    }
    fltkui::RunModal(window, x, y);
    return window.Result();
}

}  // namespace uibackend
