#pragma once

#include <string>
#include <vector>

// The port the panel is served on unless --listen names another.
constexpr unsigned short defaultListenPort = 8710;

// Where the server listens: address literals, all on one port (0 picks a
// free one).
struct ListenAddress {
    std::vector<std::string> addresses;
    unsigned short port = defaultListenPort;
};

// Loopback only, IPv4 and IPv6.
ListenAddress defaultListenAddress();

// "ADDR:PORT", ADDR an IPv4 address or an IPv6 one in brackets
// ("192.168.1.5:8710", "[::]:0"). Returns what is wrong, empty when fine.
std::string parseListenAddress(const std::string& text, ListenAddress& address);

// Every address is a loopback one: no access token is needed.
bool isLoopbackOnly(const ListenAddress& address);
