#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "net/relay_link.h"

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

// The relay's messages over the page's socket, for the relay client.
class CPageRelayTransport final : public net::RelayTransport {
public:
    // Opens the socket; the reason when it cannot, or "".
    std::string Open() { return m_socket.Open(); }
    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver) override {
        m_socket.Poll(deliver);
    }
    void Send(std::span<const std::uint8_t> bytes) override { m_socket.Send(bytes); }
    std::string Failure() const override;

private:
    CRelaySocket m_socket;
};

// True while the page is in the background.
bool PageHidden();

}  // namespace webui
