#include "WebServer.h"

#include "AccessRules.h"
#include "DumpRecorder.h"
#include "Json.h"
#include "ListenerOptions.h"
#include "PanelApi.h"
#include "PanelBackend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <optional>
#include <sstream>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

// Only the program's own files, never framed, never sniffed.
const char* const contentSecurityPolicy = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                                          "connect-src 'self'; base-uri 'none'; form-action 'none'; "
                                          "frame-ancestors 'none'";

constexpr std::chrono::seconds keepAliveInterval{25};
// A viewer further behind than this gets the latest state only.
constexpr std::size_t deepestBacklog = 64;

template <class Fields>
void addSafetyHeaders(Fields& fields)
{
    fields.set("Content-Security-Policy", contentSecurityPolicy);
    fields.set("X-Content-Type-Options", "nosniff");
    fields.set("X-Frame-Options", "DENY");
    fields.set("Referrer-Policy", "no-referrer");
}

std::string eventText(const PanelState& state)
{
    return "event: state\ndata: " + PanelApi::stateJson(state) + "\n\n";
}

class EventHub;

// One live stream: the answer's header, then one event per state, until the
// viewer goes. Nothing the viewer sends is read beyond noticing that it went.
class EventStream : public std::enable_shared_from_this<EventStream> {
public:
    EventStream(tcp::socket socket, EventHub& hub, std::chrono::milliseconds writeTimeout)
        : socket(std::move(socket))
        , writeDeadline(this->socket.get_executor())
        , keepAliveTimer(this->socket.get_executor())
        , hub(hub)
        , writeTimeout(writeTimeout)
    {
    }

    void start(const std::string& header, const std::string& firstEvent);
    void send(const std::string& text);
    void close();

private:
    void watchForClose();
    void writeNext();
    void keepAlive();

    tcp::socket socket;
    net::steady_timer writeDeadline;
    net::steady_timer keepAliveTimer;
    EventHub& hub;
    std::chrono::milliseconds writeTimeout;
    std::deque<std::string> backlog;
    std::array<char, 256> ignored{};
    bool writing = false;
    bool closed = false;
};

// The live streams, and the state each new one starts from.
class EventHub {
public:
    void publish(const PanelState& state)
    {
        latest = eventText(state);
        for (const std::weak_ptr<EventStream>& stream : streams) {
            if (const auto live = stream.lock())
                live->send(latest);
        }
    }
    const std::string& latestEvent() const { return latest; }
    void add(const std::shared_ptr<EventStream>& stream) { streams.push_back(stream); }
    void remove(const EventStream* gone)
    {
        streams.erase(std::remove_if(streams.begin(), streams.end(),
                                     [&](const std::weak_ptr<EventStream>& stream) {
                                         const auto live = stream.lock();
                                         return !live || live.get() == gone;
                                     }),
                      streams.end());
    }
    std::size_t count() const { return streams.size(); }
    void closeAll()
    {
        for (const std::weak_ptr<EventStream>& stream : std::vector<std::weak_ptr<EventStream>>(streams)) {
            if (const auto live = stream.lock())
                live->close();
        }
    }

private:
    std::vector<std::weak_ptr<EventStream>> streams;
    std::string latest;
};

void EventStream::start(const std::string& header, const std::string& firstEvent)
{
    hub.add(shared_from_this());
    backlog.push_back(header + "retry: 2000\n\n");
    backlog.push_back(firstEvent);
    writeNext();
    watchForClose();
    keepAlive();
}

void EventStream::send(const std::string& text)
{
    if (closed)
        return;
    if (backlog.size() > deepestBacklog)
        backlog.erase(backlog.begin() + (writing ? 1 : 0), backlog.end());
    backlog.push_back(text);
    writeNext();
}

void EventStream::close()
{
    if (closed)
        return;
    closed = true;
    hub.remove(this);
    error_code ignoredError;
    socket.shutdown(tcp::socket::shutdown_both, ignoredError);
    socket.close(ignoredError);
    writeDeadline.cancel();
    keepAliveTimer.cancel();
}

