#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>

namespace fltkui::x11 {

// An image of 32-bit 0x00RRGGBB pixels that enlarged pictures are written
// into and put on windows from. Where the X server can reach it (MIT-SHM on a
// local display) it lies in memory shared with the server, which reads the
// pixels from there; elsewhere they travel over the connection.
// Only for a screen that stores pixels in that format.
class PresentImage {
public:
    // Set `shared` false to send the pixels over the connection even where
    // the server could share them.
    PresentImage(Display* display, Visual* visual, bool shared = true);
    ~PresentImage();
    PresentImage(const PresentImage&) = delete;
    PresentImage& operator=(const PresentImage&) = delete;

    // Makes the image at least width x height pixels. False when it cannot.
    bool Reserve(int width, int height);
    // Waits until the server has read what the Puts so far sent: a shared
    // image's pixels must not change before. Call it before writing a frame.
    void WaitForServer();
    // The pixels, for writing.
    std::uint32_t* Pixels();
    // Pixels from one row to the next.
    std::size_t Stride() const;
    bool Shared() const { return m_bShared; }

    // Puts w x h pixels from (srcX, srcY) of the image on the drawable at
    // (x, y), clipped by the GC.
    void Put(Drawable drawable, GC gc, int srcX, int srcY, int x, int y, int w, int h);

private:
    bool CreateShared(int width, int height);
    bool CreatePlain(int width, int height);
    void Release();

    Display* m_display;
    Visual* m_visual;
    bool m_bShareable;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    bool m_bShared = false;
    // A shared Put the server may not have read yet, and the request that
    // made the last one.
    bool m_bPending = false;
    unsigned long m_lastPut = 0;
};

}  // namespace fltkui::x11
