#pragma once

#include <boost/asio/ip/tcp.hpp>

// Sets what the listening socket asks of the system before it is bound, as
// each system needs it: a server started again at once gets its port back,
// and a second server on the same port is refused. Each system's file sits in
// its own folder.
void setListenerOptions(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& error);