// A viewer sends nothing after its request: any end of the read means it went.
void EventStream::watchForClose()
{
    socket.async_read_some(net::buffer(ignored), [self = shared_from_this()](error_code error, std::size_t) {
        if (error)
            self->close();
        else
            self->watchForClose();
    });
}

void EventStream::writeNext()
{
    if (writing || closed || backlog.empty())
        return;
    writing = true;
    writeDeadline.expires_after(writeTimeout);
    writeDeadline.async_wait([self = shared_from_this()](error_code error) {
        if (!error)
            self->close();
    });
    net::async_write(socket, net::buffer(backlog.front()), [self = shared_from_this()](error_code error, std::size_t) {
        self->writing = false;
        self->writeDeadline.cancel();
        if (error) {
            self->close();
            return;
        }
        self->backlog.pop_front();
        self->writeNext();
    });
}

// A comment line now and then finds viewers that vanished without a word.
void EventStream::keepAlive()
{
    keepAliveTimer.expires_after(keepAliveInterval);
    keepAliveTimer.async_wait([self = shared_from_this()](error_code error) {
        if (error || self->closed)
            return;
        self->send(":\n\n");
        self->keepAlive();
    });
}

struct ServerCore {
    ServerSettings settings;
    AccessPolicy policy;
    PanelApi api;
    EventHub hub;
    std::shared_ptr<net::io_context> context;
};

// One connection: reads a request, judges it, answers, and reads the next,
// until the client closes or a time-out ends it. A live stream takes the
// connection over.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, ServerCore& core)
        : stream(std::move(socket))
        , core(core)
    {
    }

    void readHeader()
    {
        parser.emplace();
        restoreFile = false;
        parser->header_limit(static_cast<std::uint32_t>(core.settings.headerLimit));
        // The limit depends on the path: set once the header is read.
        parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream.expires_after(core.settings.headerTimeout);
        http::async_read_header(stream, buffer, *parser,
                                beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
    }

    void write(ApiReply reply);

private:
    void onHeader(error_code error, std::size_t);
    void readBody();
    void onBody(error_code error, std::size_t);
    bool endedByError(error_code error);
    void refuse(int status, const std::string& message);
    void refuseLargeBody();
    void startEventStream();
    void close();

    RequestFacts facts() const;

    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    ServerCore& core;
    bool grantsCookie = false;
    bool keepAlive = false;
    bool restoreFile = false; // the request brings a file to restore
};

// An answer the backend gives later, perhaps after the server is gone: the
// session goes before the context it was made on.
struct PendingAnswer {
    std::shared_ptr<net::io_context> context;
    std::shared_ptr<HttpSession> session;
};

RequestFacts HttpSession::facts() const
{
    const auto& request = parser->get();
    const std::string target(request.target());
    const std::size_t question = target.find('?');
    RequestFacts facts;
    facts.method = std::string(request.method_string());
    facts.path = target.substr(0, question);
    facts.query = question == std::string::npos ? std::string() : target.substr(question + 1);
    facts.host = std::string(request[http::field::host]);
    if (request.find(http::field::origin) != request.end())
        facts.origin = std::string(request[http::field::origin]);
    facts.authorization = std::string(request[http::field::authorization]);
    facts.cookie = std::string(request[http::field::cookie]);
    return facts;
}

// A request too large or malformed is answered; a time-out or a client that
// went ends the connection without a word.
bool HttpSession::endedByError(error_code error)
{
    const bool clientWent = error == http::error::end_of_stream || error == http::error::partial_message;
    if (error == http::error::body_limit)
        refuseLargeBody();
    else if (error == http::error::header_limit)
        refuse(431, "the request's header is too large");
    else if (error && error.category() == http::make_error_code(http::error::bad_method).category() && !clientWent)
        refuse(400, "not an HTTP request: " + error.message());
    else if (error)
        close();
    return static_cast<bool>(error);
}

