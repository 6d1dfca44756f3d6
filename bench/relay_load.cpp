// Not a benchmark of speed alone: many simultaneous matches through a real
// kestrove-relay on 127.0.0.1, each side sending a packet every 80 ms over
// UDP as the game does, for a bounded time. Prints per load the matches
// held, the relay's CPU and memory (from /proc) and the forwarding delay.
// The delay runs from just before this program sends a packet to the
// kernel's stamp of its arrival at the other side's socket.
//   kestrove-relay-load RELAY [--matches N,N,...] [--seconds S]

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/relay_protocol.h"

// Handed to posix_spawn so that the relay runs with this program's environment.
extern char** environ;

namespace {

namespace proto = net::relay;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPeriod{80};  // 12.5 packets per second
constexpr std::uint32_t kGameVersion = 0x00010000;
// Must be at least 16, since every packet starts with two 8-byte stamps; the rest stays zero.
constexpr std::size_t kPacketSize = 24;  // about a game packet: keys, tick, hash

// Steady time in nanoseconds, used for the sending schedule and the measured window, so that a
// change of the wall clock cannot shift either.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The packets carry the wall clock, which the kernel also stamps each
// arriving datagram with: the delay then ends when the packet reaches this
// program's socket, not when this program gets round to reading it.
std::int64_t WallNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Opens one player's UDP socket on a loopback port the kernel picks, as sin_port stays 0. It must
// not block, because both Next and the reading loop in Run rely on an empty socket returning at
// once. SO_TIMESTAMPNS makes the kernel attach the arrival time that Run reads. Any failure ends
// the program.
int Socket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
        std::perror("kestrove-relay-load: socket");
        std::exit(1);
    }
    return fd;
}

// One player's end of a match. In Run's vector, match m has its host at 2 * m and its joiner at 2
// * m + 1.
struct Side {
    int fd = -1;
    std::uint32_t cookie = 0;
    std::uint64_t received = 0;  // in the measured window
};

// Holds just the relay's address; the sockets belong to the sides. Send ignores the result of
// sendto, so a packet that fails to go out shows up later as loss, or as a timeout while a match
// is being opened.
class Load {
public:
    explicit Load(std::uint16_t port) {
        m_relay.sin_family = AF_INET;
        m_relay.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_relay.sin_port = htons(port);
    }

    void Send(int fd, const std::vector<std::uint8_t>& bytes) {
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_relay),
                 sizeof m_relay);
    }

    // The next message on fd within a second, or nothing.
    std::optional<proto::Message> Next(int fd, std::vector<std::uint8_t>& keep) {
        const Clock::time_point end = Clock::now() + 1s;
        // The previous call shrank keep to the size of its datagram, so it is grown again before
        // reading.
        keep.resize(2048);
        while (Clock::now() < end) {
            const ssize_t got = ::recv(fd, keep.data(), keep.size(), 0);
            if (got > 0) {
                keep.resize(static_cast<std::size_t>(got));
                // The first datagram ends the wait, whatever it is: one that does not decode gives
                // nothing at once rather than after the full second.
                return proto::DecodeFromRelay(keep).message;
            }
            std::this_thread::sleep_for(50us);
        }
        return std::nullopt;
    }

    // Seats a host and a joiner and proves both; false if the relay did not.
    bool Open(Side& host, Side& joiner) {
        // The steps depend on each other: the joiner needs the code from the host's Room reply,
        // and each side can send its keep-alive only once it has been given its cookie. Nothing is
        // sent twice, so one lost packet makes this return false after Next's second has run out.
        std::vector<std::uint8_t> keep;
        host.fd = Socket();
        joiner.fd = Socket();
        Send(host.fd, proto::EncodeHost(kGameVersion));
        const auto room = Next(host.fd, keep);
        if (!room || room->type != proto::Type::Room) {
            return false;
        }
        host.cookie = room->cookie;
        Send(host.fd, proto::EncodeKeepAlive(host.cookie));
        Send(joiner.fd, proto::EncodeJoin(kGameVersion, room->code));
        const auto seated = Next(joiner.fd, keep);
        if (!seated || seated->type != proto::Type::Seated) {
            return false;
        }
        joiner.cookie = seated->cookie;
        Send(joiner.fd, proto::EncodeKeepAlive(joiner.cookie));
        const auto arrived = Next(host.fd, keep);
        // The host hearing of its peer is the last sign awaited, so true means that the relay has
        // answered both sides.
        return arrived && arrived->type == proto::Type::PeerArrived;
    }

private:
    sockaddr_in m_relay{};
};

