#include "PanelApi.h"

#include "Json.h"
#include "PageFiles.h"
#include "PagePicture.h"
#include "PanelLayout.h"
#include "Pmc10.h"
#include "QueryText.h"
#include "SettingsFile.h"
#include "SyxFile.h"
#include "SystemTexts.h"
#include "Vocabulary.h"
#include "WordCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

const char* const jsonType = "application/json";
const char* const bytesType = "application/octet-stream";
constexpr int lowestPedal = Pmc10::lowestPedal;
constexpr int highestPedal = Pmc10::highestPedal;

ApiReply jsonReply(int status, std::string body)
{
    return {status, jsonType, std::move(body), {{"Cache-Control", "no-store"}}};
}

ApiReply errorReply(int status, const std::string& message)
{
    return jsonReply(status, jsonText({{"error", message}}));
}

ApiReply acceptedReply()
{
    return jsonReply(202, jsonText({{"accepted", true}}));
}

// The type wanted, in any letter case, with or without parameters.
bool isMediaType(const std::string& contentType, const char* wanted)
{
    std::string mediaType = contentType.substr(0, contentType.find(';'));
    mediaType.erase(mediaType.find_last_not_of(" \t") + 1);
    std::transform(mediaType.begin(), mediaType.end(), mediaType.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return mediaType == wanted;
}

// The request's JSON object, or nothing with the refusal given.
std::optional<Json> objectBody(const ApiRequest& request, const PanelApi::Respond& respond)
{
    std::string error;
    std::optional<Json> body = readRequestJson(request.body, error);
    if (!body)
        respond(errorReply(400, "the body is not JSON: " + error));
    else if (!body->is_object())
        respond(errorReply(400, "the body must be a JSON object"));
    else
        return body;
    return std::nullopt;
}

const char* transferKindText(TransferStatus::Kind kind)
{
    switch (kind) {
    case TransferStatus::Kind::none: return "";
    case TransferStatus::Kind::backup: return "backup";
    case TransferStatus::Kind::restore: return "restore";
    }
    return "";
}

const char* transferPhaseText(TransferStatus::Phase phase)
{
    switch (phase) {
    case TransferStatus::Phase::none: return "";
    case TransferStatus::Phase::running: return "running";
    case TransferStatus::Phase::succeeded: return "succeeded";
    case TransferStatus::Phase::failed: return "failed";
    }
    return "";
}

// Sizes up to a setup's, which int holds.
int asNumber(std::size_t number)
{
    return static_cast<int>(number);
}

const char* portStatusText(PortCondition condition)
{
    switch (condition) {
    case PortCondition::ok: return "ok";
    case PortCondition::noPort: return "NO PORT";
    case PortCondition::portLost: return "PORT LOST";
    }
    return "NO PORT";
}

// The problems of words that fail the script rules, as the page lists them.
ApiReply problemsReply(const std::vector<WordProblem>& problems)
{
    Json list = Json::array();
    for (const WordProblem& problem : problems)
        list.push_back({{"line", problem.line}, {"message", problem.message}});
    return jsonReply(400, jsonText({{"problems", list}}));
}

const vocabulary::SetupChange* setupChangeIn(const std::vector<std::vector<std::string>>& lines)
{
    for (const std::vector<std::string>& line : lines) {
        for (const std::string& word : line) {
            if (const vocabulary::SetupChange* change = vocabulary::setupChangeOf(word))
                return change;
        }
    }
    return nullptr;
}

bool isConfirmed(const Json& body)
{
    const Json* confirmed = memberOf(body, "confirmed");
    return confirmed && *confirmed == true;
}

// What the page asks the user before it sends the request again, confirmed.
ApiReply unconfirmedReply(const vocabulary::SetupChange& change)
{
    return jsonReply(409, jsonText({
        {"error", std::string(change.word) + " changes the PMC10's stored setup and runs only with "
                                             "\"confirmed\": true, once the user has agreed; nothing was sent"},
        {"confirm", {{"word", change.word}, {"action", change.action}, {"question", vocabulary::setupChangeQuestion(change)}}},
    }));
}

Json rectJson(const PanelRect& rect)
{
    return {{"left", rect.left}, {"top", rect.top}, {"width", rect.width}, {"height", rect.height}};
}

struct ProcedureName {
    const char* name;
    Procedure::Kind kind;
    bool takesPedal;
};

const ProcedureName procedureNames[] = {
    {"channel", Procedure::channel, false},
    {"calibration-start", Procedure::calibrationStart, true},
    {"calibration-confirm", Procedure::calibrationConfirm, true},
    {"calibration-finish", Procedure::calibrationFinish, true},
    {"dump-start", Procedure::dumpStart, false},
    {"dump-return", Procedure::dumpReturn, false},
    {"factory-reset", Procedure::factoryReset, false},
    {"compound-command", Procedure::compoundCommand, false},
};

} // namespace

