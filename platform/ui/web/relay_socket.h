#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace webui {

// The page's WebSocket to the relay that served it (online.js): whole relay
// messages both ways, each checked for size by the page before it gets here.
// Never blocks; closing it (or its end) tells the relay we have gone.
class CRelaySocket {
public:
    enum class State { Connecting, Open, Closed };

    CRelaySocket() = default;
    ~CRelaySocket();
    CRelaySocket(const CRelaySocket&) = delete;
    CRelaySocket& operator=(const CRelaySocket&) = delete;

    // Opens the socket; the reason when it cannot, or "".
    std::string Open();
    State GetState() const;
    // Why the socket closed, in words; "" while it has not.
    std::string ClosedText() const;
    // False when the message was dropped (not open yet, or too much waiting).
    bool Send(std::span<const std::uint8_t> bytes);
    // Hands over the messages that have arrived, at most maxMessages.
    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
              int maxMessages = 64);
    void Close();

private:
    bool m_bOpened = false;
};

// True while the page is in the background.
bool PageHidden();

}  // namespace webui
