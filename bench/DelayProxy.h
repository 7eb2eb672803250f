#pragma once
// A TCP proxy on the loopback interface that holds every chunk of bytes for a
// chosen delay in each direction before passing it on, so that a program on
// this machine talks to a local server as if it were a network away (a round
// trip costs twice the delay). It also counts the round trips it sees: each
// time a client sends after the server has answered, a new one begins.
//
// Loopback only: it listens on 127.0.0.1 and connects to 127.0.0.1.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class DelayProxy {
public:
    // Forwards to 127.0.0.1:targetPort; listens on a free loopback port.
    explicit DelayProxy(int targetPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    // False when no listening socket could be made.
    bool isListening() const { return m_listener >= 0; }
    int port() const { return m_port; }

    // The delay added to each direction; applies to bytes that arrive after the call.
    void setOneWayDelay(std::chrono::microseconds delay) { m_delayUs = delay.count(); }

    // Round trips seen on every connection since the proxy started.
    long roundTrips() const { return m_roundTrips; }

private:
    struct Link;
    void acceptLoop();
    void pump(const std::shared_ptr<Link>& link, bool fromClient);

    int m_listener = -1;
    int m_port = 0;
    int m_targetPort = 0;
    std::atomic<long long> m_delayUs{0};
    std::atomic<long> m_roundTrips{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_linksMutex;
    std::vector<std::shared_ptr<Link>> m_links;
};

} // namespace bench
