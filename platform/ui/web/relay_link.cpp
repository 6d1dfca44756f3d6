/*
 * Lets a match on the web talk to its other player through a room at the relay. Poll drives it:
 * once the socket that Host or Join began is open, it sends one request, then turns the relay's
 * answers into g_page, which the webui functions at the end read. Send drops packets until such an
 * answer has set bPaired, so a link must be polled before it can carry anything.
 */
#include "platform/ui/web/relay_link.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/udp_link.h"
#include "platform/ui/web/relay_socket.h"

// The browser cannot send datagrams: the web build's link carries the
// match's packets inside the relay's Data messages over the page's
// WebSocket. The relay never reads them; the match checks them as ever.
namespace net {

namespace {

// Both requests have this size: 4 bytes of header, 4 of version, 7 of code, the rest zero.
constexpr std::size_t kRequestSize = 64;
constexpr std::size_t kCodeLength = 7;
// With the 4 header bytes a full packet makes 516, within the 600 that CRelaySocket::Send accepts.
constexpr std::size_t kMaxPayload = 512;
// I, L, O and U are left out. NormalizeCode turns the first three into digits, while a U makes the
// code invalid.
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// One byte each for minor and patch: 1.2.3 gives 0x010203. A minor or patch above 255 would spill
// into its neighbour.
constexpr std::uint32_t kGameVersion =
    (KESTROVE_VERSION_MAJOR << 16) | (KESTROVE_VERSION_MINOR << 8) | KESTROVE_VERSION_PATCH;

// Types below 0x80 are sent from here, those above it arrive in Poll.
enum Type : std::uint8_t {
    kHost = 0x01,
    kJoin = 0x02,
    kData = 0x04,
    kLeave = 0x06,
    kRoom = 0x81,
    kSeated = 0x82,
    kPeerArrived = 0x83,
    kPeerData = 0x84,
    kPeerGone = 0x86,
    kError = 0x87,
};

const char* ErrorText(std::uint8_t reason) {
    switch (reason) {
        case 1:
            return "There is no room with that code.";
        case 2:
            return "That room already has two players.";
        case 3:
            return "Too many tries: wait a few seconds and try again.";
        case 4:
            return "The host plays another version of Kestrove.";
        case 5:
            return "The relay is full: try again later.";
        case 6:
            return "That match is too far along to watch.";
        case 7:
            return "The relay did not understand this page.";
        case 8:
            return "The relay heard nothing for too long.";
        default:
            return "The relay refused.";
    }
}

// A code as a person types it: case, '-' and spaces do not matter; O reads
// as 0, I and L as 1. Empty when it is no code.
std::string NormalizeCode(std::string_view text) {
    std::string code;
    for (const char raw : text) {
        // Upper case comes first so that the test below also catches o, i and l: "abc-1o2l"
        // becomes "ABC1021". The unsigned cast matters because toupper is undefined for negative
        // values other than EOF.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (c == '-' || c == ' ') {
            continue;
        }
        c = c == 'O' ? '0' : (c == 'I' || c == 'L') ? '1' : c;
        // Testing the length before adding makes an eighth symbol void the whole code instead of
        // being cut off.
        if (kCodeAlphabet.find(c) == std::string_view::npos || code.size() == kCodeLength) {
            return {};
        }
        code += c;
    }
    return code.size() == kCodeLength ? code : std::string();
}

std::vector<std::uint8_t> Header(std::uint8_t type) {
    return {'K', 'r', 1, type};
}

struct PageState {
    std::string code;
    std::string trouble;
    bool bPaired = false;
};
// Outlives the link, so the page can still read the trouble after the match has dropped it. The
// next CUdpLink resets it, which would also wipe the state of a link still in use.
PageState g_page;

}  // namespace

struct CUdpLink::Impl {
    webui::CRelaySocket socket;
    bool bHost = false;
    bool bAsked = false;  // Host or Join sent
    std::string code;
};

CUdpLink::CUdpLink() : m_impl(std::make_unique<Impl>()) {
    g_page = PageState{};
}

// Runs before m_impl is destroyed, so the leave message goes out ahead of the socket's own Close.
CUdpLink::~CUdpLink() {
    if (m_impl->socket.GetState() == webui::CRelaySocket::State::Open) {
        m_impl->socket.Send(Header(kLeave));
    }
}

