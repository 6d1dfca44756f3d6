#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

// The datagram socket of an online match, on asio. Never blocks: Poll takes
// what has arrived and returns. Before the other side is known (a host
// waiting), datagrams from anyone are handed on; once LockToSender has been
// called, or from the start for a joiner, only the other side's are.
class CUdpLink {
public:
    CUdpLink();
    ~CUdpLink();
    CUdpLink(const CUdpLink&) = delete;
    CUdpLink& operator=(const CUdpLink&) = delete;

    // Listens on the port on every address. The reason when it cannot, or "".
    std::string Host(std::uint16_t port);
    // Finds the host's address; sends to it alone from then on.
    std::string Join(const std::string& host, std::uint16_t port);

    // Hands over the datagrams that have arrived, at most maxDatagrams.
    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
              int maxDatagrams = 64);
    // To the other side: for a host, the sender of the last datagram handed over.
    void Send(std::span<const std::uint8_t> bytes);
    // The sender of the last datagram handed over is the other side from now on.
    void LockToSender();
    bool Locked() const;
    // Once locked, a datagram from anyone else goes to `answer`, and what it
    // returns, if anything, back to its sender alone (a joiner that comes too
    // late is told so).
    void AnswerOthersWith(
        std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answer);

    // "address:port" of the other side, or "" while unknown.
    std::string PeerAddress() const;
    std::uint16_t LocalPort() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The name of this machine, for the caption of a host that waits.
std::string LocalHostName();

}  // namespace net
