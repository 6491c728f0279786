#include "ListenAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace {

const char* const expectedForm = "give ADDR:PORT, e.g. 127.0.0.1:8710, 0.0.0.0:8710 or [::1]:8710";

} // namespace

ListenAddress defaultListenAddress()
{
    return {{"127.0.0.1", "::1"}, defaultListenPort};
}

std::string parseListenAddress(const std::string& text, ListenAddress& address)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return "no port in " + text + ": " + expectedForm;
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    boost::system::error_code error;
    const boost::asio::ip::address parsed = boost::asio::ip::make_address(host, error);
    if (error || parsed.is_v6() != bracketed)
        return "not an address: " + text + ": " + expectedForm;
    const bool digitsOnly = !port.empty() && port.size() <= 5
        && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || std::stoul(port) > 65535)
        return "not a port number: " + port + ": give 0 to 65535";
    address.addresses = {parsed.to_string()};
    address.port = static_cast<unsigned short>(std::stoul(port));
    return {};
}

bool isLoopbackOnly(const ListenAddress& address)
{
    return std::all_of(address.addresses.begin(), address.addresses.end(), [](const std::string& text) {
        boost::system::error_code error;
        const boost::asio::ip::address parsed = boost::asio::ip::make_address(text, error);
        return !error && parsed.is_loopback();
    });
}