const PanelApi::Route PanelApi::routes[] = {
    {"GET", "/api/state", &PanelApi::state, nullptr},
    {"GET", "/api/panel", &PanelApi::panel, nullptr},
    {"GET", "/api/ports", &PanelApi::ports, nullptr},
    {"POST", "/api/words", &PanelApi::words, jsonType},
    {"POST", "/api/script", &PanelApi::script, jsonType},
    {"POST", "/api/procedure", &PanelApi::procedure, jsonType},
    {"POST", "/api/stop", &PanelApi::stop, jsonType},
    {"POST", "/api/reopen", &PanelApi::reopen, jsonType},
    {"POST", "/api/port", &PanelApi::choosePort, jsonType},
    {"POST", "/api/backup", &PanelApi::startBackup, jsonType},
    {"GET", "/api/backup/file", &PanelApi::backupFile, nullptr},
    {"POST", restoreFilePath, &PanelApi::restoreFile, bytesType},
    {"POST", "/api/restore", &PanelApi::startRestore, jsonType},
    {"POST", "/api/transfer/cancel", &PanelApi::cancelTransfer, jsonType},
};

PanelApi::PanelApi(PanelBackend& backend)
    : backend(backend)
{
}

void PanelApi::handle(const ApiRequest& request, const Respond& respond)
{
    for (const Route& route : routes) {
        if (request.path != route.path)
            continue;
        if (request.method != route.method) {
            ApiReply refusal = errorReply(405, std::string("use ") + route.method);
            refusal.headers.emplace_back("Allow", route.method);
            respond(refusal);
        } else if (request.method == "POST" && !isMediaType(request.contentType, route.bodyType)) {
            respond(errorReply(415, route.bodyType == jsonType
                                        ? "a request that changes something must be JSON (Content-Type: application/json)"
                                        : "send the file's bytes as they are (Content-Type: application/octet-stream)"));
        } else {
            (this->*route.serve)(request, respond);
        }
        return;
    }
    page(request, respond);
}

void PanelApi::page(const ApiRequest& request, const Respond& respond)
{
    const PageFile* file = findPageFile(request.path);
    const bool picture = request.path == "/panel.bmp";
    if (!file && !picture) {
        respond(errorReply(404, "nothing is at " + request.path));
        return;
    }
    if (request.method != "GET") {
        ApiReply refusal = errorReply(405, "use GET");
        refusal.headers.emplace_back("Allow", "GET");
        respond(refusal);
        return;
    }
    if (picture)
        respond({200, "image/bmp", pagePicture().bmp, {}});
    else
        respond({200, std::string(file->contentType) + "; charset=utf-8", std::string(file->content),
                 {{"Cache-Control", "no-cache"}}});
}

std::string PanelApi::stateJson(const PanelState& state)
{
    const TransferStatus& transfer = state.midi.transfer;
    return jsonText({
        {"heldKey", state.heldKey},
        {"running", state.running},
        {"waiting", state.waiting},
        {"port", {{"name", state.portName}, {"status", portStatusText(state.port)}, {"reason", state.reason}}},
        {"midi", {{"port", state.midi.port}, {"problem", state.midi.problem}}},
        {"transfer",
         {{"kind", transferKindText(transfer.kind)},
          {"phase", transferPhaseText(transfer.phase)},
          {"messages", asNumber(transfer.progress.messages)},
          {"bytes", asNumber(transfer.progress.bytes)},
          {"sinceLastByteMs", static_cast<int>(transfer.progress.sinceLastByte.count() / 1000)},
          {"totalMessages", asNumber(transfer.totalMessages)},
          {"totalBytes", asNumber(transfer.totalBytes)},
          {"text", transfer.text}}},
        {"backupFile", state.midi.backupName},
    });
}

void PanelApi::state(const ApiRequest&, const Respond& respond)
{
    respond(jsonReply(200, stateJson(backend.state())));
}

void PanelApi::panel(const ApiRequest&, const Respond& respond)
{
    const PagePicture& picture = pagePicture();
    Json keys = Json::array();
    for (const PanelKey& key : panelKeys()) {
        Json entry = {{"word", key.word}, {"label", key.tooltip}};
        entry.update(rectJson(key.cell()));
        keys.push_back(std::move(entry));
    }
    Json pedals = Json::array();
    for (int pedal = lowestPedal; pedal <= highestPedal; ++pedal)
        pedals.push_back(pedal);
    Json compounds = Json::array();
    for (const CompoundCommand& command : backend.compoundCommands())
        compounds.push_back({{"word", command.word}, {"expansion", command.expansion}});
    respond(jsonReply(200, jsonText({
        {"picture", {{"path", "/panel.bmp"}, {"width", picture.width}, {"height", picture.height}}},
        {"keys", keys},
        {"cap", rectJson(capInCell)},
        {"portStrip", rectJson(portStrip)},
        {"channels",
         {{"lowest", static_cast<int>(Pmc10::lowestChannel)}, {"highest", static_cast<int>(Pmc10::highestChannel)}}},
        {"pedals", pedals},
        {"compoundCommands", compounds},
    })));
}

