#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool writeAll(int fd, const std::vector<char>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// One direction's bytes waiting for their time.
struct Channel {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<Clock::time_point, std::vector<char>>> chunks;
    bool closed = false;
};

struct DelayProxy::Link {
    int client = -1;
    int server = -1;
    Channel toServer;
    Channel toClient;
    // Who sent last: the client (true) or the server (false).
    std::atomic<bool> clientSpokeLast{false};
    std::vector<std::thread> threads;

    ~Link() {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

DelayProxy::DelayProxy(int targetPort) : m_targetPort(targetPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy() {
    m_stopping = true;
    if (m_listener >= 0) {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::lock_guard<std::mutex> lock(m_linksMutex);
    for (const std::shared_ptr<Link>& link : m_links) {
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
        for (Channel* c : {&link->toServer, &link->toClient}) {
            std::lock_guard<std::mutex> channelLock(c->mutex);
            c->closed = true;
            c->ready.notify_all();
        }
        for (std::thread& t : link->threads)
            t.join();
    }
    m_links.clear();
}

void DelayProxy::acceptLoop() {
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = loopback(m_targetPort);
        if (link->server < 0 ||
            ::connect(link->server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
            continue; // the link closes both sockets
        noDelay(client);
        noDelay(link->server);
        std::lock_guard<std::mutex> lock(m_linksMutex);
        if (m_stopping)
            return;
        link->threads.emplace_back([this, link] { pump(link, true); });
        link->threads.emplace_back([this, link] { pump(link, false); });
        m_links.push_back(link);
    }
}

void DelayProxy::pump(const std::shared_ptr<Link>& link, bool fromClient) {
    Channel& channel = fromClient ? link->toServer : link->toClient;
    const int from = fromClient ? link->client : link->server;
    const int to = fromClient ? link->server : link->client;
    // The writer delivers each chunk once its time has come.
    std::thread writer([&channel, to] {
        for (;;) {
            std::unique_lock<std::mutex> lock(channel.mutex);
            channel.ready.wait(lock, [&] { return channel.closed || !channel.chunks.empty(); });
            if (channel.chunks.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            auto [due, bytes] = std::move(channel.chunks.front());
            channel.chunks.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(due);
            if (!writeAll(to, bytes))
                return;
        }
    });
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        if (fromClient && !link->clientSpokeLast.exchange(true))
            ++m_roundTrips;
        if (!fromClient)
            link->clientSpokeLast = false;
        const Clock::time_point due = Clock::now() + std::chrono::microseconds(m_delayUs.load());
        std::lock_guard<std::mutex> lock(channel.mutex);
        channel.chunks.emplace_back(due, std::vector<char>(buffer.data(), buffer.data() + n));
        channel.ready.notify_one();
    }
    {
        std::lock_guard<std::mutex> lock(channel.mutex);
        channel.closed = true;
        channel.ready.notify_one();
    }
    writer.join();
}

} // namespace bench
