#include "platform/ui/fltk/xpresent.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdlib>

namespace fltkui::x11 {

namespace {

constexpr int kDepth = 24;

bool g_attachFailed = false;

int NoteAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

}  // namespace

PresentImage::PresentImage(Display* display, Visual* visual, bool shared)
    : m_display(display), m_visual(visual), m_bShareable(shared) {}

PresentImage::~PresentImage() {
    Release();
}

bool PresentImage::Reserve(int width, int height) {
    if (m_image != nullptr && m_image->width >= width && m_image->height >= height) {
        return true;
    }
    Release();
    if (width <= 0 || height <= 0) {
        return false;
    }
    return (m_bShareable && CreateShared(width, height)) || CreatePlain(width, height);
}

bool PresentImage::CreateShared(int width, int height) {
    if (XShmQueryExtension(m_display) == False) {
        return false;
    }
    XImage* image = XShmCreateImage(m_display, m_visual, kDepth, ZPixmap, nullptr, &m_segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) {
        return false;
    }
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
    m_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(m_segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    m_segment.shmaddr = image->data = static_cast<char*>(memory);
    m_segment.readOnly = True;
    // A server on another machine, or in another IPC namespace, announces
    // the extension and then cannot attach: that answer comes as an error.
    XSync(m_display, False);
    g_attachFailed = false;
    const auto previous = XSetErrorHandler(NoteAttachError);
    const Status attached = XShmAttach(m_display, &m_segment);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when both sides have let go of it,
    // however the program ends.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (attached == False || g_attachFailed) {
        shmdt(memory);
        image->data = nullptr;
        XDestroyImage(image);
        m_segment = {};
        return false;
    }
    m_image = image;
    m_bShared = true;
    return true;
}

bool PresentImage::CreatePlain(int width, int height) {
    XImage* image =
        XCreateImage(m_display, m_visual, kDepth, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) {
        return false;
    }
    // XDestroyImage frees the pixels with free().
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                                 static_cast<std::size_t>(height)));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return false;
    }
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    m_image = image;
    m_bShared = false;
    return true;
}

void PresentImage::Release() {
    if (m_image == nullptr) {
        return;
    }
    if (m_bShared) {
        XShmDetach(m_display, &m_segment);
        // The server lets go of the segment only once it has seen the detach.
        XSync(m_display, False);
        shmdt(m_segment.shmaddr);
        m_image->data = nullptr;
        m_segment = {};
    }
    XDestroyImage(m_image);
    m_image = nullptr;
    m_bShared = false;
    m_bPending = false;
}

void PresentImage::WaitForServer() {
    // The server reads a shared image when it serves the request, some time
    // after the call. Every event and reply says how far it has got; a frame
    // later one has usually said it is past the last Put, and only when none
    // has does a round trip ask.
    if (m_bPending) {
        if (LastKnownRequestProcessed(m_display) < m_lastPut) {
            XSync(m_display, False);
        }
        m_bPending = false;
    }
}

std::uint32_t* PresentImage::Pixels() {
    return m_image != nullptr ? reinterpret_cast<std::uint32_t*>(m_image->data) : nullptr;
}

std::size_t PresentImage::Stride() const {
    return m_image != nullptr ? static_cast<std::size_t>(m_image->bytes_per_line) / 4 : 0;
}

void PresentImage::Put(Drawable drawable, GC gc, int srcX, int srcY, int x, int y, int w, int h) {
    if (m_image == nullptr || w <= 0 || h <= 0) {
        return;
    }
    if (m_bShared) {
        m_lastPut = NextRequest(m_display);
        XShmPutImage(m_display, drawable, gc, m_image, srcX, srcY, x, y, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
        m_bPending = true;
    } else {
        XPutImage(m_display, drawable, gc, m_image, srcX, srcY, x, y, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    }
}

}  // namespace fltkui::x11
