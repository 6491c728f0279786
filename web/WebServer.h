#pragma once

#include "ListenAddress.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PanelBackend;

struct ServerSettings {
    ListenAddress listen = defaultListenAddress();
    // Further names the Host header may give, e.g. the machine's name on the network.
    std::vector<std::string> hostNames;
    // Asked of every request; needed beyond loopback, empty on it.
    std::string token;
    // A script of a few thousand lines fits.
    std::size_t bodyLimit = 256 * 1024;
    std::size_t headerLimit = 8 * 1024;
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{10000};
    // A viewer that reads nothing for this long is dropped.
    std::chrono::milliseconds writeTimeout{30000};
    // Live streams beyond these are refused, so that viewers cannot starve the actions.
    int streamCap = 16;
};

// Serves the panel's page and API to browsers and scripts, from one thread:
// every connection is served asynchronously by run(). The backend's state
// reaches every live stream; the port is never touched here.
class WebServer {
public:
    WebServer(PanelBackend& backend, ServerSettings settings);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Starts listening on every address (the first must work; a further
    // loopback one is left out when the system has none). Returns what went
    // wrong, empty when listening.
    std::string listen();
    // The port listened on, the one picked for port 0 included.
    unsigned short port() const;
    // The page's full address, with the access token when one is asked for.
    std::string pageAddress() const;

    // Serves until stop().
    void run();
    // From any thread, a signal handler's excepted.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
