/*
 * Drives PanelApi without a network: a test hands it method, path, body and query, then looks at
 * the reply and at what reached the fake backend. Both halves matter, because a refused request
 * must leave the fake's list of calls empty. Tables cover the plain postings and the restore
 * files; single tests cover refusals that depend on the backend's state, such as a lost port or a
 * running backup, and the replies to GET. The last test leaves the API aside and checks the
 * picture conversion byte by byte.
 */
#include "FakePanelBackend.h"
#include "Json.h"
#include "PagePicture.h"
#include "PanelApi.h"
#include "PanelLayout.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class PanelApiTest : public testing::Test {
protected:
    // The reply is read straight after handle() returns, which works because the fake backend runs
    // its callbacks before returning. A status of 0 in a failure means that no reply came. The
    // defaults suit a POST without arguments, so tests name only what they vary.
    ApiReply call(const std::string& method, const std::string& path, const std::string& body = "{}",
                  const std::string& contentType = "application/json", const std::string& query = "")
    {
        ApiReply answer{0, {}, {}, {}};
        api.handle({method, path, contentType, body, query}, [&](ApiReply reply) { answer = std::move(reply); });
        return answer;
    }

    // Uses the reader meant for requests, so each reply checked here must also keep its rules: no
    // key twice and at most 16 levels. A reply that does not parse fails the test and gives an
    // empty value.
    Json json(const ApiReply& reply)
    {
        std::string error;
        const auto value = readRequestJson(reply.body, error);
        EXPECT_TRUE(value) << error << " in " << reply.body;
        return value.value_or(Json());
    }

    // The backend got that call alone, or nothing for "".
    void expectOnlyCall(const std::string& wanted)
    {
        // The list covers the whole test so far, so this suits tests that make a single request.
        // The text after EXPECT_TRUE is evaluated only on failure, so front() is not called on an
        // empty list.
        const std::vector<std::string> calls = backend.calls();
        if (!wanted.empty())
            EXPECT_EQ(calls, std::vector<std::string>{wanted});
        else
            EXPECT_TRUE(calls.empty()) << calls.front();
    }

    // Must stay above api, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    FakePanelBackend backend;
    PanelApi api{backend};
};

// One request with both of its expected effects, the status and the call noted by the fake.
struct Posting {
    const char* path;
    const char* body;
    int status;
    const char* call; // what the backend got, "" for nothing
};

class Postings : public PanelApiTest, public testing::WithParamInterface<Posting> {};

// Checks the status and the noted call together, so a request refused with the right status but
// passed on all the same would still fail.
TEST_P(Postings, ReachTheBackendOnlyWhenWhole)
{
    const Posting& posting = GetParam();
    EXPECT_EQ(call("POST", posting.path, posting.body).status, posting.status) << posting.body;
    expectOnlyCall(posting.call);
}

