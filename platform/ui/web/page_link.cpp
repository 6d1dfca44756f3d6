/*
 * Implements CUdpLink over a relay link: Host and Join build a client configuration and pass it to
 * Open, which opens the page's transport and makes the link. The CUdpLink owns that link through
 * its Impl, while g_page keeps a plain pointer to it for the webui functions, which have no
 * CUdpLink at hand. Those functions do nothing, or return an empty or false answer, while no link
 * exists.
 */
#include "platform/ui/web/page_link.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <optional>

#include "net/relay_link.h"
#include "net/relay_protocol.h"
#include "net/udp_link.h"
#include "platform/ui/web/relay_socket.h"

// The browser cannot send datagrams: the web build's link carries the
// match's packets through the relay's client (net/relay_link) over the
// page's WebSocket. The relay never reads them; the match checks them as ever.
namespace net {

namespace {

// One byte each for minor and patch, so both must stay below 256: 1, 2 and 3 pack to 0x010203.
constexpr std::uint32_t kGameVersion =
    (KESTROVE_VERSION_MAJOR << 16) | (KESTROVE_VERSION_MINOR << 8) | KESTROVE_VERSION_PATCH;

Ms PageMs() {
    return static_cast<Ms>(emscripten_get_now());
}

// One match a page: the link lives as long as its CUdpLink.
struct PageState {
    // Borrowed from the Impl; the destructor of CUdpLink clears it before the link itself is
    // freed.
    CRelayMatchLink* link = nullptr;
    std::uint32_t seed = 0;
    bool bClosed = false;
};
PageState g_page;

}  // namespace

struct CUdpLink::Impl {
    std::unique_ptr<CRelayMatchLink> link;
    std::string error;
};

CUdpLink::CUdpLink() : m_impl(std::make_unique<Impl>()) {}

CUdpLink::~CUdpLink() {
    if (m_impl->link) {
        // Skipped after RelayClose, which has already closed the link and may have reported a
        // desync.
        if (!g_page.bClosed) {
            m_impl->link->Close(PageMs(), false);
        }
        g_page.link = nullptr;
    }
}

namespace {

// Returns an empty string on success. On failure it returns the transport's error and leaves both
// out and g_page untouched. The seed is handed over here, so SetRelaySeed must come before Host or
// Join.
std::string Open(std::unique_ptr<CRelayMatchLink>& out, const RelayClientConfig& config) {
    auto transport = std::make_unique<webui::CPageRelayTransport>();
    if (std::string error = transport->Open(); !error.empty()) {
        return error;
    }
    out = std::make_unique<CRelayMatchLink>(std::move(transport), config, "of this page",
                                            g_page.seed);
    g_page.link = out.get();
    g_page.bClosed = false;
    return {};
}

}  // namespace

std::string CUdpLink::Host(std::uint16_t /*port*/) {
    RelayClientConfig config;
    config.role = RelayRole::Host;
    config.gameVersion = kGameVersion;
    return Open(m_impl->link, config);
}

// The host argument is a room code here, checked before a transport is opened, so a malformed one
// costs no connection.
std::string CUdpLink::Join(const std::string& host, std::uint16_t /*port*/) {
    const auto code = relay::NormalizeCode(host);
    if (!code) {
        return "\"" + host + "\" is no room code: it has 7 letters and digits";
    }
    RelayClientConfig config;
    config.role = RelayRole::Join;
    config.gameVersion = kGameVersion;
    config.code = *code;
    return Open(m_impl->link, config);
}

void CUdpLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                    int /*maxDatagrams*/) {
    if (m_impl->link) {
        const Ms now = PageMs();
        m_impl->link->Update(now);
        m_impl->link->Poll(deliver, now);
    }
}

void CUdpLink::Send(std::span<const std::uint8_t> bytes) {
    if (m_impl->link) {
        m_impl->link->Send(bytes, PageMs());
    }
}

void CUdpLink::LockToSender() {}

bool CUdpLink::Locked() const {
    // The relay forwards the other player's packets alone.
    return true;
}

std::string CUdpLink::PeerAddress() const {
    return m_impl->link ? m_impl->link->PeerText() : std::string();
}

std::uint16_t CUdpLink::LocalPort() const {
    return 0;
}

std::string LocalHostName() {
    return {};
}

}  // namespace net

namespace webui {

std::string RelayRoomCode() {
    const net::CRelayMatchLink* link = net::g_page.link;
    return link != nullptr && link->Client().HasCode()
               ? net::relay::FormatCode(link->Client().Code())
               : std::string();
}

std::string RelayTrouble() {
    return net::g_page.link != nullptr ? net::g_page.link->Failure() : std::string();
}

bool RelayPaired() {
    return net::g_page.link != nullptr && net::g_page.link->Ready();
}

void SetRelaySeed(std::uint32_t seed) {
    net::g_page.seed = seed;
}

// The caller's time is ignored in favour of PageMs, the clock behind every other time given to the
// link.
void RelayConfirmed(const net::ConfirmedTick& tick, net::Ms /*now*/) {
    if (net::g_page.link != nullptr) {
        net::g_page.link->Confirmed(tick, net::PageMs());
    }
}

void RelayClose(net::Ms /*now*/, bool bDesync) {
    if (net::g_page.link != nullptr && !net::g_page.bClosed) {
        // Makes a second call do nothing and keeps the destructor from closing the link again.
        net::g_page.bClosed = true;
        net::g_page.link->Close(net::PageMs(), bDesync);
    }
}

}  // namespace webui
