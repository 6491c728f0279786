#include "ListenerOptions.h"

// Windows binds a port whose last connections wait in TIME_WAIT without being
// asked. Its SO_REUSEADDR is another thing: it would let a second socket bind
// the port this one listens on, and take its connections. SO_EXCLUSIVEADDRUSE
// would keep the port from a server started again until the last run's
// connections have gone, minutes later. Neither is set.
void setListenerOptions(boost::asio::ip::tcp::acceptor&, boost::system::error_code& error)
{
    error.clear();
}
