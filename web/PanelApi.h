#pragma once

#include "Json.h"
#include "PanelBackend.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A request that has passed the access rules.
struct ApiRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    std::string query; // after "?", "" for none
};

struct ApiReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The page's files and the JSON API over the backend. State changes come only
// as POST with a JSON body, but the file to restore, which comes as bytes;
// answers that wait for the backend are given later.
class PanelApi {
public:
    using Respond = std::function<void(ApiReply)>;

    explicit PanelApi(PanelBackend& backend);

    // respond is called once, on this thread or, for an answer that waits on
    // the backend, on any thread.
    void handle(const ApiRequest& request, const Respond& respond);

    // The live stream's path: its answer stays open, so the server serves it.
    static constexpr const char* eventsPath = "/api/events";
    // The file to restore may be as large as a setup, more than any other
    // request; the server refuses a larger one with this.
    static constexpr const char* restoreFilePath = "/api/restore/file";
    static constexpr const char* restoreFileTooLarge =
        "the file is larger than 1 MiB, which no setup of the PMC10 is; nothing was sent";
    // The text of one state, as GET /api/state gives it and the stream sends it.
    static std::string stateJson(const PanelState& state);

private:
    struct Route {
        const char* method;
        const char* path;
        void (PanelApi::*serve)(const ApiRequest& request, const Respond& respond);
        const char* bodyType; // what a POST must send
    };
    static const Route routes[];

    void page(const ApiRequest& request, const Respond& respond);
    void state(const ApiRequest& request, const Respond& respond);
    void panel(const ApiRequest& request, const Respond& respond);
    void ports(const ApiRequest& request, const Respond& respond);
    void words(const ApiRequest& request, const Respond& respond);
    void script(const ApiRequest& request, const Respond& respond);
    void procedure(const ApiRequest& request, const Respond& respond);
    void stop(const ApiRequest& request, const Respond& respond);
    void reopen(const ApiRequest& request, const Respond& respond);
    void choosePort(const ApiRequest& request, const Respond& respond);
    void startBackup(const ApiRequest& request, const Respond& respond);
    void backupFile(const ApiRequest& request, const Respond& respond);
    void restoreFile(const ApiRequest& request, const Respond& respond);
    void startRestore(const ApiRequest& request, const Respond& respond);
    void cancelTransfer(const ApiRequest& request, const Respond& respond);

    // False, with the refusal given, while a backup's keys come first.
    bool keysAreFree(const Respond& respond) const;

    // False, with the refusal given, while the port cannot carry a key:
    // the request would look sent and reach nothing.
    bool portCarriesKeys(const Respond& respond) const;
    // Hands the lines to the backend once the port carries keys and, for a
    // change of the PMC10's stored setup, the body says the user agreed.
    void postLines(const Json& body, std::vector<std::vector<std::string>> lines, const Respond& respond);

    bool isCompoundCommand(const std::string& word) const;

    PanelBackend& backend;
};