// Only starts the connection; the request waits for Poll to find the socket open.
std::string CUdpLink::Host(std::uint16_t /*port*/) {
    m_impl->bHost = true;
    return m_impl->socket.Open();
}

std::string CUdpLink::Join(const std::string& host, std::uint16_t /*port*/) {
    // Checked before the socket is opened, so a mistyped code never reaches the relay.
    m_impl->code = NormalizeCode(host);
    if (m_impl->code.empty()) {
        return "\"" + host + "\" is no room code: it has 7 letters and digits";
    }
    g_page.code = m_impl->code;
    return m_impl->socket.Open();
}

void CUdpLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                    int maxDatagrams) {
    Impl& link = *m_impl;
    if (!link.bAsked && link.socket.GetState() == webui::CRelaySocket::State::Open) {
        std::vector<std::uint8_t> ask = Header(link.bHost ? kHost : kJoin);
        ask.resize(kRequestSize, 0);
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 0x010203 goes out as 03 02 01 00 in bytes 4 to 7.
            ask[4 + i] = static_cast<std::uint8_t>(kGameVersion >> (8 * i));
        }
        for (std::size_t i = 0; i < link.code.size() && !link.bHost; ++i) {
            ask[8 + i] = static_cast<std::uint8_t>(link.code[i]);
        }
        // A dropped request leaves bAsked false, and the next Poll tries again.
        link.bAsked = link.socket.Send(ask);
    }
    link.socket.Poll(
        [&](std::span<const std::uint8_t> m) {
            // The relay's messages start 'K' 'r' 1 type; anything else is not its.
            if (m.size() < 4 || m[0] != 'K' || m[1] != 'r' || m[2] != 1) {
                // Set before Close, so that the check after the polling keeps this reason.
                g_page.trouble = "The relay sent something that is not a message.";
                link.socket.Close();
                return;
            }
            const std::span<const std::uint8_t> body = m.subspan(4);
            switch (m[3]) {
                case kRoom:
                    // Seven bytes of code and four more that are not used here. The code is taken
                    // only if normalizing leaves it unchanged.
                    if (body.size() == kCodeLength + 4 && link.bHost) {
                        const std::string code(body.begin(), body.begin() + kCodeLength);
                        if (NormalizeCode(code) == code) {
                            g_page.code = code;
                        }
                    }
                    break;
                case kSeated:
                    if (body.size() == 5 && !link.bHost && body[0] == 1) {
                        g_page.bPaired = true;
                    }
                    break;
                case kPeerArrived:
                    if (link.bHost) {
                        g_page.bPaired = true;
                    }
                    break;
                case kPeerData:
                    // Packets that come before the pairing, empty ones and those over 512 bytes
                    // are dropped without ending the link.
                    if (g_page.bPaired && !body.empty() && body.size() <= kMaxPayload) {
                        deliver(body);
                    }
                    break;
                case kPeerGone:
                    // An earlier reason stays, whereas an error message below replaces whatever is
                    // there.
                    if (g_page.trouble.empty()) {
                        g_page.trouble = "The other player has left.";
                    }
                    break;
                case kError:
                    // Reason 0 has no case in ErrorText, so a malformed error gets the general
                    // text.
                    g_page.trouble = body.size() == 1 ? ErrorText(body[0]) : ErrorText(0);
                    break;
                default:
                    break;
            }
        },
        maxDatagrams);
    // Comes after the delivery, so a reason the relay sent just before closing wins over the
    // socket's own text.
    if (link.socket.GetState() == webui::CRelaySocket::State::Closed && g_page.trouble.empty()) {
        g_page.trouble = link.socket.ClosedText();
        if (g_page.trouble.empty()) {
            g_page.trouble = "The connection to the relay was closed.";
        }
    }
}

void CUdpLink::Send(std::span<const std::uint8_t> bytes) {
    // Dropped silently, as a datagram may be; the caller is not told, nor does it learn of a
    // failed socket send.
    if (!g_page.bPaired || bytes.empty() || bytes.size() > kMaxPayload) {
        return;
    }
    std::vector<std::uint8_t> message = Header(kData);
    message.insert(message.end(), bytes.begin(), bytes.end());
    m_impl->socket.Send(message);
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
