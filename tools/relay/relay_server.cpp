/*
 * Seats UDP and WebSocket clients in rooms and forwards packets between them, and serves web files
 * over HTTP on the same port number. A UDP datagram enters through OnDatagram and a WebSocket
 * message through TcpSession; both meet in OnMessage, which seats a newcomer or forwards to the
 * others in its room through SendBytes. Rooms hold plain pointers to clients that the UDP table or
 * a session owns, so a client has to leave its room before it is destroyed. A UDP client must
 * first echo a cookie to prove its address, while a WebSocket client counts as proven from the
 * start. The tables are shared without locks, so all handlers must run on one thread. A periodic
 * sweep ends clients whose deadlines have passed.
 */
#include "tools/relay/relay_server.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "net/relay_protocol.h"
#include "tools/relay/web_files.h"

namespace relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace proto = net::relay;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {

// How often the deadlines are looked at: well inside every timeout.
constexpr std::chrono::milliseconds kSweepPeriod{200};
// A download of the browser build may take a while on a slow line.
constexpr std::chrono::seconds kFileWriteTimeout{60};
// The kernel's send buffer of a WebSocket client: small, so that one that
// stops reading fills the relay's own bounded queue soon.
constexpr int kWebSocketSendBuffer = 64 * 1024;
// Request buckets kept for addresses at once; past that new requests wait.
constexpr std::size_t kMaxTrackedAddresses = 65536;
// Bounds one drain of the UDP socket, so that a steady stream of datagrams cannot keep the TCP
// handlers and the sweep from their turn.
constexpr std::size_t kUdpDrainPerWake = 256;

// An IPv4 client seen through a dual-stack socket is the same address as its plain form.
asio::ip::address Plain(const asio::ip::address& address) {
    // Without this step a mapped IPv6 address and its IPv4 form would be counted apart, and one
    // client would get two allowances.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

// Builds the name used in log lines, such as "udp a.b.c.d:port". An IPv6 address gets brackets,
// which keep its own colons apart from the one before the port.
std::string Describe(std::string_view transport, const asio::ip::address& address,
                     std::uint16_t port) {
    const asio::ip::address plain = Plain(address);
    std::string text(transport);
    text += ' ';
    text += plain.is_v6() ? "[" + plain.to_string() + "]" : plain.to_string();
    text += ':';
    text += std::to_string(port);
    return text;
}

// A token bucket: a burst of `capacity`, refilled at `perSecond`.
class Bucket {
public:
    // Starts full, so a new client may send its burst at once.
    Bucket(double capacity, Clock::time_point now) : m_tokens(capacity), m_last(now) {}
    // Takes one whole token or nothing. With capacity and rate both 50, an emptied bucket gains a
    // token every 20 ms: after 10 ms it holds 0.5 and still refuses, and that half is kept for the
    // next call.
    bool Take(double capacity, double perSecond, Clock::time_point now) {
        Refill(capacity, perSecond, now);
        if (m_tokens < 1.0) {
            return false;
        }
        m_tokens -= 1.0;
        return true;
    }
    // A full bucket behaves exactly like a new one, which is what lets the sweep throw it away
    // without changing any answer.
    bool Full(double capacity, double perSecond, Clock::time_point now) {
        Refill(capacity, perSecond, now);
        return m_tokens >= capacity;
    }

private:
    // Credits the time since the last call and caps the sum at capacity, so a long silence earns
    // no more than one burst. Time that seems to run backwards counts as zero and takes no tokens
    // away.
    void Refill(double capacity, double perSecond, Clock::time_point now) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        m_tokens = std::min(capacity, m_tokens + std::max(0.0, seconds) * perSecond);
    }
    double m_tokens;
    Clock::time_point m_last;
};

std::uint32_t RandomCookie() {
    std::random_device source;
    return static_cast<std::uint32_t>(source());
}

// Keys of the tables by address.
struct AddressHash {
    // Hashes the bare bytes of the address. An IPv6 scope is left out, so addresses that differ
    // only in scope share a hash, and the map's own comparison tells them apart.
    std::size_t operator()(const asio::ip::address& address) const {
        if (address.is_v4()) {
            return std::hash<std::uint32_t>()(address.to_v4().to_uint());
        }
        const auto bytes = address.to_v6().to_bytes();
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};
struct EndpointHash {
    // The port is part of the key: two games behind one address are two clients, though they share
    // that address's allowances.
    std::size_t operator()(const udp::endpoint& endpoint) const {
        return AddressHash()(endpoint.address()) * 31 + endpoint.port();
    }
};

const char* GoneWord(proto::GoneReason reason) {
    return reason == proto::GoneReason::TimedOut ? "timed out" : "left";
}

}  // namespace

class TcpSession;
struct Room;

// None goes together with a null room pointer. Seat, Leave and EndRoom change the two as a pair,
// and code elsewhere tests either one.
enum class Seat { None, Host, Joiner, Spectator };

// One participant, whichever transport it uses. It lives in the UDP table or inside its
// TcpSession, while a room refers to it by plain pointer only.
struct Client {
    // Selects which of the next two fields holds, and with it how SendBytes delivers and how Drop
    // disposes of the client.
    bool udp = true;
    udp::endpoint endpoint;         // over UDP
    TcpSession* session = nullptr;  // over WebSocket
    asio::ip::address address;      // plain form, for the bounds per address
    std::string name;
    Room* room = nullptr;
    Seat seat = Seat::None;
    std::uint32_t cookie = 0;
    // A UDP address is proven by a KeepAlive with its cookie; until then it is
    // sent at most as many bytes as it sent.
    bool proven = false;
    // Both counters are kept for UDP only. SendBytes compares them while the address is unproven.
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    // Start of the handshake deadline. It is not moved by later messages, so an unproven client
    // cannot prolong its stay by talking.
    Clock::time_point since;
    // Renewed by each well-formed message of a seated client. The sweep uses it for proven UDP
    // clients; a WebSocket's silence is timed by its own stream.
    Clock::time_point lastHeard;
    Bucket rate;