void PanelApi::ports(const ApiRequest&, const Respond& respond)
{
    backend.listPorts([respond](std::vector<PortEntry> found, std::string whereToLook) {
        Json ports = Json::array();
        for (const PortEntry& entry : found)
            ports.push_back({{"spec", entry.spec}, {"details", entry.details}});
        respond(jsonReply(200, jsonText({{"ports", ports}, {"whereToLook", whereToLook}})));
    });
}

void PanelApi::words(const ApiRequest& request, const Respond& respond)
{
    if (!keysAreFree(respond))
        return;
    const std::optional<Json> body = objectBody(request, respond);
    if (!body)
        return;
    const Json* list = memberOf(*body, "words");
    if (!list || !list->is_array()) {
        respond(errorReply(400, "give the words as {\"words\": [\"r\", \"editpatchname\"]}"));
        return;
    }
    std::vector<std::string> words;
    for (const Json& word : *list) {
        if (!word.is_string()) {
            respond(errorReply(400, "every word must be a string"));
            return;
        }
        words.push_back(word.get<std::string>());
    }
    CheckedWords checked = checkWords(words);
    if (!checked.problems.empty())
        respond(problemsReply(checked.problems));
    else
        postLines(*body, std::move(checked.lines), respond);
}

void PanelApi::script(const ApiRequest& request, const Respond& respond)
{
    if (!keysAreFree(respond))
        return;
    const std::optional<Json> body = objectBody(request, respond);
    if (!body)
        return;
    const Json* text = memberOf(*body, "script");
    if (!text || !text->is_string()) {
        respond(errorReply(400, "give the script's text as {\"script\": \"...\"}"));
        return;
    }
    CheckedWords checked = checkScript(text->get<std::string>());
    if (!checked.problems.empty())
        respond(problemsReply(checked.problems));
    else
        postLines(*body, std::move(checked.lines), respond);
}

void PanelApi::postLines(const Json& body, std::vector<std::vector<std::string>> lines, const Respond& respond)
{
    if (!portCarriesKeys(respond))
        return;
    if (const vocabulary::SetupChange* change = setupChangeIn(lines); change && !isConfirmed(body)) {
        respond(unconfirmedReply(*change));
        return;
    }
    backend.postWords(std::move(lines));
    respond(acceptedReply());
}

bool PanelApi::isCompoundCommand(const std::string& word) const
{
    const std::vector<CompoundCommand> commands = backend.compoundCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const CompoundCommand& command) { return command.word == word; });
}

void PanelApi::procedure(const ApiRequest& request, const Respond& respond)
{
    if (!keysAreFree(respond))
        return;
    const std::optional<Json> body = objectBody(request, respond);
    if (!body)
        return;
    const Json* name = memberOf(*body, "procedure");
    const auto known = std::find_if(std::begin(procedureNames), std::end(procedureNames), [&](const ProcedureName& row) {
        return name && name->is_string() && name->get<std::string>() == row.name;
    });
    if (known == std::end(procedureNames)) {
        respond(errorReply(400, "name a procedure: channel, calibration-start, calibration-confirm, "
                                "calibration-finish, dump-start, dump-return, factory-reset, compound-command"));
        return;
    }
    Procedure procedure{known->kind, 0, {}};
    // A missing number reads as 0, which is out of every range.
    const Json* number = memberOf(*body, "number");
    const int value = number ? intOf(*number).value_or(0) : 0;
    if (known->kind == Procedure::channel && (value < Pmc10::lowestChannel || value > Pmc10::highestChannel)) {
        respond(errorReply(400, "channel needs \"number\": a channel from 1 to 16"));
        return;
    }
    if (known->takesPedal && (value < lowestPedal || value > highestPedal)) {
        respond(errorReply(400, std::string(known->name) + " needs \"number\": a pedal, 1 or 2"));
        return;
    }
    procedure.number = value;
    if (known->kind == Procedure::compoundCommand) {
        const Json* word = memberOf(*body, "word");
        if (!word || !word->is_string() || !isCompoundCommand(word->get<std::string>())) {
            respond(errorReply(400, "compound-command needs \"word\": one of the compound commands"));
            return;
        }
        procedure.word = word->get<std::string>();
    }
    if (!portCarriesKeys(respond))
        return;
    // A script must say the user agreed, as the page's question does.
    const vocabulary::SetupChange* change = setupChangeOf(procedure);
    if (change && !isConfirmed(*body)) {
        respond(unconfirmedReply(*change));
        return;
    }
    backend.postProcedure(procedure);
    respond(acceptedReply());
}