// cpuSeconds is a running total since the process started, so a load figure needs the difference
// of two samples. rssKiB is the memory at this moment and peakKiB the highest so far.
struct ProcSample {
    double cpuSeconds = 0;
    long rssKiB = 0;
    long peakKiB = 0;
};

// Reads the process's figures from /proc. The process must not have been waited for yet, as its
// entry is gone after that.
ProcSample Sample(pid_t pid) {
    ProcSample sample;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which ends at the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0;
    unsigned long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoul(field);
        } else if (i == 15) {
            stime = std::stoul(field);
        }
    }
    // Both times are in clock ticks: at 100 ticks a second, 250 of user and 50 of system time make
    // 3.0 seconds.
    sample.cpuSeconds =
        static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            // Both labels are six characters long; stol skips the blanks after them and stops
            // before the unit.
            sample.rssKiB = std::stol(line.substr(6));
        } else if (line.starts_with("VmHWM:")) {
            sample.peakKiB = std::stol(line.substr(6));
        }
    }
    return sample;
}

struct Relay {
    pid_t pid = -1;
    std::uint16_t port = 0;
};

// Starts the relay on a free port with bounds wide enough for the load; its
// log goes to a file so that it never waits on a pipe.
Relay StartRelay(const std::string& program, const std::string& logPath) {
    std::mt19937 pick(static_cast<unsigned>(Now()));
    // A port is found by trying: if the relay exits or stays silent on one, the next attempt picks
    // another, up to eight times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Gives 20000 to 49999.
        const std::uint16_t port = static_cast<std::uint16_t>(20000 + pick() % 30000);
        const std::string portText = std::to_string(port);
        std::vector<std::string> args = {program,     "--port",
                                         portText,    "--bind",
                                         "127.0.0.1", "--max-rooms",
                                         "100000",    "--max-udp-clients",
                                         "200000",    "--max-per-address",
                                         "200000",    "--requests",
                                         "100000",    "--rate",
                                         "1000"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until
        // posix_spawn has returned.
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 is the relay's standard output. O_TRUNC empties the log on each attempt, so
        // a line from an earlier one cannot be taken for this relay's.
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // A session of its own, as a service has: the scheduler then shares
        // the processors between it and this program's session as between
        // any two.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = -1;
        // posix_spawn returns the error number itself, which is why strerror gets error and not
        // errno. It does not search PATH, so program must be a path to the file.
        const int error =
            posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            std::cerr << "kestrove-relay-load: cannot start " << program << ": "
                      << std::strerror(error) << '\n';
            std::exit(1);
        }
        // Up to 100 waits of 50 ms, about five seconds, for a first log line that contains
        // "listening".
        for (int wait = 0; wait < 100; ++wait) {
            std::ifstream log(logPath);
            std::string first;
            if (std::getline(log, first) && first.find("listening") != std::string::npos) {
                return {pid, port};
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // The relay has exited and has just been reaped. Its number may now belong to
                // another process, so it is cleared to keep the kill below from using it.
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::cerr << "kestrove-relay-load: the relay did not start\n";
    std::exit(1);
}

// One row of the table. matches is what was asked for, opened how many were seated, and held how
// many of those got enough packets both ways.
struct Result {
    int matches = 0;
    int opened = 0;
    int held = 0;
    double cpuPercent = 0;
    double loadCpuPercent = 0;  // this program's own
    double rssMiB = 0;
    double peakMiB = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double lossPercent = 0;
};

// Measures one load with a relay of its own: starts it, opens the matches one after another, then
// sends and reads in a single thread until the window is over. CPU use is the difference between a
// sample at the start of the window and one after the loop. The relay is stopped and reaped before
// returning, so loads do not overlap.
Result Run(const std::string& program, int matches, int seconds) {
    Result result;
    result.matches = matches;
    const std::string logPath = "/tmp/kestrove-relay-load-" + std::to_string(::getpid()) + ".log";
    const Relay relay = StartRelay(program, logPath);
    Load load(relay.port);
    std::vector<Side> sides(2 * static_cast<std::size_t>(matches));
    for (int m = 0; m < matches; ++m) {
        // The first match that cannot be opened ends the opening; the run goes on with those
        // already seated.
        if (!load.Open(sides[2 * m], sides[2 * m + 1])) {
            break;
        }
        ++result.opened;
    }
    // Drops the unused sides, so that the schedule below spreads its sends over seated players
    // only.
    sides.resize(2 * static_cast<std::size_t>(result.opened));
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t s = 0; s < sides.size(); ++s) {
        epoll_event event{};
        event.events = EPOLLIN;
        // The index leads from an event back to its side, so sides must not be reordered or
        // resized from here on.
        event.data.u64 = s;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, sides[s].fd, &event);
    }

    // The sides take turns spread evenly over the period; the first two
    // seconds warm up and are not counted.
    const std::int64_t period = std::chrono::nanoseconds(kPeriod).count();
    const std::int64_t start = Now();
    const std::int64_t measureFrom = start + 2'000'000'000;
    const std::int64_t end = measureFrom + std::int64_t{seconds} * 1'000'000'000;
    const std::size_t count = sides.size();
    std::size_t next = 0;
    std::int64_t round = 0;
    std::uint64_t sentMeasured = 0;
    std::vector<std::int64_t> delays;
    // Room for 13 packets a second per side, 12.5 rounded up, plus one spare second, so that the
    // vector need not grow while delays are being measured.
    delays.reserve(static_cast<std::size_t>(count * (seconds + 1) * 13));
    ProcSample before{};
    ProcSample selfBefore{};
    bool sampled = false;
    std::vector<std::uint8_t> packet(kPacketSize, 0);
    std::vector<std::uint8_t> buffer(2048);
    std::vector<epoll_event> events(256);
    // With no match opened the loop is skipped, which also keeps the division by count from
    // meeting zero.
    while (count > 0) {
        const std::int64_t now = Now();
        // Taken once, on the first pass inside the window, so that opening the matches and warming
        // up do not count as load.
        if (!sampled && now >= measureFrom) {
            before = Sample(relay.pid);
            selfBefore = Sample(::getpid());
            sampled = true;
        }
        // Sending stops at end; the 200 ms after it let packets still on their way arrive.
        if (now >= end + 200'000'000) {
            break;
        }
        while (now < end) {
            // Each due time is worked out from start, so lateness does not add up, and a slow pass
            // is followed by all the sends it missed. With 200 sides the sends are 0.4 ms apart:
            // side 50 in round 3 is due 240 + 20 = 260 ms after start.
            const std::int64_t due = start + round * period +
                                     static_cast<std::int64_t>(next) * period / std::int64_t(count);
            if (due > now) {
                break;
            }
            const std::int64_t sentAt = Now();
            const std::int64_t stamp = WallNow();
            // Two clocks travel in each packet: the wall time to subtract from the kernel's stamp,
            // and the steady time to tell whether the send fell in the window.
            std::memcpy(packet.data(), &stamp, sizeof stamp);
            std::memcpy(packet.data() + sizeof stamp, &sentAt, sizeof sentAt);
            load.Send(sides[next].fd, proto::EncodeData(packet));
            if (sentAt >= measureFrom) {
                ++sentMeasured;
            }
            if (++next == count) {
                next = 0;
                ++round;
            }
        }
        // The wait of at most 1 ms bounds how late the next send can be when nothing arrives.
        const int ready = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 1);
        for (int i = 0; i < ready; ++i) {
            Side& side = sides[events[i].data.u64];
            // Reads until the socket is empty, which recvmsg reports with -1 because the socket
            // does not block.
            while (true) {
                iovec data{buffer.data(), buffer.size()};
                alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
                // Built afresh for each datagram, because recvmsg overwrites msg_controllen with
                // the length it used.
                msghdr header{};
                header.msg_iov = &data;
                header.msg_iovlen = 1;
                header.msg_control = control;
                header.msg_controllen = sizeof control;
                const ssize_t got = ::recvmsg(side.fd, &header, 0);
                if (got <= 0) {
                    break;
                }
                // Stands in for the arrival time if the datagram carries no kernel stamp.
                std::int64_t at = WallNow();
                for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr;
                     c = CMSG_NXTHDR(&header, c)) {
                    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                        timespec arrived{};
                        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
                        at = std::int64_t{arrived.tv_sec} * 1'000'000'000 + arrived.tv_nsec;
                    }
                }
                const auto message =
                    proto::DecodeFromRelay(std::span(buffer.data(), static_cast<std::size_t>(got)))
                        .message;
                // Other relay messages are passed over. The size check also makes sure that both
                // stamps are there to be copied out.
                if (!message || message->type != proto::Type::PeerData ||
                    message->payload.size() != kPacketSize) {
                    continue;
                }
                std::int64_t stamp = 0;
                std::int64_t sentAt = 0;
                std::memcpy(&stamp, message->payload.data(), sizeof stamp);
                std::memcpy(&sentAt, message->payload.data() + sizeof stamp, sizeof sentAt);
                // The time of sending decides, not that of arrival: a warm-up packet that arrives
                // just after measureFrom is left out.
                if (sentAt >= measureFrom && sentAt < end) {
                    delays.push_back(at - stamp);
                    ++side.received;
                }
            }
        }
    }
    // Both samples come before the relay is stopped, while its /proc entry still exists.
    const ProcSample after = Sample(relay.pid);
    const ProcSample selfAfter = Sample(::getpid());
    const double measured = static_cast<double>(end - measureFrom) / 1e9;
    // Relative to one processor: 5 CPU seconds in a 10-second window give 50%, and a process busy
    // on several processors can exceed 100%.
    result.cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / measured;
    result.loadCpuPercent = 100.0 * (selfAfter.cpuSeconds - selfBefore.cpuSeconds) / measured;
    result.rssMiB = static_cast<double>(after.rssKiB) / 1024.0;
    result.peakMiB = static_cast<double>(after.peakKiB) / 1024.0;
    // Held: each side of the match got at least 95% of what the other sent.
    const double expected = measured * 1000.0 / static_cast<double>(kPeriod.count());
    for (int m = 0; m < result.opened; ++m) {
        if (static_cast<double>(sides[2 * m].received) >= 0.95 * expected &&
            static_cast<double>(sides[2 * m + 1].received) >= 0.95 * expected) {
            ++result.held;
        }
    }
    if (sentMeasured > 0) {
        // 24,950 packets received of 25,000 sent give a loss of 0.2%.
        result.lossPercent =
            100.0 * (1.0 - static_cast<double>(delays.size()) / static_cast<double>(sentMeasured));
    }
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        // With 1000 sorted delays the median is entry 500 and the 99th percentile entry 990; both
        // indexes stay below the size for any length above zero. Dividing by 1e6 turns nanoseconds
        // into milliseconds.
        result.medianMs = static_cast<double>(delays[delays.size() / 2]) / 1e6;
        result.p99Ms = static_cast<double>(delays[delays.size() * 99 / 100]) / 1e6;
    }
    ::kill(relay.pid, SIGTERM);
    ::waitpid(relay.pid, nullptr, 0);
    for (const Side& side : sides) {
        ::close(side.fd);
    }
    ::close(epoll);
    ::unlink(logPath.c_str());
    return result;
}