    Client(Clock::time_point now, double burst) : since(now), lastHeard(now), rate(burst, now) {}
};

// Owned by the rooms table and existing as long as its host is seated. The joiner and the
// spectators may come and go, but when the host leaves, EndRoom detaches them all.
struct Room {
    proto::Code code{};
    // The code packed into an integer by CodeBits; the room is filed under it, so it must not
    // change once the room is in the table.
    std::uint64_t key = 0;
    // Set by the host's request; a joiner or spectator with a different value is refused.
    std::uint32_t gameVersion = 0;
    Client* host = nullptr;
    Client* joiner = nullptr;
    std::vector<Client*> spectators;
    // It is not reset when the joiner leaves. Together with a null joiner it marks a seat that has
    // been used and stays closed.
    bool announced = false;  // the host was told of its joiner
    // The feed so far, as sent, for spectators who come late; dropped for
    // good once it outgrows the retention.
    std::deque<std::vector<std::uint8_t>> feed;
    // Sum of the sizes in feed, kept at or below the retention limit and set to zero when the feed
    // is dropped.
    std::size_t feedBytes = 0;
    bool feedLost = false;
};

// Holds all the relay's state. Accept, ReceiveUdp and Sweep are three loops that each rearm
// themselves, and their handlers capture a bare this.
struct Server::Impl {
    asio::io_context& io;
    Config config;
    std::ostream& log;
    tcp::acceptor acceptor;
    udp::socket udpSocket;
    asio::steady_timer sweepTimer;
    // One buffer serves all datagrams, and OnMessage may rewrite it in place. Each datagram must
    // therefore be dealt with before the next is received.
    std::array<std::uint8_t, 2048> rx{};
    udp::endpoint from;
    std::uint16_t port = 0;
    // Handlers test this besides their error code, because one that completed just before its
    // socket was closed may still run, and without an error.
    bool stopped = false;

    std::unordered_map<std::uint64_t, std::unique_ptr<Room>> rooms;
    // Each Client sits behind a unique_ptr, so the pointers in rooms stay valid when the table
    // grows and until the entry is erased.
    std::unordered_map<udp::endpoint, std::unique_ptr<Client>, EndpointHash> udpClients;
    // Keeps a connection's session alive between its operations; Forget removes the entry.
    std::unordered_map<TcpSession*, std::shared_ptr<TcpSession>> sessions;
    // UDP clients and TCP connections added together, by plain address. An entry that falls to
    // zero is removed, so the table holds only addresses in use.
    std::unordered_map<asio::ip::address, std::size_t, AddressHash> perAddress;
    // Kept apart from the clients, so that leaving and coming back does not refill an address's
    // allowance.
    std::unordered_map<asio::ip::address, Bucket, AddressHash> requestBuckets;
    std::size_t cutOff = 0;

    Impl(asio::io_context& context, Config cfg, std::ostream& out)
        : io(context),
          config(std::move(cfg)),
          log(out),
          acceptor(context),
          udpSocket(context),
          sweepTimer(context) {}

    const Limits& limits() const { return config.limits; }

    void Log(const std::string& line) {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        log << stamp << ' ' << line << std::endl;
    }

    std::string Open(const asio::ip::address& address, std::uint16_t wanted);
    std::string Start();
    void Stop();
    void Accept();
    void ReceiveUdp();
    void Sweep();

    // Counts one more client or connection for the address, or returns false at the limit: with
    // 16, the count goes from 15 to 16 and the next claim fails. Each successful claim needs one
    // ReleaseAddress. The lookup creates a missing entry, so a limit of zero has to remove it
    // again.
    bool ClaimAddress(const asio::ip::address& address) {
        std::size_t& count = perAddress[address];
        if (count >= limits().maxPerAddress) {
            if (count == 0) {
                perAddress.erase(address);
            }
            return false;
        }
        ++count;
        return true;
    }
    void ReleaseAddress(const asio::ip::address& address) {
        const auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second == 0) {
            perAddress.erase(it);
        }
    }
    // Charges one request to the address. With a limit of 5 that is a burst of five, then one
    // every two seconds. When the table is full, a new address is refused until the sweep has
    // removed some bucket that filled up again.
    bool AllowRequest(const asio::ip::address& address) {
        const double capacity = limits().requestsPer10s;
        const double perSecond = capacity / 10.0;
        const Clock::time_point now = Clock::now();
        auto it = requestBuckets.find(address);
        if (it == requestBuckets.end()) {
            if (requestBuckets.size() >= kMaxTrackedAddresses) {
                return false;
            }
            it = requestBuckets.emplace(address, Bucket(capacity, now)).first;
        }
        return it->second.Take(capacity, perSecond, now);
    }
    // The bucket holds one second's worth, so at 50 a client may send 50 messages at once and then
    // one per 20 ms.
    bool TakeMessage(Client& client) {
        const double rate = limits().messagesPerSecond;
        return client.rate.Take(rate, rate, Clock::now());
    }

    void OnDatagram(const udp::endpoint& sender, std::size_t size);
    void OnMessage(Client& client, std::span<std::uint8_t> raw);
    void OnRequest(Client& client, const proto::Message& message);
    // Shares its name with the enum. Inside Impl, Seat followed by :: still finds the enum, since
    // a name lookup before :: passes over functions.
    std::optional<proto::ErrorReason> Seat(Client& client, const proto::Message& message);
    void Answer(Client& client);
    void OnProven(Client& client);
    void SendBytes(Client& client, std::span<const std::uint8_t> bytes);
    void Send(Client& client, const proto::Message& message) {
        // The buffer is only borrowed: SendBytes either copies the bytes into a queue or hands
        // them to the socket before it returns. A message that encodes to zero bytes is not sent.
        std::array<std::uint8_t, proto::kMaxMessageSize> buffer{};
        const std::size_t size = proto::EncodeTo(message, buffer);
        if (size != 0) {
            SendBytes(client, std::span(buffer.data(), size));
        }
    }
    void SendError(Client& client, proto::ErrorReason reason) {
        proto::Message message;
        message.type = proto::Type::Error;
        message.error = reason;
        Send(client, message);
    }
    // Takes the client out of its room; the host's leaving ends the room.
    void Leave(Client& client, proto::GoneReason reason);
    // The client in cause is taken out of the room but not told and not closed; that is left to
    // the caller.
    void EndRoom(Room& room, Client* cause, proto::GoneReason reason, const std::string& why);
    // Ends a client: told `tell` if given, out of its room, its transport closed.
    void Drop(Client& client, proto::GoneReason reason, std::optional<proto::ErrorReason> tell);
    // Ends a client for breaking the rules, and counts and logs it. For a UDP client the reference
    // is dead afterwards, because Drop erases it, so callers must return without touching the
    // client again.
    void CutOff(Client& client, proto::ErrorReason tell, const char* what) {
        ++cutOff;
        Log("cut off " + client.name + ": " + what);
        Drop(client, proto::GoneReason::Left, tell);
    }
    void Forget(TcpSession& session);
};

