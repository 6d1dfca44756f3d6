/*
 * Fits CUdpLink to two interfaces, MatchLink for a direct match and RelayTransport for a relay,
 * mostly by passing calls on. The time arguments are ignored, as nothing here is timed.
 */
#include "net/udp_links.h"

namespace net {

std::string CUdpMatchLink::Host(std::uint16_t port) {
    m_nPort = port;
    return m_link.Host(port);
}

std::string CUdpMatchLink::Join(const std::string& host, std::uint16_t port) {
    m_hostName = host;
    m_nPort = port;
    return m_link.Join(host, port);
}

void CUdpMatchLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                         Ms /*now*/) {
    m_link.Poll(deliver);
}

void CUdpMatchLink::Send(std::span<const std::uint8_t> packet, Ms /*now*/) {
    m_link.Send(packet);
}

// The host keeps to the first player its hello answered.
void CUdpMatchLink::Bind() {
    // Acts for a host alone, since a successful Join has locked already. It takes the sender of
    // the last datagram handed over, so it must run before another sender's arrives.
    if (!m_link.Locked()) {
        m_link.LockToSender();
    }
}

std::string CUdpMatchLink::WaitingText() const {
    // The socket's real port, which differs from m_nPort when port 0 was asked for.
    return LocalHostName() + ":" + std::to_string(m_link.LocalPort());
}

std::string CUdpMatchLink::JoiningText() const {
    return m_hostName + ":" + std::to_string(m_nPort);
}

std::string CUdpMatchLink::PeerText() const {
    return m_link.PeerAddress();
}

std::string CUdpRelayTransport::Open(const std::string& host, std::uint16_t port) {
    // Join locks the link, so Poll delivers datagrams from the relay's address alone.
    return m_link.Join(host, port);
}

void CUdpRelayTransport::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver) {
    m_link.Poll(deliver);
}

void CUdpRelayTransport::Send(std::span<const std::uint8_t> bytes) {
    m_link.Send(bytes);
}

// The browser's is the page's WebSocket (platform/ui/web/relay_socket.cpp).
#ifndef __EMSCRIPTEN__
std::unique_ptr<RelayTransport> OpenRelayTransport(const std::string& host, std::uint16_t port,
                                                   std::string& error) {
    auto transport = std::make_unique<CUdpRelayTransport>();
    error = transport->Open(host, port);
    // A null result comes with the reason in error; on success error is left empty.
    if (!error.empty()) {
        return nullptr;
    }
    return transport;
}
#endif

}  // namespace net
