#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/match_link.h"
#include "net/relay_link.h"
#include "net/udp_link.h"

namespace net {

// A match straight between two programs over UDP.
class CUdpMatchLink final : public MatchLink {
public:
    // Listens on a port, or finds the host; the reason when it cannot, or "".
    std::string Host(std::uint16_t port);
    std::string Join(const std::string& host, std::uint16_t port);
    // Once bound, what a datagram from anyone else is answered with (see CUdpLink).
    void AnswerOthersWith(
        std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> answer) {
        m_link.AnswerOthersWith(std::move(answer));
    }

    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver, Ms now) override;
    void Send(std::span<const std::uint8_t> packet, Ms now) override;
    void Bind() override;
    std::string WaitingText() const override;
    std::string JoiningText() const override;
    std::string PeerText() const override;

private:
    CUdpLink m_link;
    std::string m_hostName;
    std::uint16_t m_nPort = 0;
};

// The relay's messages over UDP: one datagram each.
class CUdpRelayTransport final : public RelayTransport {
public:
    // Finds the relay; the reason when it cannot, or "".
    std::string Open(const std::string& host, std::uint16_t port);
    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver) override;
    void Send(std::span<const std::uint8_t> bytes) override;

private:
    CUdpLink m_link;
};

}  // namespace net