// One TCP connection: an HTTP request for a file of the browser build, or
// the upgrade to a WebSocket client of the relay.
class TcpSession : public std::enable_shared_from_this<TcpSession> {
public:
    // The completed TCP handshake already shows that the peer receives at its address, so the
    // client starts out proven and needs no cookie.
    TcpSession(Server::Impl& relay, tcp::socket socket, const asio::ip::address& address)
        : m_relay(relay),
          m_stream(std::move(socket)),
          m_client(Clock::now(), relay.limits().messagesPerSecond) {
        m_client.udp = false;
        m_client.session = this;
        m_client.address = address;
        m_client.proven = true;
        beast::error_code ec;
        const tcp::endpoint peer = m_stream.socket().remote_endpoint(ec);
        m_client.name = Describe("ws", peer.address(), peer.port());
    }

    Client& client() { return m_client; }
    bool Upgraded() const { return m_ws.has_value(); }
    bool Done() const { return m_done; }
    bool Closing() const { return m_closing; }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // session.
    void Start() {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_relay.limits().maxRequestBytes));
        // The relay serves plain requests only, so one that brings a body fails to parse and ends
        // the connection.
        m_parser->body_limit(0);
        // One deadline for the whole request header; sending it in small pieces does not extend
        // it.
        m_stream.expires_after(m_relay.limits().handshakeTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             self->OnRequest(ec);
                         });
    }

    // Queues one message; a client that lets too much wait is cut off.
    void Enqueue(std::span<const std::uint8_t> bytes) {
        if (m_done || m_closing || !m_ws) {
            return;
        }
        // Counts the bytes of a write still under way as well. A message that fills the limit
        // exactly is still accepted.
        if (m_queued + bytes.size() > m_relay.limits().sendQueue) {
            // Not from here: the caller may be walking the room this client sits in.
            // What is queued stays: a write of it may be under way.
            m_closing = true;
            // The flag set above already keeps further messages out, so this is posted only once.
            // The handler checks m_done, because the connection may have ended before it runs.
            asio::post(m_relay.io, [self = shared_from_this()] {
                if (!self->m_done) {
                    ++self->m_relay.cutOff;
                    self->m_relay.Log("cut off " + self->m_client.name + ": does not read");
                    self->Finish();
                }
            });
            return;
        }
        // Copied, because the caller's bytes live only until it returns while the write goes on.
        // Appending to a deque leaves the front element in place, which a running write still
        // reads.
        m_queue.emplace_back(bytes.begin(), bytes.end());
        m_queued += bytes.size();
        // The stream allows one write at a time; if one is running, OnWritten goes on with this
        // message.
        if (!m_writing) {
            Write();
        }
    }

    // Closes once everything queued has been written.
    void CloseAfterFlush() {
        // Does nothing if a close is already on its way, so several callers may ask for it.
        if (m_done || m_closing) {
            return;
        }
        m_closing = true;
        if (!m_ws) {
            Finish();
        } else if (!m_writing) {
            // No write is running, so the queue is empty and the close can begin; otherwise
            // OnWritten begins it after the last message.
            CloseSocket();
        }
    }

    // Closes the socket now; pending operations end and are ignored.
    void Finish() {
        // Lets the many paths that end a connection call this freely: only the first call has an
        // effect, so the address is released once.
        if (m_done) {
            return;
        }
        m_done = true;
        beast::error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().close();
        // Comes last, since it erases the table's shared_ptr. The caller must hold one of its own,
        // as the handlers do through self and Stop through its list.
        m_relay.Forget(*this);
    }

