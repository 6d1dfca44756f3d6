/*
 * Moves datagrams over one non-blocking asio socket; the io_context is never run, as the calls act
 * on the socket directly. Host or Join must open the socket before Poll and Send do anything. A
 * host starts unlocked and sends to whoever was heard last, until LockToSender makes that sender
 * the peer; a joiner is locked once Join succeeds. While locked, Poll sorts datagrams by their
 * sender.
 */
#include "net/udp_link.h"

#include <array>
#include <asio.hpp>
#include <utility>

namespace net {

using asio::ip::udp;

struct CUdpLink::Impl {
    // Declared before the socket, which is built on it and must be destroyed first.
    asio::io_context io;
    udp::socket socket{io};
    udp::endpoint peer;
    udp::endpoint lastSender;
    bool bPeerKnown = false;
    bool bLocked = false;
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answerOthers;
    std::array<std::uint8_t, 1500> buffer{};
};

CUdpLink::CUdpLink() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
CUdpLink::~CUdpLink() = default;

std::string CUdpLink::Host(std::uint16_t port) {
    asio::error_code ec;
    // Both families where the system allows it, else IPv4 alone.
    m_impl->socket.open(udp::v6(), ec);
    if (!ec) {
        m_impl->socket.set_option(asio::ip::v6_only(false), ec);
        m_impl->socket.bind(udp::endpoint(udp::v6(), port), ec);
    }
    if (ec) {
        // When it was the bind that failed, the socket is still open, and asio refuses to open it
        // a second time.
        m_impl->socket.close();
        ec.clear();
        m_impl->socket.open(udp::v4(), ec);
        if (!ec) {
            m_impl->socket.bind(udp::endpoint(udp::v4(), port), ec);
        }
    }
    if (ec) {
        return "cannot listen on UDP port " + std::to_string(port) + ": " + ec.message();
    }
    m_impl->socket.non_blocking(true, ec);
    return {};
}

std::string CUdpLink::Join(const std::string& host, std::uint16_t port) {
    asio::error_code ec;
    udp::resolver resolver(m_impl->io);
    // A synchronous lookup: unlike Poll, this call can wait, on name resolution.
    const auto results = resolver.resolve(host, std::to_string(port), ec);
    if (ec || results.empty()) {
        return "cannot find " + host + ": " + (ec ? ec.message() : "no address");
    }
    // The first address found also decides the socket's family; the others are not tried.
    m_impl->peer = results.begin()->endpoint();
    m_impl->socket.open(m_impl->peer.protocol(), ec);
    if (!ec) {
        // Port 0 lets the system pick a free one.
        m_impl->socket.bind(udp::endpoint(m_impl->peer.protocol(), 0), ec);
    }
    if (ec) {
        return "cannot open a UDP socket: " + ec.message();
    }
    m_impl->socket.non_blocking(true, ec);
    m_impl->bPeerKnown = true;
    m_impl->bLocked = true;
    return {};
}

namespace {

// An IPv4 peer seen through a dual-stack socket is the same peer as its plain form.
bool SamePeer(const udp::endpoint& a, const udp::endpoint& b) {
    return a == b;
}

}  // namespace

void CUdpLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                    int maxDatagrams) {
    if (!m_impl->socket.is_open()) {
        return;
    }
    // Bounds the time spent in one call; skipped datagrams and errors count towards the limit too.
    for (int i = 0; i < maxDatagrams; ++i) {
        asio::error_code ec;
        udp::endpoint from;
        const std::size_t n =
            m_impl->socket.receive_from(asio::buffer(m_impl->buffer), from, 0, ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            return;
        }
        // A refused send reported late, or a datagram larger than any of ours: skip it.
        if (ec) {
            continue;
        }
        // Checked anew for each datagram, as deliver may lock the link in the middle of a batch.
        if (m_impl->bLocked && !SamePeer(from, m_impl->peer)) {
            if (m_impl->answerOthers) {
                const std::vector<std::uint8_t> answer =
                    m_impl->answerOthers(std::span<const std::uint8_t>(m_impl->buffer.data(), n));
                if (!answer.empty()) {
                    m_impl->socket.send_to(asio::buffer(answer), from, 0, ec);
                }
            }
            continue;
        }
        // Set before deliver runs, so that a Send or LockToSender from inside it means this
        // datagram's sender.
        m_impl->lastSender = from;
        // The span points into the shared buffer, which the next receive overwrites: deliver must
        // copy what it wants to keep.
        deliver(std::span<const std::uint8_t>(m_impl->buffer.data(), n));
    }
}

void CUdpLink::Send(std::span<const std::uint8_t> bytes) {
    const udp::endpoint& to = m_impl->bLocked ? m_impl->peer : m_impl->lastSender;
    // Port 0 means lastSender is still empty: no datagram has been handed over, so there is nobody
    // to send to.
    if (!m_impl->socket.is_open() || (!m_impl->bLocked && to.port() == 0)) {
        return;
    }
    asio::error_code ec;
    m_impl->socket.send_to(asio::buffer(bytes.data(), bytes.size()), to, 0, ec);
}

void CUdpLink::LockToSender() {
    if (!m_impl->bLocked) {
        // Call after a datagram has been handed over: nothing unlocks the link again, so an empty
        // lastSender would stay the peer.
        m_impl->peer = m_impl->lastSender;
        m_impl->bPeerKnown = true;
        m_impl->bLocked = true;
    }
}

bool CUdpLink::Locked() const {
    return m_impl->bLocked;
}

void CUdpLink::AnswerOthersWith(
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answer) {
    m_impl->answerOthers = std::move(answer);
}

std::string CUdpLink::PeerAddress() const {
    if (!m_impl->bPeerKnown) {
        return {};
    }
    asio::ip::address a = m_impl->peer.address();
    // A dual-stack socket reports an IPv4 peer as a mapped IPv6 address; the text shows the plain
    // IPv4 form.
    if (a.is_v6() && a.to_v6().is_v4_mapped()) {
        a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    }
    // The brackets keep an IPv6 address's own colons apart from the one before the port.
    return a.is_v6() ? "[" + a.to_string() + "]:" + std::to_string(m_impl->peer.port())
                     : a.to_string() + ":" + std::to_string(m_impl->peer.port());
}

std::uint16_t CUdpLink::LocalPort() const {
    asio::error_code ec;
    // Asks the socket, so after Host with port 0 this is the port the system picked.
    const udp::endpoint local = m_impl->socket.local_endpoint(ec);
    return ec ? 0 : local.port();
}

std::string LocalHostName() {
    return asio::ip::host_name();
}

}  // namespace net
