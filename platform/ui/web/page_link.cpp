#include "platform/ui/web/page_link.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "net/relay_protocol.h"
#include "net/udp_link.h"
#include "platform/ui/web/relay_socket.h"

// The browser cannot send datagrams: the web build's link carries the
// match's packets inside the relay's Data messages over the page's
// WebSocket. The relay never reads them; the match checks them as ever.
namespace net {

namespace {

constexpr std::uint32_t kGameVersion =
    (KESTROVE_VERSION_MAJOR << 16) | (KESTROVE_VERSION_MINOR << 8) | KESTROVE_VERSION_PATCH;

struct PageState {
    std::string code;
    std::string trouble;
    bool bPaired = false;
};
PageState g_page;

}  // namespace

struct CUdpLink::Impl {
    webui::CRelaySocket socket;
    bool bHost = false;
    bool bAsked = false;  // Host or Join sent
    relay::Code code{};
    double lastSent = 0;
};

CUdpLink::CUdpLink() : m_impl(std::make_unique<Impl>()) {
    g_page = PageState{};
}

CUdpLink::~CUdpLink() {
    if (m_impl->socket.GetState() == webui::CRelaySocket::State::Open) {
        m_impl->socket.Send(relay::EncodeLeave());
    }
}

std::string CUdpLink::Host(std::uint16_t /*port*/) {
    m_impl->bHost = true;
    return m_impl->socket.Open();
}

std::string CUdpLink::Join(const std::string& host, std::uint16_t /*port*/) {
    const auto code = relay::NormalizeCode(host);
    if (!code) {
        return "\"" + host + "\" is no room code: it has 7 letters and digits";
    }
    m_impl->code = *code;
    g_page.code = relay::FormatCode(*code);
    return m_impl->socket.Open();
}

void CUdpLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                    int maxDatagrams) {
    Impl& link = *m_impl;
    if (!link.bAsked && link.socket.GetState() == webui::CRelaySocket::State::Open) {
        link.bAsked = link.socket.Send(link.bHost ? relay::EncodeHost(kGameVersion)
                                                  : relay::EncodeJoin(kGameVersion, link.code));
        link.lastSent = emscripten_get_now();
    }
    // A host waiting for a player says it is still there.
    if (link.bAsked && emscripten_get_now() - link.lastSent > 1000 &&
        link.socket.Send(relay::EncodeKeepAlive(0))) {
        link.lastSent = emscripten_get_now();
    }
    link.socket.Poll(
        [&](std::span<const std::uint8_t> bytes) {
            const relay::DecodeResult r = relay::DecodeFromRelay(bytes);
            if (!r.message) {
                g_page.trouble = "The relay sent something that is not a message.";
                link.socket.Close();
                return;
            }
            const relay::Message& m = *r.message;
            switch (m.type) {
                case relay::Type::Room:
                    if (link.bHost) {
                        g_page.code = relay::FormatCode(m.code);
                    }
                    break;
                case relay::Type::Seated:
                    if (!link.bHost && m.role == relay::Role::Joiner) {
                        g_page.bPaired = true;
                    }
                    break;
                case relay::Type::PeerArrived:
                    if (link.bHost) {
                        g_page.bPaired = true;
                    }
                    break;
                case relay::Type::PeerData:
                    if (g_page.bPaired) {
                        deliver(m.payload);
                    }
                    break;
                case relay::Type::PeerGone:
                    if (g_page.trouble.empty()) {
                        g_page.trouble = relay::GoneText(m.gone);
                    }
                    break;
                case relay::Type::Error:
                    g_page.trouble = relay::ErrorText(m.error);
                    break;
                default:
                    break;
            }
        },
        maxDatagrams);
    if (link.socket.GetState() == webui::CRelaySocket::State::Closed && g_page.trouble.empty()) {
        g_page.trouble = link.socket.ClosedText();
        if (g_page.trouble.empty()) {
            g_page.trouble = "The connection to the relay was closed.";
        }
    }
}

void CUdpLink::Send(std::span<const std::uint8_t> bytes) {
    if (!g_page.bPaired) {
        return;
    }
    const std::vector<std::uint8_t> message = relay::EncodeData(bytes);
    if (!message.empty() && m_impl->socket.Send(message)) {
        m_impl->lastSent = emscripten_get_now();
    }
}

void CUdpLink::LockToSender() {}

bool CUdpLink::Locked() const {
    // The relay forwards the other player's packets alone.
    return true;
}

std::string CUdpLink::PeerAddress() const {
    return "room " + g_page.code;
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
    return net::g_page.code;
}

std::string RelayTrouble() {
    return net::g_page.trouble;
}

bool RelayPaired() {
    return net::g_page.bPaired;
}

}  // namespace webui