private:
    // The upgrade moves the TCP stream into the WebSocket, after which m_stream is only an empty
    // shell; this finds whichever one holds the socket.
    beast::tcp_stream& Lowest() { return m_ws ? beast::get_lowest_layer(*m_ws) : m_stream; }

    // Handles the connection's single HTTP request: an upgrade at /ws becomes a relay client, a
    // GET or HEAD is looked up among the web files, and anything else gets an error page.
    void OnRequest(beast::error_code ec) {
        // Also covers a deadline that passed and a header over the limit; the connection is closed
        // without an answer.
        if (ec || m_done) {
            Finish();
            return;
        }
        http::request<http::empty_body> request = m_parser->release();
        if (websocket::is_upgrade(request)) {
            if (request.target() == "/ws") {
                Upgrade(std::move(request));
            } else {
                Respond(request, http::status::not_found, "no such WebSocket endpoint\n");
            }
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            Respond(request, http::status::method_not_allowed, "only GET and HEAD\n");
            return;
        }
        const std::optional<WebFile> file = FindWebFile(m_relay.config.webDir, request.target());
        if (!file) {
            Respond(request, http::status::not_found, "not found\n");
            return;
        }
        http::file_body::value_type body;
        body.open(file->path.c_str(), beast::file_mode::scan, ec);
        if (ec) {
            Respond(request, http::status::not_found, "not found\n");
            return;
        }
        // Read now, because a GET moves the opened file into the response below.
        const std::uint64_t size = body.size();
        // HEAD states the file's size but sends no content; the file closes when body goes out of
        // scope.
        if (request.method() == http::verb::head) {
            auto response = std::make_shared<http::response<http::empty_body>>(http::status::ok,
                                                                               request.version());
            Headers(*response, file->contentType);
            response->content_length(size);
            WriteResponse(response);
            return;
        }
        // Built in place from a moved body, because an open file can be moved but not copied.
        auto response = std::make_shared<http::response<http::file_body>>(
            std::piecewise_construct, std::make_tuple(std::move(body)),
            std::make_tuple(http::status::ok, request.version()));
        Headers(*response, file->contentType);
        response->content_length(size);
        WriteResponse(response);
    }

    // Common headers of all HTTP answers. Keep-alive is off because WriteResponse closes the
    // connection after one answer, and no-cache has a browser check with the relay before it
    // reuses a stored file.
    template <class Response>
    static void Headers(Response& response, std::string_view type) {
        response.set(http::field::server, "kestrove-relay");
        response.set(http::field::content_type, type);
        response.set(http::field::cache_control, "no-cache");
        response.set("X-Content-Type-Options", "nosniff");
        response.keep_alive(false);
    }

    void Respond(const http::request<http::empty_body>& request, http::status status,
                 std::string_view text) {
        auto response =
            std::make_shared<http::response<http::string_body>>(status, request.version());
        Headers(*response, "text/plain; charset=utf-8");
        if (status == http::status::method_not_allowed) {
            response->set(http::field::allow, "GET, HEAD");
        }
        // An answer to HEAD must not carry a body.
        if (request.method() != http::verb::head) {
            response->body() = text;
        }
        // Must follow the body, since it derives Content-Length from it.
        response->prepare_payload();
        WriteResponse(response);
    }

    template <class Response>
    void WriteResponse(const std::shared_ptr<Response>& response) {
        m_stream.expires_after(kFileWriteTimeout);
        // The operation only refers to the response, so the handler holds a share in it until the
        // last byte is out. Success and failure both end in Finish.
        http::async_write(m_stream, *response,
                          [self = shared_from_this(), response](beast::error_code, std::size_t) {
                              self->Finish();
                          });
    }

    void Upgrade(http::request<http::empty_body> request) {
        beast::error_code ec;
        // Socket options have to be set before the stream is moved into m_ws. Failures are
        // ignored, as the connection works without them.
        m_stream.socket().set_option(asio::socket_base::send_buffer_size(kWebSocketSendBuffer), ec);
        m_stream.socket().set_option(tcp::no_delay(true), ec);
        // Switches off the TCP stream's own deadline, which would otherwise cut the connection;
        // the WebSocket's timeouts below take over.
        m_stream.expires_never();
        m_ws.emplace(std::move(m_stream));
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = m_relay.limits().handshakeTimeout;
        timeout.idle_timeout = m_relay.limits().idleTimeout;
        // The stream pings a quiet peer before the idle limit is reached. A living client that
        // says nothing stays connected, and one that no longer replies ends the read with a
        // timeout.
        timeout.keep_alive_pings = true;
        m_ws->set_option(timeout);
        m_ws->set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, "kestrove-relay");
        }));
        // A longer message makes the read fail, which OnRead counts and logs as a cut-off.
        m_ws->read_message_max(proto::kMaxMessageSize);
        m_ws->auto_fragment(false);
        m_ws->binary(true);
        // The connection may have been finished while the handshake ran, hence the test of m_done
        // before the first read.
        m_ws->async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error || self->m_done) {
                self->Finish();
                return;
            }
            self->Read();
        });
    }

    void Read() {
        // A read appends to the buffer, so the previous message must go first or the two would be
        // decoded as one.
        m_buffer.clear();
        m_ws->async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        if (m_done) {
            return;
        }
        // A read error ends the session. An ordinary close, a reset or a silence goes without a
        // cut-off; other errors are counted and logged as one.
        if (ec) {
            // Anything but an end or a silence is a breach of the protocol.
            if (ec != websocket::error::closed && ec != beast::error::timeout &&
                ec != asio::error::eof && ec != asio::error::operation_aborted &&
                ec != asio::error::connection_reset) {
                ++m_relay.cutOff;
                m_relay.Log("cut off " + m_client.name + ": " + ec.message());
            }
            if (m_client.room != nullptr) {
                // Done before Finish so that the room hears the true reason. Forget also takes the
                // client out, but can only report that it left.
                m_relay.Leave(m_client, ec == beast::error::timeout ? proto::GoneReason::TimedOut
                                                                    : proto::GoneReason::Left);
            }
            Finish();
            return;
        }
        // While the queue drains, messages from the client are read and thrown away, so a lost
        // connection is still noticed in the meantime.
        if (m_closing) {
            Read();
            return;
        }
        if (!m_ws->got_binary()) {
            m_relay.CutOff(m_client, proto::ErrorReason::Malformed, "text message");
            return;
        }
        const auto data = m_buffer.data();
        // The span is a writable view of m_buffer, valid until the next Read clears it. OnMessage
        // may change the type byte in it before forwarding.
        m_relay.OnMessage(m_client,
                          std::span(static_cast<std::uint8_t*>(data.data()), data.size()));
        if (!m_done) {
            Read();
        }
    }

    // The front message stays in the queue while it is written, because the stream reads directly
    // from it.
    void Write() {
        m_writing = true;
        m_ws->async_write(asio::buffer(m_queue.front()),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->OnWritten(ec);
                          });
    }

    // Drops the message just written and starts the next, so one call of Write keeps itself going
    // until the queue is empty.
    void OnWritten(beast::error_code ec) {
        m_writing = false;
        if (m_done) {
            return;
        }
        if (ec) {
            if (m_client.room != nullptr) {
                m_relay.Leave(m_client, proto::GoneReason::Left);
            }
            Finish();
            return;
        }
        if (!m_queue.empty()) {
            // Lowered only now, so that the limit in Enqueue covers bytes the socket has not yet
            // taken.
            m_queued -= m_queue.front().size();
            m_queue.pop_front();
        }
        if (!m_queue.empty()) {
            Write();
        } else if (m_closing) {
            // The end of what CloseAfterFlush began: an error or PeerGone queued before the close
            // has been written by now.
            CloseSocket();
        }
    }

    // Sends a close frame and waits for the peer's, for no longer than the handshake timeout set
    // in Upgrade. The session is finished whatever the outcome.
    void CloseSocket() {
        m_ws->async_close(websocket::close_code::normal,
                          [self = shared_from_this()](beast::error_code) { self->Finish(); });
    }

    Server::Impl& m_relay;
    beast::tcp_stream m_stream;  // moved into m_ws by the upgrade
    std::optional<websocket::stream<beast::tcp_stream>> m_ws;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::empty_body>> m_parser;
    Client m_client;
    std::deque<std::vector<std::uint8_t>> m_queue;
    // Sum of the sizes in m_queue, including the message being written.
    std::size_t m_queued = 0;
    bool m_writing = false;
    // Set when the session is to end but its socket is still open: nothing more is queued and
    // incoming messages are ignored. m_done means the socket is closed and the relay has forgotten
    // the session.
    bool m_closing = false;
    bool m_done = false;
};