// Limits come in pairs, such as channel 16 accepted and 17 refused. A script loses its first #!
// line, comments and blank lines, and what is left reaches the backend as separate lines. Words
// that change the setup give 409 until "confirmed" is the JSON value true; the number 1 does not
// count. This holds wherever the word stands, as in "r resetcomplete", while pressenterreset
// passes unasked. An empty body is refused even where nothing has to be said, and the spaces
// around a port are cut off before it is used.
INSTANTIATE_TEST_SUITE_P(
    Api, Postings,
    testing::Values(
        Posting{"/api/words", R"({"words": ["r", "editpatchname"]})", 202, "words r editpatchname"},
        Posting{"/api/words", R"({"words": ["menu", "nosuchword"]})", 400, ""},
        Posting{"/api/words", R"({"words": []})", 400, ""},
        Posting{"/api/words", R"({"words": "menu"})", 400, ""},
        Posting{"/api/words", R"({"words": ["menu", 5]})", 400, ""},
        Posting{"/api/words", R"(["menu"])", 400, ""},
        Posting{"/api/words", R"({"words": ["calibratepedal", "1"]})", 400, ""},
        Posting{"/api/words", R"({"words": ["pmcchannel", "17"]})", 400, ""},
        Posting{"/api/script", R"({"script": "#!/usr/bin/keysend -f\nmenu # go\n\nr editpatchname\n"})", 202,
                "words menu | r editpatchname"},
        Posting{"/api/procedure", R"({"procedure": "channel", "number": 16})", 202, "procedure channel 16"},
        Posting{"/api/procedure", R"({"procedure": "channel", "number": 17})", 400, ""},
        Posting{"/api/procedure", R"({"procedure": "channel"})", 400, ""},
        Posting{"/api/procedure", R"({"procedure": "calibration-start", "number": 2})", 202,
                "procedure calibration-start 2"},
        Posting{"/api/procedure", R"({"procedure": "calibration-confirm", "number": 1})", 202,
                "procedure calibration-confirm 1"},
        Posting{"/api/procedure", R"({"procedure": "calibration-finish", "number": 3})", 400, ""},
        Posting{"/api/procedure", R"({"procedure": "dump-start"})", 202, "procedure dump-start"},
        Posting{"/api/procedure", R"({"procedure": "dump-return"})", 202, "procedure dump-return"},
        Posting{"/api/procedure", R"({"procedure": "factory-reset"})", 409, ""},
        Posting{"/api/procedure", R"({"procedure": "factory-reset", "confirmed": 1})", 409, ""},
        Posting{"/api/procedure", R"({"procedure": "factory-reset", "confirmed": true})", 202,
                "procedure factory-reset"},
        Posting{"/api/procedure", R"({"procedure": "compound-command", "word": "EDITPATCHNAME"})", 202,
                "procedure compound-command EDITPATCHNAME"},
        Posting{"/api/procedure", R"({"procedure": "compound-command", "word": "MENU"})", 400, ""},
        Posting{"/api/procedure", R"({"procedure": "compound-command", "word": "SHRNKCOMPLETE"})", 409, ""},
        Posting{"/api/procedure", R"({"procedure": "compound-command", "word": "SHRNKCOMPLETE", "confirmed": true})",
                202, "procedure compound-command SHRNKCOMPLETE"},
        Posting{"/api/words", R"({"words": ["r", "resetcomplete"]})", 409, ""},
        Posting{"/api/words", R"({"words": ["resetcomplete"], "confirmed": true})", 202, "words resetcomplete"},
        Posting{"/api/words", R"({"words": ["pressenterreset"]})", 202, "words pressenterreset"},
        Posting{"/api/script", R"({"script": "menu\nexpndcomplete # now\n"})", 409, ""},
        Posting{"/api/script", R"({"script": "menu\nexpndcomplete\n", "confirmed": true})", 202,
                "words menu | expndcomplete"},
        Posting{"/api/procedure", R"({"procedure": "reboot"})", 400, ""},
        Posting{"/api/stop", "{}", 202, "stop"}, Posting{"/api/stop", "", 400, ""},
        Posting{"/api/reopen", "{}", 202, "reopen"},
        Posting{"/api/port", R"({"port": "  /dev/parport1 "})", 200, "use port /dev/parport1"},
        Posting{"/api/port", R"({"port": "  "})", 400, ""}, Posting{"/api/backup", "{}", 202, "backup"},
        Posting{"/api/backup", "", 400, ""}, Posting{"/api/restore", R"({"upload": 3})", 202, "restore 3"},
        Posting{"/api/restore", R"({"upload": "3"})", 400, ""}, Posting{"/api/restore", "{}", 400, ""},
        Posting{"/api/transfer/cancel", "{}", 202, "cancel transfer"}));

TEST_F(PanelApiTest, ScriptProblemsComeWithTheirLines)
{
    const ApiReply reply = call("POST", "/api/script", R"({"script": "menu\n# fine\nnosuchword\nenter r\n"})");
    EXPECT_EQ(reply.status, 400);
    const Json answer = json(reply);
    const auto& problems = answer.at("problems");
    ASSERT_EQ(problems.size(), 2u) << reply.body;
    EXPECT_EQ(problems[0].at("line").get<int>(), 3);
    EXPECT_EQ(problems[0].at("message").get<std::string>(), "unknown command: <NOSUCHWORD>");
    EXPECT_EQ(problems[1].at("line").get<int>(), 4);
    EXPECT_EQ(problems[1].at("message").get<std::string>(), "r must be the first word of its line");
    // The first line, menu, is valid, yet it is not sent either: a script goes out whole or not at
    // all.
    EXPECT_TRUE(backend.calls().empty());
}

// The page asks the question the answer carries, then sends the request again.
TEST_F(PanelApiTest, ASetupChangeIsRefusedWithTheQuestionToAsk)
{
    const ApiReply reply = call("POST", "/api/procedure", R"({"procedure": "factory-reset"})");
    EXPECT_EQ(reply.status, 409);
    const Json answer = json(reply);
    // The error text tells a client without a page what to add, while the "confirm" object gives
    // the page its question and button.
    EXPECT_NE(answer.at("error").get<std::string>().find("\"confirmed\": true"), std::string::npos) << reply.body;
    ASSERT_TRUE(answer.contains("confirm")) << reply.body;
    const Json& confirm = answer.at("confirm");
    EXPECT_EQ(confirm.at("word").get<std::string>(), "RESETCOMPLETE");
    EXPECT_EQ(confirm.at("action").get<std::string>(), "Reset");
    // Compared with the vocabulary's own question, so that rewording it there does not break this
    // test.
    EXPECT_EQ(confirm.at("question").get<std::string>(),
              vocabulary::setupChangeQuestion(*vocabulary::setupChangeOf("RESETCOMPLETE")));
    // The word is found whatever its case and place in the line, here second and in mixed case.
    const Json expand = json(call("POST", "/api/words", R"({"words": ["menu", "ExpndComplete"]})"));
    EXPECT_EQ(expand.at("confirm").at("action").get<std::string>(), "Expand");
    EXPECT_TRUE(backend.calls().empty());
}

// A tap without a port would look sent and reach nothing.
TEST_F(PanelApiTest, KeysWithoutAPortAreRefusedWithItsReason)
{
    // The error joins the condition's name, the backend's reason and the way out, so each case
    // spells out the whole text.
    const struct {
        PortCondition condition;
        const char* reason;
        const char* error;
    } ports[] = {
        {PortCondition::noPort, "no port found", "nothing was sent: NO PORT: no port found; Reopen port tries the port again"},
        {PortCondition::portLost, "cannot write /dev/parport0: No such device",
         "nothing was sent: PORT LOST: cannot write /dev/parport0: No such device; Reopen port tries the port again"},
    };
    // The reset is sent confirmed, so that its 409 can only come from the port and not from the
    // question.
    const std::pair<const char*, const char*> keyActions[] = {
        {"/api/words", R"({"words": ["enter"]})"},
        {"/api/script", R"({"script": "menu"})"},
        {"/api/procedure", R"({"procedure": "channel", "number": 5})"},
        {"/api/procedure", R"({"procedure": "factory-reset", "confirmed": true})"},
    };
    for (const auto& port : ports) {
        backend.changeState([&](PanelState& state) {
            state.port = port.condition;
            state.reason = port.reason;
        });
        for (const auto& [path, body] : keyActions) {
            const ApiReply refused = call("POST", path, body);
            EXPECT_EQ(refused.status, 409) << path;
            EXPECT_EQ(json(refused).at("error").get<std::string>(), port.error) << path;
        }
    }
    // The port is still lost from the last round, yet the status is 400: an unknown word is
    // reported before the port is looked at.
    EXPECT_EQ(call("POST", "/api/words", R"({"words": ["nosuchword"]})").status, 400);
    // Reopening must work without a port, since it is what the error tells the user to try.
    EXPECT_EQ(call("POST", "/api/reopen").status, 202);
    // Shows that none of the key requests above got through, nor the unknown word.
    EXPECT_EQ(backend.calls(), std::vector<std::string>{"reopen"});
}

TEST_F(PanelApiTest, ChangesAreJsonPostsOnly)
{
    // A browser can send a form's type or text/plain to another site without asking that server
    // first; neither is taken, even with a valid JSON body.
    EXPECT_EQ(call("POST", "/api/stop", "{}", "application/x-www-form-urlencoded").status, 415);
    EXPECT_EQ(call("POST", "/api/stop", "{}", "text/plain").status, 415);
    // The media type is compared without regard to case, and the charset after it is ignored.
    EXPECT_EQ(call("POST", "/api/stop", "{}", "Application/JSON; charset=utf-8").status, 202);
    const ApiReply wrongMethod = call("GET", "/api/stop");
    EXPECT_EQ(wrongMethod.status, 405);
    // Allow is expected as the last header, so a header added after it would break this line.
    EXPECT_EQ(wrongMethod.headers.back(), (std::pair<std::string, std::string>{"Allow", "POST"}));
    EXPECT_EQ(call("POST", "/api/state").status, 405);
    EXPECT_EQ(call("POST", "/").status, 405);
    // A path that exists gives 405 for the wrong method; only an unknown one gives 404.
    EXPECT_EQ(call("GET", "/nothing").status, 404);
    EXPECT_EQ(backend.calls(), std::vector<std::string>{"stop"});
}

TEST_F(PanelApiTest, StateNamesHeldKeyPortStatusAndTheSetupsTransfer)
{
    backend.changeState([](PanelState& state) {
        state.heldKey = "MENU";
        state.running = "r editpatchname";
        state.waiting = {"channel 5"};
        state.port = PortCondition::portLost;
        state.portName.clear();
        state.reason = "cannot write /dev/parport0: No such device";
        state.midi.port = "hw:CARD=UM1,DEV=0";
        state.midi.transfer.kind = TransferStatus::Kind::restore;
        state.midi.transfer.phase = TransferStatus::Phase::running;
        // Bytes come first here and messages second, while the reply lists messages first: {80, 2}
        // is written as "messages":2,"bytes":80.
        state.midi.transfer.progress = {80, 2, std::chrono::milliseconds(1500)};
        state.midi.transfer.totalMessages = 3;
        state.midi.transfer.totalBytes = 120;
        state.midi.transfer.text = "2 messages, 80 bytes sent";
        state.midi.backupName = "pmc10-setup-20260102-030405.syx";
    });
    // Compared as text, so the order of the members and the lack of spaces count as well as the
    // values.
    EXPECT_EQ(call("GET", "/api/state").body,
              R"({"heldKey":"MENU","running":"r editpatchname","waiting":["channel 5"],)"
              R"("port":{"name":"","status":"PORT LOST","reason":"cannot write /dev/parport0: No such device"},)"
              R"("midi":{"port":"hw:CARD=UM1,DEV=0","problem":""},)"
              R"("transfer":{"kind":"restore","phase":"running","messages":2,"bytes":80,"sinceLastByteMs":1500,)"
              R"("totalMessages":3,"totalBytes":120,"text":"2 messages, 80 bytes sent"},)"
              R"("backupFile":"pmc10-setup-20260102-030405.syx"})");
    // Changes only the port's condition; the rest of the state stays as set above.
    backend.changeState([](PanelState& state) { state.port = PortCondition::noPort; });
    EXPECT_EQ(json(call("GET", "/api/state")).at("port").at("status").get<std::string>(), "NO PORT");
}

// An uploaded file and its expected outcome; the status decides whether answer is the question or
// the error.
struct RestoreFile {
    const char* what;
    std::string query;
    std::string bytes;
    int status;
    const char* answer; // the question, or the refusal
    const char* call;   // what the backend got, "" for nothing
};

// GoogleTest finds this by its name and prints the label instead of the raw bytes when a case
// fails.
void PrintTo(const RestoreFile& file, std::ostream* out)
{
    *out << file.what;
}

class RestoreFiles : public PanelApiTest, public testing::WithParamInterface<RestoreFile> {};

// A good file is only offered at this point: the reply carries a question, and sending takes a
// second request to /api/restore. A bad one must not reach the backend even in part.
TEST_P(RestoreFiles, AreCheckedWholeBeforeTheyAreHeld)
{
    const RestoreFile& file = GetParam();
    const ApiReply reply = call("POST", "/api/restore/file", file.bytes, "application/octet-stream", file.query);
    EXPECT_EQ(reply.status, file.status) << reply.body;
    const Json answer = json(reply);
    const Json* text = memberOf(answer, file.status == 200 ? "question" : "error");
    ASSERT_TRUE(text) << reply.body;
    EXPECT_EQ(*text, file.answer);
    expectOnlyCall(file.call);
}

// Positions count from 0 over the whole file. In "bad byte" the first message fills bytes 0 to 2,
// the second starts at 3, and 0x90 stands at 5. The name is taken from the query, with %20 decoded
// to a space, wherever it stands among the parameters; without one the message says "the file".
INSTANTIATE_TEST_SUITE_P(
    Api, RestoreFiles,
    testing::Values(
        RestoreFile{"good", "name=my%20setup.syx", std::string("\xF0\x01\xF7\xF0\x02\x03\xF7", 7), 200,
                    "send 2 messages, 7 bytes from my setup.syx to hw:CARD=Fake,DEV=0, over the PMC10's setup?",
                    "offer restore 2 messages 7 bytes from my setup.syx"},
        RestoreFile{"bad byte", "x=1&name=bad.syx", std::string("\xF0\x01\xF7\xF0\x01\x90\xF7", 7), 422,
                    "bad.syx: byte 5: 0x90 inside the message that starts at byte 3; nothing was sent", ""},
        RestoreFile{"unnamed", "", "MThd", 422,
                    "the file: byte 0: 0x4D where a System Exclusive message (0xF0) should start; nothing was sent",
                    ""},
        RestoreFile{"empty", "name=empty.syx", "", 422,
                    "empty.syx: it holds no System Exclusive message; nothing was sent", ""}),
    [](const testing::TestParamInfo<RestoreFile>& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores, so "bad byte" becomes
        // "bad_byte".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(PanelApiTest, ARestoreFileComesAsBytesToAMidiPortThereIs)
{
    const std::string file("\xF0\x01\xF7", 3);
    const ApiReply asJson = call("POST", "/api/restore/file", file, "application/json");
    EXPECT_EQ(asJson.status, 415);
    EXPECT_EQ(json(asJson).at("error").get<std::string>(),
              "send the file's bytes as they are (Content-Type: application/octet-stream)");
    EXPECT_EQ(call("GET", "/api/restore/file").status, 405);
    // Neither the wrong type nor the wrong method got as far as an offer.
    EXPECT_TRUE(backend.calls().empty());

    backend.setRestorePort("", "no MIDI interface with an output found: connect one");
    const ApiReply noPort = call("POST", "/api/restore/file", file, "application/octet-stream", "name=a.syx");
    EXPECT_EQ(noPort.status, 422);
    // The API adds "; nothing was sent" to the reason the backend gave.
    EXPECT_EQ(json(noPort).at("error").get<std::string>(), "no MIDI interface with an output found: connect one; nothing was sent");

    backend.setRestorePort("hw:CARD=UM1,DEV=0", "");
    const Json offer = json(call("POST", "/api/restore/file", file, "application/octet-stream", "name=a.syx"));
    // The upload number is what /api/restore expects back. It is 1 although this is the second
    // offer, since the fake gives no number to a refused one.
    EXPECT_EQ(offer.at("upload").get<int>(), 1);
    EXPECT_EQ(offer.at("messages").get<int>(), 1);
    EXPECT_EQ(offer.at("bytes").get<int>(), 3);
    EXPECT_EQ(offer.at("port").get<std::string>(), "hw:CARD=UM1,DEV=0");
}

TEST_F(PanelApiTest, ASecondStartIsRefusedWithTheBackendsReason)
{
    const std::string busy = "a backup of the PMC10's setup is under way: wait for its end or cancel it";
    backend.setTransferRefusal(busy);
    // The pair type is written out because a plain braced list here gives the compiler no type to
    // deduce.
    for (const auto& [path, body] : {std::pair<const char*, const char*>{"/api/backup", "{}"},
                                     std::pair<const char*, const char*>{"/api/restore", R"({"upload": 1})"}}) {
        const ApiReply refused = call("POST", path, body);
        EXPECT_EQ(refused.status, 409) << path;
        // The backend's text is passed on unchanged, with nothing added to it.
        EXPECT_EQ(json(refused).at("error").get<std::string>(), busy);
    }
}

// The keys belong to the backup from its walk to the dump to its walk back.
TEST_F(PanelApiTest, KeysWaitForABackupButNotForARestore)
{
    backend.changeState([](PanelState& state) {
        state.midi.transfer.kind = TransferStatus::Kind::backup;
        state.midi.transfer.phase = TransferStatus::Phase::running;
    });
    // Reopening and switching the port are refused along with the keys.
    const std::pair<const char*, const char*> keyActions[] = {
        {"/api/words", R"({"words": ["menu"]})"},
        {"/api/script", R"({"script": "menu"})"},
        {"/api/procedure", R"({"procedure": "dump-return"})"},
        {"/api/reopen", "{}"},
        {"/api/port", R"({"port": "/dev/parport1"})"},
    };
    for (const auto& [path, body] : keyActions) {
        const ApiReply refused = call("POST", path, body);
        EXPECT_EQ(refused.status, 409) << path;
        EXPECT_EQ(json(refused).at("error").get<std::string>(),
                  "a backup of the PMC10's setup is under way, and its keys come first: wait for its end or cancel it");
    }
    // Stop has to get through while a backup runs, and it is the single call the fake has noted by
    // then.
    EXPECT_EQ(call("POST", "/api/stop").status, 202);
    EXPECT_EQ(backend.calls(), std::vector<std::string>{"stop"});

    // Only the kind changes; the phase is still running, so it is the backup, not just any
    // transfer, that blocks the keys.
    backend.changeState([](PanelState& state) { state.midi.transfer.kind = TransferStatus::Kind::restore; });
    EXPECT_EQ(call("POST", "/api/words", R"({"words": ["menu"]})").status, 202);
}

TEST_F(PanelApiTest, TheKeptBackupIsAnAttachmentNamedByItsTime)
{
    // Without a kept backup the answer is a JSON error, not an empty file.
    const ApiReply none = call("GET", "/api/backup/file");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(json(none).at("error").get<std::string>(), "no backup is kept: back up the PMC10's setup first");

    backend.setKeptBackup({"pmc10-setup-20260102-030405.syx", std::string("\xF0\x01\xF7", 3)});
    const ApiReply file = call("GET", "/api/backup/file");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.contentType, "application/octet-stream");
    EXPECT_EQ(file.body, std::string("\xF0\x01\xF7", 3));
    // Looks a header up by name, so the order of the headers does not matter here; a missing one
    // gives an empty text, which fails the comparison.
    const auto header = [&file](const std::string& name) {
        for (const auto& [key, value] : file.headers)
            if (key == name)
                return value;
        return std::string();
    };
    EXPECT_EQ(header("Content-Disposition"), "attachment; filename=\"pmc10-setup-20260102-030405.syx\"");
    EXPECT_EQ(header("Cache-Control"), "no-store");
    EXPECT_EQ(call("POST", "/api/backup/file").status, 405);
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(PanelApiTest, PortsAndRefusedPortComeFromTheBackend)
{
    const Json ports = json(call("GET", "/api/ports"));
    EXPECT_EQ(ports.at("ports")[0].at("spec").get<std::string>(), "/dev/parport0");
    // Only this one spec is refused; the fake accepts others.
    backend.setPortProblem("/dev/parport9", "cannot open /dev/parport9");
    const ApiReply refused = call("POST", "/api/port", R"({"port": "/dev/parport9"})");
    // A port that the backend cannot open gives 422, unlike the 400 for a request with no port in
    // it.
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(json(refused).at("error").get<std::string>(), "cannot open /dev/parport9");
}

TEST_F(PanelApiTest, PanelLayoutPlacesFifteenKeysOnThePicture)
{
    const Json layout = json(call("GET", "/api/panel"));
    const auto& keys = layout.at("keys");
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys[1].at("word").get<std::string>(), "MENU");
    const int width = layout.at("picture").at("width").get<int>();
    const int height = layout.at("picture").at("height").get<int>();
    // A key may touch the right or bottom edge but not pass it, or part of it would lie off the
    // picture.
    for (const Json& key : keys) {
        EXPECT_LE(key.at("left").get<int>() + key.at("width").get<int>(), width);
        EXPECT_LE(key.at("top").get<int>() + key.at("height").get<int>(), height);
    }
    EXPECT_EQ(layout.at("compoundCommands").size(), 5u);
}

TEST_F(PanelApiTest, PageFilesAndPictureAreServed)
{
    const ApiReply page = call("GET", "/");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<script src=\"/panel.js\""), std::string::npos);
    EXPECT_EQ(call("GET", "/panel.js").contentType, "text/javascript; charset=utf-8");
    const ApiReply picture = call("GET", "/panel.bmp");
    EXPECT_EQ(picture.contentType, "image/bmp");
    // A BMP file starts with these two letters.
    EXPECT_EQ(picture.body.substr(0, 2), "BM");
}

// Pixel (0, 0) of the picture is the first of the XPM's top row.
TEST(PagePicture, IsTheXpmAsBmp)
{
    // The first string gives width 3, height 2, 2 colours and 1 character per pixel; then come the
    // colours and the rows. Colours are numbered in their order, so a is 0 and b is 1.
    const char* const xpm[] = {"3 2 2 1", "a c #102030", "b c #FFFFFF", "abb", "bba"};
    int width = 0;
    int height = 0;
    const std::string bmp = bmpFromXpm(xpm, width, height);
    // The file header takes 14 bytes, the info header 40 and the palette 256 entries of 4. A row
    // of 3 pixels is padded to 4 bytes, so two rows add 8, and the sum is 1086.
    ASSERT_EQ(bmp.size(), 14u + 40 + 1024 + 2 * 4);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    const std::size_t pixels = 14 + 40 + 1024;
    // The row "bba" gives 1, 1, 0 and a padding 0, then "abb" gives 0, 1, 1 and a 0. The length is
    // given because the bytes include zeros, which would end a plain literal early.
    EXPECT_EQ(bmp.substr(pixels), std::string("\x01\x01\x00\x00\x00\x01\x01\x00", 8)); // bottom row first
    // A palette entry is stored as blue, green, red and a zero, so #102030 becomes 30 20 10 00.
    EXPECT_EQ(bmp.substr(14 + 40, 4), std::string("\x30\x20\x10\x00", 4));

    // The colour None has no value to put in the palette, so the whole conversion gives an empty
    // text.
    const char* const unnamed[] = {"1 1 1 1", "a c None", "a"};
    EXPECT_EQ(bmpFromXpm(unnamed, width, height), "");
    EXPECT_EQ(pagePicture().width, 300);
    EXPECT_EQ(pagePicture().height, 425);
}

} // namespace
