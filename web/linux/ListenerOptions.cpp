#include "ListenerOptions.h"

// Linux keeps the port of the last run's connections for a minute after they
// close (TIME_WAIT) and refuses to bind it meanwhile, unless SO_REUSEADDR is
// set; a second listener on the port is refused with it all the same.
void setListenerOptions(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& error)
{
    acceptor.set_option(boost::asio::socket_base::reuse_address(true), error);
}