// Opens TCP and UDP on one address under the same port number and returns an empty string on
// success. If either fails both are closed, so that Start can call it again.
std::string Server::Impl::Open(const asio::ip::address& address, std::uint16_t wanted) {
    boost::system::error_code ec;
    const tcp::endpoint tcpEnd(address, wanted);
    acceptor.open(tcpEnd.protocol(), ec);
    // Only the IPv6 wildcard can also take IPv4 clients, which arrive with mapped addresses. The
    // option has to be set before the bind.
    if (!ec && address.is_v6() && address.to_v6().is_unspecified()) {
        acceptor.set_option(asio::ip::v6_only(false), ec);
    }
    if (!ec) {
        // Lets a restarted relay bind while connections of the previous run are still winding down
        // in the kernel.
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor.bind(tcpEnd, ec);
    }
    if (!ec) {
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        acceptor.close(ec);
        return "cannot listen on TCP port " + std::to_string(wanted) + ": " + ec.message();
    }
    // If port 0 was wanted, the system has chosen one, and UDP has to follow it.
    const std::uint16_t got = acceptor.local_endpoint().port();
    const udp::endpoint udpEnd(address, got);
    udpSocket.open(udpEnd.protocol(), ec);
    if (!ec && address.is_v6() && address.to_v6().is_unspecified()) {
        udpSocket.set_option(asio::ip::v6_only(false), ec);
    }
    if (!ec) {
        udpSocket.bind(udpEnd, ec);
    }
    if (ec) {
        boost::system::error_code ignored;
        udpSocket.close(ignored);
        acceptor.close(ignored);
        return "cannot listen on UDP port " + std::to_string(got) + ": " + ec.message();
    }
    // The drain in ReceiveUdp depends on this: its receive must fail at once when nothing is left.
    // It also keeps a send from stalling the only thread.
    udpSocket.non_blocking(true, ec);
    // Room for a burst of many matches' packets between two wake-ups.
    udpSocket.set_option(asio::socket_base::receive_buffer_size(4 << 20), ec);
    port = got;
    return {};
}

// Opens the first address that works and starts the three loops, or returns the last error with
// nothing running.
std::string Server::Impl::Start() {
    std::string error;
    std::vector<asio::ip::address> addresses;
    if (config.bindAddress.empty()) {
        // Every address of both families where the system has IPv6, else IPv4's.
        addresses = {asio::ip::address_v6::any(), asio::ip::address_v4::any()};
    } else {
        boost::system::error_code ec;
        addresses = {asio::ip::make_address(config.bindAddress, ec)};
        if (ec) {
            return "bad address to listen on: " + config.bindAddress;
        }
    }
    // One open address is enough: the IPv4 wildcard is tried only if the IPv6 one failed.
    for (const asio::ip::address& address : addresses) {
        // Any free port is asked of TCP; UDP's may be taken, so a few tries.
        for (int attempt = 0; attempt < (config.port == 0 ? 8 : 1); ++attempt) {
            // With a fixed port another try would ask for the same one, so there is just one. With
            // port 0 each try gets a new choice from TCP, up to eight times.
            error = Open(address, config.port);
            if (error.empty()) {
                break;
            }
        }
        if (error.empty()) {
            break;
        }
    }
    if (!error.empty()) {
        return error;
    }
    Accept();
    ReceiveUdp();
    Sweep();
    return {};
}

void Server::Impl::Stop() {
    if (stopped) {
        return;
    }
    // Set before anything is closed, so that handlers already waiting to run give up.
    stopped = true;
    boost::system::error_code ec;
    acceptor.close(ec);
    udpSocket.close(ec);
    sweepTimer.cancel();
    // A copy, because Finish erases from the sessions table and would upset a walk over it.
    std::vector<std::shared_ptr<TcpSession>> open;
    for (const auto& [pointer, session] : sessions) {
        open.push_back(session);
    }
    for (const auto& session : open) {
        session->Finish();
    }
    // Rooms with a WebSocket host were closed by the loop above, so those left here have a UDP
    // host.
    for (const auto& [key, room] : rooms) {
        Log("room " + proto::FormatCode(room->code) + " closed: the relay stops");
    }
    // Clients and rooms point at each other, so both tables are emptied together and nothing runs
    // in between that could follow a stale pointer.
    udpClients.clear();
    rooms.clear();
}

void Server::Impl::Accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || stopped) {
            return;
        }
        if (!ec) {
            boost::system::error_code error;
            const tcp::endpoint peer = socket.remote_endpoint(error);
            const asio::ip::address address = Plain(peer.address());
            // ClaimAddress stands last because it changes the count: a connection refused by an
            // earlier test must not leave a claim behind.
            if (!error && sessions.size() < limits().maxConnections && ClaimAddress(address)) {
                auto session = std::make_shared<TcpSession>(*this, std::move(socket), address);
                // Stored before Start, so that the table already owns the session when its first
                // handler runs.
                sessions.emplace(session.get(), session);
                session->Start();
            } else {
                socket.close(error);
            }
        }
        // Rearmed after a failed accept too, otherwise a single error would end the accepting.
        Accept();
    });
}

// Waits for one datagram, then empties the socket with plain receives, which saves a trip through
// the event loop for each packet of a burst.
void Server::Impl::ReceiveUdp() {
    udpSocket.async_receive_from(
        asio::buffer(rx), from, [this](boost::system::error_code ec, std::size_t size) {
            if (ec == asio::error::operation_aborted || stopped) {
                return;
            }
            if (!ec) {
                OnDatagram(from, size);
            }
            // Whatever else has come in, before waiting again.
            for (std::size_t i = 0; i < kUdpDrainPerWake && !stopped; ++i) {
                size = udpSocket.receive_from(asio::buffer(rx), from, 0, ec);
                // Normally this means that the socket is empty. Any other error also ends the
                // drain, and the next wait takes over.
                if (ec) {
                    break;
                }
                OnDatagram(from, size);
            }
            if (!stopped) {
                ReceiveUdp();
            }
        });
}

// Finds the client by its endpoint, or creates one for a stranger whose first datagram is a valid
// request. The sender refers to a field that the next receive overwrites, so it is copied wherever
// it is kept.
void Server::Impl::OnDatagram(const udp::endpoint& sender, std::size_t size) {
    const std::span<std::uint8_t> raw(rx.data(), std::min(size, rx.size()));
    const auto it = udpClients.find(sender);
    if (it != udpClients.end()) {
        Client& client = *it->second;
        // Counted before any reply, since this is what allows SendBytes to answer an unproven
        // address.
        client.bytesIn += raw.size();
        // UDP is charged before decoding, so malformed datagrams cost a token as well.
        if (!TakeMessage(client)) {
            CutOff(client, proto::ErrorReason::RateLimited, "too many messages");
            return;
        }
        OnMessage(client, raw);
        return;
    }
    // A stranger: only a request may seat it; anything else is not answered.
    const proto::DecodeResult decoded = proto::DecodeFromClient(raw);
    if (!decoded.message) {
        return;
    }
    const proto::Type type = decoded.message->type;
    if (type != proto::Type::Host && type != proto::Type::Join && type != proto::Type::Watch) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // Not in the table yet: if a limit refuses it, the object simply goes away after the error has
    // been sent.
    auto client = std::make_unique<Client>(now, limits().messagesPerSecond);
    client->endpoint = sender;
    client->address = Plain(sender.address());
    client->name = Describe("udp", sender.address(), sender.port());
    client->bytesIn = raw.size();
    client->cookie = RandomCookie();
    // The request itself is the first message and uses up one token.
    client->rate.Take(limits().messagesPerSecond, limits().messagesPerSecond, now);
    if (udpClients.size() >= limits().maxUdpClients) {
        SendError(*client, proto::ErrorReason::RelayFull);
        return;
    }
    if (!ClaimAddress(client->address)) {
        SendError(*client, proto::ErrorReason::RateLimited);
        return;
    }
    // Stored before it is seated, because the room keeps a pointer to it.
    Client& seated = *udpClients.emplace(sender, std::move(client)).first->second;
    // A refused client got no room, so undoing the claim and the table entry is enough. The error
    // must go out first, while the client still exists.
    if (const auto error = Seat(seated, *decoded.message)) {
        SendError(seated, *error);
        ReleaseAddress(seated.address);
        udpClients.erase(sender);
    }
}