void HttpSession::onHeader(error_code error, std::size_t)
{
    if (endedByError(error))
        return;
    const RequestFacts request = facts();
    restoreFile = request.path == PanelApi::restoreFilePath;
    const std::size_t bodyLimit = restoreFile ? largestSetup : core.settings.bodyLimit;
    if (parser->content_length().value_or(0) > bodyLimit) {
        refuseLargeBody();
        return;
    }
    parser->body_limit(bodyLimit);
    const AccessVerdict verdict = judgeRequest(core.policy, request);
    if (verdict.status != 0) {
        refuse(verdict.status, verdict.message);
        return;
    }
    grantsCookie = verdict.grantsCookie;
    keepAlive = parser->get().keep_alive();
    if (request.path == PanelApi::eventsPath && request.method == "GET") {
        if (core.hub.count() >= static_cast<std::size_t>(core.settings.streamCap))
            write({503, "application/json", "{\"error\":\"too many live streams; close another page first\"}", {}});
        else
            startEventStream();
        return;
    }
    if (parser->get()[http::field::expect] == "100-continue") {
        auto goAhead = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(stream, *goAhead, [self = shared_from_this(), goAhead](error_code error, std::size_t) {
            if (error)
                self->close();
            else
                self->readBody();
        });
        return;
    }
    readBody();
}

void HttpSession::readBody()
{
    stream.expires_after(core.settings.bodyTimeout);
    http::async_read(stream, buffer, *parser, beast::bind_front_handler(&HttpSession::onBody, shared_from_this()));
}

void HttpSession::onBody(error_code error, std::size_t)
{
    if (endedByError(error))
        return;
    const auto& request = parser->get();
    const RequestFacts requestFacts = facts();
    ApiRequest apiRequest{requestFacts.method, requestFacts.path,
                          std::string(request[http::field::content_type]), request.body(), requestFacts.query};
    auto pending = std::make_shared<PendingAnswer>(PendingAnswer{core.context, shared_from_this()});
    core.api.handle(apiRequest, [pending](ApiReply reply) {
        net::post(*pending->context, [pending, reply = std::move(reply)]() mutable {
            pending->session->write(std::move(reply));
        });
    });
}

// The request's body may be unread: the connection ends with the answer.
void HttpSession::refuse(int status, const std::string& message)
{
    keepAlive = false;
    grantsCookie = false;
    write({status, "application/json", jsonText({{"error", message}}), {}});
}

void HttpSession::refuseLargeBody()
{
    refuse(413, restoreFile ? PanelApi::restoreFileTooLarge : "the request is too large");
}

void HttpSession::write(ApiReply reply)
{
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), parser ? parser->get().version() : 11);
    response->set(http::field::server, "keyweb");
    response->set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers)
        response->set(name, value);
    addSafetyHeaders(*response);
    if (grantsCookie)
        response->set(http::field::set_cookie, tokenCookie(core.policy.token));
    response->keep_alive(keepAlive);
    response->body() = std::move(reply.body);
    response->prepare_payload();
    stream.expires_after(core.settings.writeTimeout);
    http::async_write(stream, *response, [self = shared_from_this(), response](error_code error, std::size_t) {
        if (error || !self->keepAlive) {
            self->close();
            return;
        }
        self->readHeader();
    });
}

void HttpSession::startEventStream()
{
    http::response<http::empty_body> response(http::status::ok, parser->get().version());
    response.set(http::field::server, "keyweb");
    response.set(http::field::content_type, "text/event-stream");
    response.set(http::field::cache_control, "no-store");
    addSafetyHeaders(response);
    if (grantsCookie)
        response.set(http::field::set_cookie, tokenCookie(core.policy.token));
    // The events run until the connection closes.
    response.keep_alive(false);
    std::ostringstream header;
    header << response.base();
    stream.expires_never();
    auto events = std::make_shared<EventStream>(stream.release_socket(), core.hub, core.settings.writeTimeout);
    events->start(header.str(), core.hub.latestEvent());
}

void HttpSession::close()
{
    error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.close();
}

std::string hostLiteral(const net::ip::address& address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

} // namespace