// Prints the complaint to standard error and returns 2, which main passes on as its exit code.
int Usage(const std::string& what) {
    std::cerr << "kestrove-relay-load: " << what << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << "usage: kestrove-relay-load RELAY [--matches N,N,...] [--seconds S]\n"
                     "Plays N simultaneous matches (default 100,250,500,1000) through the relay\n"
                     "program RELAY on 127.0.0.1 for S measured seconds each (default 10).\n";
        return 0;
    }
    if (argc < 2) {
        return Usage("the relay program is missing (see --help)");
    }
    const std::string program = argv[1];
    std::vector<int> levels = {100, 250, 500, 1000};
    int seconds = 10;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so this is checked before the option's name: an unknown one
        // at the end of the line is reported as lacking its value.
        if (i + 1 >= argc) {
            return Usage(arg + " needs a value");
        }
        const std::string value = argv[++i];
        if (arg == "--matches") {
            // The given list replaces the default loads, and a later --matches replaces an earlier
            // one.
            levels.clear();
            std::istringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                const int n = std::atoi(item.c_str());
                // atoi gives 0 for text that does not begin with a number, so the lower bound
                // refuses that too.
                if (n < 1 || n > 20000) {
                    return Usage("bad --matches value '" + value + "': expected 1 to 20000 each");
                }
                levels.push_back(n);
            }
        } else if (arg == "--seconds") {
            seconds = std::atoi(value.c_str());
            if (seconds < 1 || seconds > 120) {
                return Usage("bad --seconds value '" + value + "': expected 1 to 120");
            }
        } else {
            return Usage("unknown option '" + arg + "'");
        }
    }
    // Two sockets a match.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit to the hard one, which needs no privilege. It has to happen before
    // Run, since the relay inherits the limit when it is spawned; 20000 matches take 40000 sockets
    // on this side alone.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    std::printf("%8s %8s %8s %8s %9s %9s %10s %10s %7s %9s\n", "matches", "opened", "held", "cpu%",
                "rss MiB", "peak MiB", "median ms", "p99 ms", "loss%", "load cpu%");
    // Each load gets a new relay, so a row's peak memory is not left over from the row before.
    for (const int matches : levels) {
        const Result r = Run(program, matches, seconds);
        std::printf("%8d %8d %8d %8.1f %9.1f %9.1f %10.3f %10.3f %7.2f %9.1f\n", r.matches,
                    r.opened, r.held, r.cpuPercent, r.rssMiB, r.peakMiB, r.medianMs, r.p99Ms,
                    r.lossPercent, r.loadCpuPercent);
        // Shows each row as soon as its load is done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    return 0;
}