// Decodes one message and acts on it. Several branches end in Drop, which destroys a UDP client,
// so they return at once.
void Server::Impl::OnMessage(Client& client, std::span<std::uint8_t> raw) {
    const proto::DecodeResult decoded = proto::DecodeFromClient(raw);
    if (!decoded.message) {
        CutOff(client, proto::ErrorReason::Malformed, proto::DecodeErrorName(decoded.error));
        return;
    }
    // UDP paid for this message in OnDatagram; charging it here as well would halve its rate.
    if (!client.udp && !TakeMessage(client)) {
        CutOff(client, proto::ErrorReason::RateLimited, "too many messages");
        return;
    }
    const proto::Message& message = *decoded.message;
    if (client.seat == Seat::None) {
        // A WebSocket client's first words; a UDP client is seated by its first datagram.
        if (message.type != proto::Type::Host && message.type != proto::Type::Join &&
            message.type != proto::Type::Watch) {
            CutOff(client, proto::ErrorReason::Malformed, "no request first");
            return;
        }
        // A refused WebSocket client is told why and closed; it cannot try again on the same
        // connection.
        if (const auto error = Seat(client, message)) {
            Drop(client, proto::GoneReason::Left, *error);
        }
        return;
    }
    client.lastHeard = Clock::now();
    Room* room = client.room;
    switch (message.type) {
        case proto::Type::Host:
        case proto::Type::Join:
        case proto::Type::Watch:
            OnRequest(client, message);
            return;
        case proto::Type::KeepAlive:
            // A wrong cookie is ignored without penalty. From a client already proven, the message
            // only renews lastHeard.
            if (client.udp && !client.proven && message.cookie == client.cookie) {
                client.proven = true;
                OnProven(client);
            }
            return;
        case proto::Type::Leave:
            Drop(client, proto::GoneReason::Left, std::nullopt);
            return;
        case proto::Type::Data: {
            if (client.seat == Seat::Spectator || room == nullptr) {
                CutOff(client, proto::ErrorReason::Malformed, "Data from a spectator");
                return;
            }
            // Null when there is no joiner yet or it has left; the packet is then dropped.
            Client* other = client.seat == Seat::Host ? room->joiner : room->host;
            // Nothing moves until both ends are proven and the host knows of its joiner.
            if (client.proven && other != nullptr && other->proven && room->announced) {
                // The fourth byte holds the message type. Changing it in place forwards the packet
                // at its size without encoding it again.
                raw[3] = static_cast<std::uint8_t>(proto::Type::PeerData);
                SendBytes(*other, raw);
            }
            return;
        }
        case proto::Type::Feed: {
            if (client.seat != Seat::Host || room == nullptr) {
                CutOff(client, proto::ErrorReason::Malformed, "Feed not from the host");
                return;
            }
            // Pieces from a host that has not proven its address are dropped without an error.
            if (!client.proven) {
                return;
            }
            raw[3] = static_cast<std::uint8_t>(proto::Type::PeerFeed);
            if (!room->feedLost) {
                // With a limit of 262144 and 262000 bytes kept, a piece of 200 would make 262200,
                // so the whole feed goes. Proven spectators already seated still get each new
                // piece, but Seat now refuses newcomers.
                if (room->feedBytes + raw.size() > limits().feedRetention) {
                    room->feedLost = true;
                    room->feed.clear();
                    room->feedBytes = 0;
                } else {
                    room->feed.emplace_back(raw.begin(), raw.end());
                    room->feedBytes += raw.size();
                }
            }
            // A copy: a spectator cut off for not reading leaves the room later, not now.
            const std::vector<Client*> spectators = room->spectators;
            for (Client* spectator : spectators) {
                // An unproven spectator is passed over here; OnProven sends it the kept feed once
                // its address is proven, so it does not get a piece twice.
                if (spectator->proven) {
                    SendBytes(*spectator, raw);
                }
            }
            return;
        }
        default:
            CutOff(client, proto::ErrorReason::Malformed, "a relay's message");
            return;
    }
}

void Server::Impl::OnRequest(Client& client, const proto::Message& message) {
    // The same request again (its answer lost on the way) is answered again;
    // a client holds one seat.
    const Room* room = client.room;
    // A repeated join or watch must name the room the client already sits in. A host is recognised
    // by its seat alone.
    const bool same =
        room != nullptr && ((message.type == proto::Type::Host && client.seat == Seat::Host) ||
                            (message.type == proto::Type::Join && client.seat == Seat::Joiner &&
                             message.code == room->code) ||
                            (message.type == proto::Type::Watch && client.seat == Seat::Spectator &&
                             message.code == room->code));
    if (!same) {
        CutOff(client, proto::ErrorReason::Malformed, "a second request");
        return;
    }
    // A proven client needs no second answer: over UDP it could return the cookie only because the
    // first one arrived, and a WebSocket does not lose messages.
    if (!client.proven) {
        Answer(client);
    }
}