void PanelApi::stop(const ApiRequest& request, const Respond& respond)
{
    if (objectBody(request, respond)) {
        backend.stop();
        respond(acceptedReply());
    }
}

void PanelApi::reopen(const ApiRequest& request, const Respond& respond)
{
    if (keysAreFree(respond) && objectBody(request, respond)) {
        backend.reopenPort();
        respond(acceptedReply());
    }
}

void PanelApi::choosePort(const ApiRequest& request, const Respond& respond)
{
    if (!keysAreFree(respond))
        return;
    const std::optional<Json> body = objectBody(request, respond);
    if (!body)
        return;
    const Json* spec = memberOf(*body, "port");
    // As the settings file will read it back.
    const std::string name = spec && spec->is_string() ? trimmed(spec->get<std::string>()) : std::string();
    if (name.empty()) {
        respond(errorReply(400, std::string("name the port as {\"port\": \"") + systemtext::examplePort + "\"}"));
        return;
    }
    backend.useAndSavePort(name, [respond](std::string problem) {
        if (problem.empty())
            respond(jsonReply(200, jsonText({{"saved", true}})));
        else
            respond(errorReply(422, problem));
    });
}

bool PanelApi::keysAreFree(const Respond& respond) const
{
    const TransferStatus transfer = backend.state().midi.transfer;
    if (transfer.kind != TransferStatus::Kind::backup || transfer.phase != TransferStatus::Phase::running)
        return true;
    respond(errorReply(409, "a backup of the PMC10's setup is under way, and its keys come first: wait for its end "
                            "or cancel it"));
    return false;
}

bool PanelApi::portCarriesKeys(const Respond& respond) const
{
    const PanelState state = backend.state();
    if (state.port == PortCondition::ok)
        return true;
    std::string reason = portStatusText(state.port);
    if (!state.reason.empty())
        reason += ": " + state.reason;
    respond(errorReply(409, "nothing was sent: " + reason + "; Reopen port tries the port again"));
    return false;
}

void PanelApi::startBackup(const ApiRequest& request, const Respond& respond)
{
    if (!objectBody(request, respond))
        return;
    const std::string refusal = backend.startBackup();
    respond(refusal.empty() ? acceptedReply() : errorReply(409, refusal));
}

void PanelApi::backupFile(const ApiRequest&, const Respond& respond)
{
    BackupFile file = backend.keptBackup();
    if (file.name.empty()) {
        respond(errorReply(404, "no backup is kept: back up the PMC10's setup first"));
        return;
    }
    respond({200,
             bytesType,
             std::move(file.content),
             {{"Content-Disposition", "attachment; filename=\"" + file.name + "\""}, {"Cache-Control", "no-store"}}});
}

// The whole file is checked before it is held: a bad byte is named by its
// offset, as keysend names it, and nothing is sent.
void PanelApi::restoreFile(const ApiRequest& request, const Respond& respond)
{
    std::string name = percentDecoded(queryParameter(request.query, "name"));
    if (name.empty())
        name = "the file";
    SyxContent content = checkSyxFile(name, MidiBytes(request.body.begin(), request.body.end()));
    if (!content.problem.empty()) {
        respond(errorReply(422, restoreRefusal(content.problem)));
        return;
    }
    const std::size_t messages = content.messages.size();
    const std::size_t bytes = request.body.size();
    backend.offerRestore(std::move(content.messages), name, [respond, messages, bytes, name](RestoreOffer offer) {
        if (!offer.problem.empty()) {
            respond(errorReply(422, restoreRefusal(offer.problem)));
            return;
        }
        respond(jsonReply(200, jsonText({{"upload", offer.upload},
                                         {"messages", asNumber(messages)},
                                         {"bytes", asNumber(bytes)},
                                         {"port", offer.port},
                                         {"question", restoreQuestion(messages, bytes, name, offer.port)}})));
    });
}

void PanelApi::startRestore(const ApiRequest& request, const Respond& respond)
{
    const std::optional<Json> body = objectBody(request, respond);
    if (!body)
        return;
    const Json* upload = memberOf(*body, "upload");
    const std::optional<int> number = upload ? intOf(*upload) : std::nullopt;
    if (!number) {
        respond(errorReply(400, "name the file checked before as {\"upload\": NUMBER}"));
        return;
    }
    const std::string refusal = backend.startRestore(*number);
    respond(refusal.empty() ? acceptedReply() : errorReply(409, refusal));
}

void PanelApi::cancelTransfer(const ApiRequest& request, const Respond& respond)
{
    if (objectBody(request, respond)) {
        backend.cancelTransfer();
        respond(acceptedReply());
    }
}