class WebServer::Impl {
public:
    Impl(PanelBackend& backend, ServerSettings settings)
        : backend(backend)
        , core{std::move(settings), {}, PanelApi(backend), {}, std::make_shared<net::io_context>(1)}
    {
    }

    ~Impl() { backend.setStateListener({}); }

    std::string listen();
    std::string pageAddress() const;
    void accept(tcp::acceptor& acceptor);

    PanelBackend& backend;
    ServerCore core;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    unsigned short port = 0;
};

std::string WebServer::Impl::listen()
{
    const ServerSettings& settings = core.settings;
    if (!isLoopbackOnly(settings.listen) && settings.token.empty())
        return "an access token is needed to listen beyond loopback";
    port = settings.listen.port;
    AccessPolicy& policy = core.policy;
    policy.token = settings.token;
    policy.hostNames = settings.hostNames;
    for (std::size_t i = 0; i < settings.listen.addresses.size(); ++i) {
        const net::ip::address address = net::ip::make_address(settings.listen.addresses[i]);
        auto acceptor = std::make_unique<tcp::acceptor>(*core.context);
        error_code error;
        const tcp::endpoint endpoint(address, port);
        acceptor->open(endpoint.protocol(), error);
        if (!error)
            setListenerOptions(*acceptor, error);
        if (!error && address.is_v6())
            acceptor->set_option(net::ip::v6_only(true), error);
        if (!error)
            acceptor->bind(endpoint, error);
        if (!error)
            acceptor->listen(net::socket_base::max_listen_connections, error);
        const bool optional = i > 0 && address.is_loopback();
        if (error && optional)
            continue;
        if (error)
            return "cannot listen on " + hostLiteral(address) + ":" + std::to_string(port) + ": " + error.message();
        port = acceptor->local_endpoint().port();
        if (address.is_unspecified())
            policy.anyAddressLiteral = true;
        else
            policy.hostNames.push_back(address.to_string());
        if (address.is_loopback())
            policy.hostNames.push_back("localhost");
        acceptors.push_back(std::move(acceptor));
    }
    policy.port = port;
    for (const auto& acceptor : acceptors)
        accept(*acceptor);

    const std::shared_ptr<net::io_context> context = core.context;
    backend.setStateListener([this, context](const PanelState& state) {
        net::post(*context, [this, state] { core.hub.publish(state); });
    });
    core.hub.publish(backend.state());
    return {};
}

void WebServer::Impl::accept(tcp::acceptor& acceptor)
{
    acceptor.async_accept([this, &acceptor](error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted)
            return;
        if (!error)
            std::make_shared<HttpSession>(std::move(socket), core)->readHeader();
        accept(acceptor);
    });
}

// A server on every address is reached by one of this machine's: the one its
// traffic to the outside leaves by (nothing is sent to find it).
std::string WebServer::Impl::pageAddress() const
{
    const std::string& first = core.settings.listen.addresses.front();
    net::ip::address address = net::ip::make_address(first);
    if (address.is_unspecified()) {
        net::ip::udp::socket probe(*core.context);
        error_code error;
        probe.connect({net::ip::make_address(address.is_v6() ? "2001:db8::1" : "192.0.2.1"), 9}, error);
        address = error ? net::ip::make_address(address.is_v6() ? "::1" : "127.0.0.1")
                        : probe.local_endpoint(error).address();
    }
    std::string text = "http://" + hostLiteral(address) + ":" + std::to_string(port) + "/";
    if (!core.policy.token.empty())
        text += "?token=" + core.policy.token;
    return text;
}

WebServer::WebServer(PanelBackend& backend, ServerSettings settings)
    : impl(std::make_unique<Impl>(backend, std::move(settings)))
{
}

WebServer::~WebServer() = default;

std::string WebServer::listen()
{
    return impl->listen();
}

unsigned short WebServer::port() const
{
    return impl->port;
}

std::string WebServer::pageAddress() const
{
    return impl->pageAddress();
}

void WebServer::run()
{
    impl->core.context->run();
}

void WebServer::stop()
{
    impl->core.context->stop();
}