// Handles a first request: opens a room for a host, or finds the room for a joiner or spectator.
// Returns nothing on success and otherwise the reason to send, leaving the client without a room.
// The caller removes a refused client.
std::optional<proto::ErrorReason> Server::Impl::Seat(Client& client,
                                                     const proto::Message& message) {
    // Charged before anything else, so requests that fail, such as those with an unknown code, use
    // up the allowance too.
    if (!AllowRequest(client.address)) {
        Log("refused " + client.name + ": too many requests");
        return proto::ErrorReason::RateLimited;
    }
    if (message.type == proto::Type::Host) {
        if (rooms.size() >= limits().maxRooms) {
            Log("refused " + client.name + ": no room left");
            return proto::ErrorReason::RelayFull;
        }
        auto room = std::make_unique<Room>();
        bool found = false;
        // Draws again if the code belongs to an open room. After 16 taken codes it gives up and
        // reports the relay as full.
        for (int attempt = 0; attempt < 16 && !found; ++attempt) {
            room->code = proto::RandomCode();
            room->key = proto::CodeBits(room->code);
            found = rooms.find(room->key) == rooms.end();
        }
        if (!found) {
            return proto::ErrorReason::RelayFull;
        }
        room->gameVersion = message.gameVersion;
        room->host = &client;
        // The room object stays where it is when its unique_ptr moves into the table below, so
        // this pointer remains good.
        client.room = room.get();
        client.seat = Seat::Host;
        Log("room " + proto::FormatCode(room->code) + " opened by " + client.name);
        rooms.emplace(room->key, std::move(room));
        Answer(client);
        return std::nullopt;
    }
    const auto it = rooms.find(proto::CodeBits(message.code));
    if (it == rooms.end()) {
        Log("refused " + client.name + ": unknown code " + proto::FormatCode(message.code));
        return proto::ErrorReason::UnknownCode;
    }
    Room& room = *it->second;
    const std::string code = proto::FormatCode(room.code);
    if (message.gameVersion != room.gameVersion) {
        Log("room " + code + " refused " + client.name + ": another version");
        return proto::ErrorReason::VersionDiffers;
    }
    if (message.type == proto::Type::Join) {
        // One match per room: a seat its joiner left stays taken.
        if (room.joiner != nullptr || room.announced) {
            Log("room " + code + " refused " + client.name + ": full");
            return proto::ErrorReason::RoomFull;
        }
        room.joiner = &client;
        client.seat = Seat::Joiner;
        Log("room " + code + " joined by " + client.name);
    } else {
        if (room.spectators.size() >= limits().maxSpectators) {
            Log("room " + code + " refused spectator " + client.name + ": full");
            return proto::ErrorReason::RoomFull;
        }
        // A spectator needs the feed from its beginning, which this room no longer has.
        if (room.feedLost) {
            Log("room " + code + " refused spectator " + client.name + ": too late");
            return proto::ErrorReason::TooLateToWatch;
        }
        room.spectators.push_back(&client);
        client.seat = Seat::Spectator;
        Log("room " + code + " watched by " + client.name + " (" +
            std::to_string(room.spectators.size()) + " watching)");
    }
    client.room = &room;
    // Last, because Answer reads the seat and the room, and for a proven client goes straight on
    // to OnProven.
    Answer(client);
    return std::nullopt;
}

// Tells a client its seat, and gives a UDP client the cookie it has to return.
void Server::Impl::Answer(Client& client) {
    proto::Message answer;
    answer.cookie = client.udp ? client.cookie : 0;
    if (client.seat == Seat::Host) {
        answer.type = proto::Type::Room;
        answer.code = client.room->code;
    } else {
        answer.type = proto::Type::Seated;
        answer.role = client.seat == Seat::Joiner ? proto::Role::Joiner : proto::Role::Spectator;
    }
    Send(client, answer);
    // A WebSocket client is proven already, so the step that a UDP client reaches by KeepAlive
    // happens here. It follows the answer, so the feed does not arrive before the news of the
    // seat.
    if (client.proven) {
        OnProven(client);
    }
}

// Does what had to wait for a proven address: a spectator gets the kept feed, and a player may
// complete the pair.
void Server::Impl::OnProven(Client& client) {
    Room* room = client.room;
    if (room == nullptr) {
        return;
    }
    if (client.seat == Seat::Spectator) {
        // SendBytes does not take a slow reader out of the room on the spot, so neither the feed
        // nor the room changes during this walk.
        for (const std::vector<std::uint8_t>& piece : room->feed) {
            SendBytes(client, piece);
        }
        return;
    }
    // Reached when either player is proven, in whichever order; the second one makes the condition
    // true. The flag keeps the host from being told twice.
    if (!room->announced && room->host->proven && room->joiner != nullptr && room->joiner->proven) {
        room->announced = true;
        proto::Message arrived;
        arrived.type = proto::Type::PeerArrived;
        Send(*room->host, arrived);
    }
}

void Server::Impl::SendBytes(Client& client, std::span<const std::uint8_t> bytes) {
    if (!client.udp) {
        client.session->Enqueue(bytes);
        return;
    }
    // Never more to an unproven address than it sent: no amplification.
    if (!client.proven && client.bytesOut + bytes.size() > client.bytesIn) {
        // Dropped without an error. An address that sent 40 bytes may get 30, but not 30 more, as
        // 60 exceeds 40. A repeated request raises the allowance and brings the answer again.
        return;
    }
    client.bytesOut += bytes.size();
    boost::system::error_code ec;
    // The result is ignored, since UDP may lose packets anyway; a client that has gone away is
    // found by the sweep.
    udpSocket.send_to(asio::buffer(bytes.data(), bytes.size()), client.endpoint, 0, ec);
}

// Only takes the client out of its room; freeing it or closing its connection is up to Drop or
// Finish. A second call finds no room and does nothing.
void Server::Impl::Leave(Client& client, proto::GoneReason reason) {
    Room* room = client.room;
    if (room == nullptr) {
        return;
    }
    const std::string code = proto::FormatCode(room->code);
    switch (client.seat) {
        case Seat::Host:
            // Destroys the room, so nothing after this may use the pointer.
            EndRoom(*room, &client, reason, std::string("host ") + GoneWord(reason));
            break;
        case Seat::Joiner:
            if (!room->announced) {
                // The host never heard of this joiner: the seat is free again.
                room->joiner = nullptr;
                client.room = nullptr;
                client.seat = Seat::None;
                Log("room " + code + " joiner " + client.name + " " + GoneWord(reason) +
                    " before the match");
                break;
            }
            {
                // The host is told and finishes its feed for the spectators;
                // the room ends with the host, and its seat stays closed.
                room->joiner = nullptr;
                client.room = nullptr;
                client.seat = Seat::None;
                Log("room " + code + " joiner " + client.name + " " + GoneWord(reason));
                proto::Message gone;
                gone.type = proto::Type::PeerGone;
                gone.gone = reason;
                // Sent after the seat is cleared, so the room no longer refers to the joiner at
                // that point.
                Send(*room->host, gone);
            }
            break;
        case Seat::Spectator:
            std::erase(room->spectators, &client);
            client.room = nullptr;
            client.seat = Seat::None;
            Log("room " + code + " spectator " + client.name + " " + GoneWord(reason) + " (" +
                std::to_string(room->spectators.size()) + " watching)");
            break;
        case Seat::None:
            break;
    }
}

