/*
 * Wraps the page's C functions for its one WebSocket in a class, and fits that to the transport
 * the relay client expects. Those functions take no handle, so m_bOpened records whether this
 * object opened the socket: without it, state, sending, polling and closing leave the page alone.
 * Two objects open at once would share the connection, and closing either would end it for both.
 */
#include "platform/ui/web/relay_socket.h"

#include <array>
#include <memory>

#include "platform/ui/web/webui.h"

namespace webui {

namespace {
// The relay's largest message; the page drops larger ones before they come here.
constexpr int kMaxMessage = 600;
}  // namespace

CRelaySocket::~CRelaySocket() {
    Close();
}

std::string CRelaySocket::Open() {
    Close();
    if (kestrove_web_socket_open() == 0) {
        // m_bOpened is still false here, which is why ClosedText does not test it.
        return ClosedText();
    }
    m_bOpened = true;
    return {};
}

CRelaySocket::State CRelaySocket::GetState() const {
    if (!m_bOpened) {
        return State::Closed;
    }
    switch (kestrove_web_socket_state()) {
        case 0:
            return State::Connecting;
        case 1:
            return State::Open;
        default:
            return State::Closed;
    }
}

std::string CRelaySocket::ClosedText() const {
    // Zeroed, so the result is "" if the page writes nothing.
    std::array<char, 256> text{};
    kestrove_web_socket_closed_text(text.data(), static_cast<int>(text.size()));
    return text.data();
}

bool CRelaySocket::Send(std::span<const std::uint8_t> bytes) {
    if (!m_bOpened || bytes.empty() || bytes.size() > kMaxMessage) {
        return false;
    }
    return kestrove_web_socket_send(bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void CRelaySocket::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                        int maxMessages) {
    if (!m_bOpened) {
        return;
    }
    std::array<std::uint8_t, kMaxMessage> buffer{};
    for (int i = 0; i < maxMessages; ++i) {
        const int size = kestrove_web_socket_receive(buffer.data(), kMaxMessage);
        if (size == 0) {
            return;
        }
        // A size of -1, a message over capacity, is skipped but still uses up one of maxMessages.
        // The buffer is reused for the next message, so deliver must copy what it wants to keep.
        if (size > 0) {
            deliver(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(size)));
        }
    }
}

void CRelaySocket::Close() {
    // Makes a second Close harmless, as when the destructor follows an explicit one.
    if (m_bOpened) {
        m_bOpened = false;
        kestrove_web_socket_close();
    }
}

std::string CPageRelayTransport::Failure() const {
    // Still connecting counts as no failure.
    return m_socket.GetState() == CRelaySocket::State::Closed ? m_socket.ClosedText()
                                                              : std::string();
}

bool PageHidden() {
    return kestrove_web_page_hidden() != 0;
}

}  // namespace webui

namespace net {

// The page can reach one relay only, the one that served it: the address
// given is its own, for the captions.
std::unique_ptr<RelayTransport> OpenRelayTransport(const std::string& /*host*/,
                                                   std::uint16_t /*port*/, std::string& error) {
    auto transport = std::make_unique<webui::CPageRelayTransport>();
    error = transport->Open();
    if (!error.empty()) {
        return nullptr;
    }
    return transport;
}

}  // namespace net
