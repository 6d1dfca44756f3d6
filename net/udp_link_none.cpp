#include "net/udp_link.h"

// A build with no sockets (the browser): online play says so and plays no match.
namespace net {

struct CUdpLink::Impl {};

CUdpLink::CUdpLink() = default;
CUdpLink::~CUdpLink() = default;

std::string CUdpLink::Host(std::uint16_t /*port*/) {
    return "online play is not available in this build";
}

std::string CUdpLink::Join(const std::string& /*host*/, std::uint16_t /*port*/) {
    return "online play is not available in this build";
}

void CUdpLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& /*deliver*/,
                    int /*maxDatagrams*/) {}
void CUdpLink::Send(std::span<const std::uint8_t> /*bytes*/) {}
void CUdpLink::LockToSender() {}
bool CUdpLink::Locked() const {
    return false;
}
void CUdpLink::AnswerOthersWith(
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> /*answer*/) {}
std::string CUdpLink::PeerAddress() const {
    return {};
}
std::uint16_t CUdpLink::LocalPort() const {
    return 0;
}
std::string LocalHostName() {
    return {};
}

}  // namespace net