// Detaches all members, removes the room, then tells everyone but the cause. Those told over UDP
// are erased, and those on a WebSocket close after their queue is written.
void Server::Impl::EndRoom(Room& room, Client* cause, proto::GoneReason reason,
                           const std::string& why) {
    // Everyone leaves the room before anyone is told, so that nothing told
    // here can reach back into it.
    std::vector<Client*> members;
    if (room.host != nullptr) {
        members.push_back(room.host);
    }
    if (room.joiner != nullptr) {
        members.push_back(room.joiner);
    }
    members.insert(members.end(), room.spectators.begin(), room.spectators.end());
    for (Client* member : members) {
        member->room = nullptr;
        member->seat = Seat::None;
    }
    Log("room " + proto::FormatCode(room.code) + " closed: " + why);
    const auto owner = rooms.find(room.key);
    // Taken out of the table but kept alive to the end of this function, because room is a
    // reference to it.
    std::unique_ptr<Room> ended = std::move(owner->second);
    rooms.erase(owner);

    proto::Message gone;
    gone.type = proto::Type::PeerGone;
    gone.gone = reason;
    // Endpoints are noted and erased after the loop, so the pointers in members stay valid while
    // it runs.
    std::vector<udp::endpoint> forget;
    for (Client* member : members) {
        if (member == cause) {
            continue;
        }
        Send(*member, gone);
        if (member->udp) {
            forget.push_back(member->endpoint);
        } else {
            member->session->CloseAfterFlush();
        }
    }
    for (const udp::endpoint& endpoint : forget) {
        const auto it = udpClients.find(endpoint);
        if (it != udpClients.end()) {
            ReleaseAddress(it->second->address);
            udpClients.erase(it);
        }
    }
}

// The order matters: the error goes out while the client still exists, Leave removes the room's
// pointer to it, and only then is it destroyed or closed.
void Server::Impl::Drop(Client& client, proto::GoneReason reason,
                        std::optional<proto::ErrorReason> tell) {
    if (tell) {
        SendError(client, *tell);
    }
    Leave(client, reason);
    if (client.udp) {
        // A copy, because the original lies inside the client that the erase destroys. The
        // caller's reference is dead from then on.
        const udp::endpoint endpoint = client.endpoint;
        const auto it = udpClients.find(endpoint);
        if (it != udpClients.end()) {
            ReleaseAddress(it->second->address);
            udpClients.erase(it);
        }
    } else {
        client.session->CloseAfterFlush();
    }
}

// Last step of a TCP connection, called by Finish. Leave has no effect if the reason was already
// reported, the release matches the claim made in Accept, and the erase may drop the final owner.
void Server::Impl::Forget(TcpSession& session) {
    Leave(session.client(), proto::GoneReason::Left);
    ReleaseAddress(session.client().address);
    sessions.erase(&session);
}

// Waits one period, checks the deadlines and arms itself again, so a timeout is noticed up to
// about 200 ms late, or later if the thread is busy.
void Server::Impl::Sweep() {
    sweepTimer.expires_after(kSweepPeriod);
    sweepTimer.async_wait([this](boost::system::error_code ec) {
        if (ec || stopped) {
            return;
        }
        const Clock::time_point now = Clock::now();
        std::vector<udp::endpoint> unproven;
        std::vector<udp::endpoint> idle;
        // Endpoints are gathered first, because Drop erases from this table and would break the
        // walk.
        for (const auto& [endpoint, client] : udpClients) {
            if (!client->proven && now - client->since > limits().handshakeTimeout) {
                unproven.push_back(endpoint);
            } else if (client->proven && now - client->lastHeard > limits().idleTimeout) {
                idle.push_back(endpoint);
            }
        }
        // Each looked up again: ending one room may have ended another client.
        for (const udp::endpoint& endpoint : unproven) {
            if (const auto it = udpClients.find(endpoint); it != udpClients.end()) {
                // An unproven address is dropped without a word; a proven one that fell silent is
                // told below.
                Drop(*it->second, proto::GoneReason::TimedOut, std::nullopt);
            }
        }
        for (const udp::endpoint& endpoint : idle) {
            if (const auto it = udpClients.find(endpoint); it != udpClients.end()) {
                Drop(*it->second, proto::GoneReason::TimedOut, proto::ErrorReason::TimedOut);
            }
        }
        std::vector<std::shared_ptr<TcpSession>> silent;
        for (const auto& [pointer, session] : sessions) {
            // Finds WebSockets that were opened but sent no request. The time runs from the TCP
            // accept, not from the upgrade. Connections still in the HTTP stage have the stream's
            // own deadline.
            if (session->Upgraded() && !session->Closing() &&
                session->client().seat == Seat::None &&
                now - session->client().since > limits().handshakeTimeout) {
                silent.push_back(session);
            }
        }
        for (const auto& session : silent) {
            // Tested again, since dropping an earlier one may have changed this session.
            if (!session->Done() && !session->Closing() && session->client().seat == Seat::None) {
                ++cutOff;
                Log("cut off " + session->client().name + ": no request in time");
                Drop(session->client(), proto::GoneReason::TimedOut, proto::ErrorReason::TimedOut);
            }
        }
        const double capacity = limits().requestsPer10s;
        for (auto it = requestBuckets.begin(); it != requestBuckets.end();) {
            // Keeps the table small and makes room for new addresses. At 5 requests per 10 s, an
            // emptied bucket is full again and goes after ten seconds without a request.
            it = it->second.Full(capacity, capacity / 10.0, now) ? requestBuckets.erase(it)
                                                                 : std::next(it);
        }
        Sweep();
    });
}

// The context and the log are held by reference and must outlive the server.
Server::Server(asio::io_context& io, Config config, std::ostream& log)
    : m_impl(std::make_unique<Impl>(io, std::move(config), log)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which only this file
// has.
Server::~Server() = default;

std::string Server::Start() {
    return m_impl->Start();
}

std::uint16_t Server::Port() const {
    // Zero until Start has succeeded, then the port really bound, which matters when port 0 was
    // asked for.
    return m_impl->port;
}

void Server::Stop() {
    m_impl->Stop();
}

Counts Server::GetCounts() const {
    // The values are matched to the fields of Counts by position. Sessions include plain HTTP
    // downloads, and cutOff is a running total rather than a current number.
    return {m_impl->rooms.size(), m_impl->udpClients.size(), m_impl->sessions.size(),
            m_impl->cutOff};
}

}  // namespace relay
