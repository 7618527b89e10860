// The runner's commands as one table: verb, usage and what it does. README.md lists them too.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/RunnerContext.h"
#include "cli/RunnerText.h"
#include "game/base/ControllerState.h"
#include "game/base/ShortestText.h"

namespace {

using Context = RunnerContext;
using Args = RunnerArgs;

// Ends the current command by throwing, so nothing after the call runs. In these verbs status 1
// means an expectation that did not hold, and 2 a command that cannot be carried out. Being
// [[noreturn]], it lets a function that returns a value end in a call to it.
[[noreturn]] void fail(int status, std::string message) {
    throw RunnerFailure{status, std::move(message)};
}

void framesVerb(Context& c, const Args& a) {
    const double count = c.number(a.first, "frame count");
    const double seconds = a.tail.empty() ? 1.0 / 60.0 : c.number(a.tail, "frame time");
    // Comparing with floor refuses a fraction such as 2.5, which the cast to long would cut to 2.
    // Zero frames and a zero frame time pass.
    if (count < 0 || count != std::floor(count) || seconds < 0)
        fail(2, "bad frames arguments");
    c.frames(static_cast<long>(count), seconds);
}

void secondsVerb(Context& c, const Args& a) {
    const double seconds = c.number(a.first, "seconds");
    if (seconds < 0)
        fail(2, "bad seconds");
    // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 0.6 and so 1 frame,
    // 0.008 s gives 0.48 and so none.
    c.frames(std::lround(seconds * 60.0), 1.0 / 60.0);
}

// The button itself decides whether it can be pressed. A refusal is output and not a failure: the
// line is printed and the verb returns normally, so it does not set an error status here.
void clickVerb(Context& c, const Args& a) {
    auto* button = dynamic_cast<Button*>(&c.element(a.first));
    if (!button)
        fail(2, a.first + " is not a button");
    std::string refusal;
    if (!button->press(&refusal))
        *c.out << "refused " << a.first << ": " << refusal << '\n';
}

// Goes straight to the handler, with none of the checks that `click` and `input` make through an
// element. With no ID the handler gets an empty text, since unquote returns an empty tail as it
// is.
void callVerb(Context& c, const Args& a) {
    const Screen::Handler* handler = c.screen().handler(a.first);
    if (!handler)
        fail(2, "unknown handler " + a.first);
    (*handler)(unquote(a.tail));
}

// A field a player cannot reach (closed, or under an open overlay) takes no typing, as a button
// there takes no press; prints the refusal and answers false.
bool reachable(Context& c, const Element& element) {
    if (!element.onScreen()) {
        *c.out << "refused " << element.address() << ": not on screen\n";
        return false;
    }
    // Asked only when the element is on screen, so at most one refusal is printed for it.
    if (const Panel* cover = element.behindModal()) {
        *c.out << "refused " << element.address() << ": behind " << cover->address() << '\n';
        return false;
    }
    return true;
}

void inputVerb(Context& c, const Args& a) {
    auto* inputField = dynamic_cast<InputField*>(&c.element(a.first));
    if (!inputField)
        fail(2, a.first + " is not an input field");
    if (reachable(c, *inputField))
        inputField->setText(unquote(a.tail));
}

// As a player copies one field's text and pastes it into another (an exported save into the import).
void pasteVerb(Context& c, const Args& a) {
    auto* to = dynamic_cast<InputField*>(&c.element(a.first));
    auto* from = dynamic_cast<InputField*>(&c.element(a.tail));
    if (!to || !from)
        fail(2, "paste needs two input fields");
    // The source is checked first and && stops there, so with both fields out of reach only the
    // source's refusal is printed. The target keeps its text unless both can be reached.
    if (reachable(c, *from) && reachable(c, *to))
        to->setText(from->text());
}

void printVerb(Context& c, const Args& a) {
    *c.out << describeElement(c.element(a.first)) << '\n';
}

void fieldVerb(Context& c, const Args& a) {
    const FieldInfo& f = c.field(a.first);
    *c.out << f.name << " = " << fieldValueText(getField(c.base().Data, f)) << '\n';
}

// Shared by `set`, `state-set` and `expect-field`, so a bad value gets the same message and status
// in each.
FieldValue parseOrFail(FieldType type, const std::string& text) {
    auto value = parseFieldValue(type, text);
    if (!value)
        fail(2, "bad " + std::string(fieldTypeName(type)) + " value \"" + text + "\"");
    return *value;
}

void setVerb(Context& c, const Args& a) {
    const FieldInfo& f = c.field(a.first);
    // The value is parsed by the field's own type and then checked by fieldFault. Both come before
    // setField, so a refused value leaves the record as it was.
    const FieldValue value = parseOrFail(f.type, a.tail);
    // What a save could never load again is refused here too (a negative count).
    if (const char* fault = fieldFault(f, value))
        fail(2, "bad value \"" + a.tail + "\": field " + f.name + " " + fault);
    setField(c.base().Data, f, value);
}

// "Controller.field" of a controller that exposes its state.
const StateField& stateFieldOf(Context& c, const std::string& address, std::vector<StateField>& fields) {
    // Splits at the first dot: in "Algorithms.currentAlgoValue" dot is 10, so the controller is
    // "Algorithms" and the field starts at index 11. With no dot the controller is null, the cast
    // of null gives null, and the address is refused below.
    const size_t dot = address.find('.');
    Controller* controller = dot == std::string::npos ? nullptr : c.controller(address.substr(0, dot));
    auto* stateful = dynamic_cast<HasState*>(controller);
    if (!stateful)
        fail(2, "unknown state " + address);
    // The returned reference points into this vector, which belongs to the caller. It must stay
    // alive and unchanged for as long as the StateField is used, which is why it is passed in and
    // not made here.
    fields = stateful->stateFields();
    for (const StateField& f : fields) {
        if (f.name == address.substr(dot + 1))
            return f;
    }
    fail(2, "unknown state " + address);
}

void stateVerb(Context& c, const Args& a) {
    std::vector<StateField> fields;
    const StateField& f = stateFieldOf(c, a.first, fields);
    *c.out << a.first << " = " << fieldValueText(readState(f)) << '\n';
}

void stateSetVerb(Context& c, const Args& a) {
    std::vector<StateField> fields;
    const StateField& f = stateFieldOf(c, a.first, fields);
    writeState(f, parseOrFail(f.type, a.tail));
}

void clockVerb(Context& c, const Args& a) {
    // Runs no frame, so whatever the screen does in a frame waits for the next verb that runs one.
    c.clock.advance(c.number(a.first, "clock step"));
}

// "STATUS BODY..." after the URL: the status and the rest of the line.
std::pair<int, std::string> statusAndBody(Context& c, const std::string& text) {
    const size_t statusEnd = text.find_first_of(" \t");
    const std::string statusText = text.substr(0, statusEnd);
    // "200 OK" has statusEnd 3 and bodyStart 4. "404" alone has no blank, so bodyStart is its
    // length and the body is empty. Only blanks after the status make bodyStart npos, which the
    // return turns into an empty body too.
    const size_t bodyStart =
        statusEnd == std::string::npos ? text.size() : text.find_first_not_of(" \t", statusEnd);
    // An empty text counts as status 0, so it fails the range test below and gets the usage
    // message. The floor test refuses a fraction such as 200.5.
    const double status = statusText.empty() ? 0 : c.number(statusText, "HTTP status");
    if (status < 100 || status > 599 || status != std::floor(status))
        fail(2, "http takes [METHOD] URL STATUS BODY, STATUS from 100 to 599");
    return {static_cast<int>(status), bodyStart == std::string::npos ? "" : text.substr(bodyStart)};
}

bool isMethodWord(const std::string& word) {
    static const char* const methods[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
    // The match is exact, capitals included: "POST" is a method, while httpVerb takes "post" for
    // the URL.
    return std::find(std::begin(methods), std::end(methods), word) != std::end(methods);
}

// A BODY's "{{ADDRESS}}" stands for the text of that input field or label, trimmed and written
// as inside a JSON string: a save the game exported, answered as the sync server's.
std::string withElementTexts(Context& c, std::string body) {
    for (size_t open = body.find("{{"); open != std::string::npos; open = body.find("{{", open)) {
        const size_t close = body.find("}}", open + 2);
        // An opening pair without a closing one ends the search, and the rest of the body stays as
        // written.
        if (close == std::string::npos)
            break;
        // For "{{A.B}}" at open 0, close is 5, so the address is the 3 characters from index 2.
        Element& element = c.element(body.substr(open + 2, close - open - 2));
        std::string text;
        if (auto* input = dynamic_cast<InputField*>(&element))
            text = input->text();
        else if (auto* label = dynamic_cast<Label*>(&element))
            text = label->text();
        else
            fail(2, "{{ADDRESS}} names an input field or a label");
        const size_t first = text.find_first_not_of(" \t\r\n");
        text = first == std::string::npos ? ""
                                          : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        // dump() gives a whole JSON string with its quotes, which are cut off because the text
        // goes inside a string of the body: a"b dumps as "a\"b", 6 characters, and substr(1, 4)
        // leaves a\"b.
        std::string escaped = nlohmann::json(text).dump();
        escaped = escaped.substr(1, escaped.size() - 2);
        body.replace(open, close + 2 - open, escaped);
        // Steps past the inserted text, so a "{{" inside an element's own text is not taken for
        // another placeholder and the loop cannot feed on what it inserted.
        open += escaped.size();
    }
    return body;
}

void httpVerb(Context& c, const Args& a) {
    if (!c.scriptedHttp)
        fail(2, "http scripts answers only without --live-http");
    // Without a method word the first word is the URL and the method stays GET. With one,
    // everything moves along by a word and the URL is cut from the front of the tail.
    std::string method = "GET";
    std::string url = a.first;
    std::string rest = a.tail;
    if (isMethodWord(a.first)) {
        method = a.first;
        const size_t end = a.tail.find_first_of(" \t");
        url = a.tail.substr(0, end);
        rest = end == std::string::npos ? "" : a.tail.substr(a.tail.find_first_not_of(" \t", end));
    }
    if (url.empty())
        fail(2, "http takes [METHOD] URL STATUS BODY, STATUS from 100 to 599");
    // Read before the answer is queued: a bad status fails here, and the headers gathered so far
    // stay for the next `http`.
    auto [status, body] = statusAndBody(c, rest);
    c.scriptedHttp->answer(url, status, withElementTexts(c, std::move(body)), std::move(c.nextAnswerHeaders),
                           method);
    // The headers were handed over with std::move, and a moved-from vector has no promised
    // content. Clearing it makes sure the next answer starts with none.
    c.nextAnswerHeaders.clear();
}

void httpHeaderVerb(Context& c, const Args& a) {
    if (!c.scriptedHttp)
        fail(2, "http-header scripts answers only without --live-http");
    // The colon test catches a header written as "Name: value", whose first word is "Name:".
    // Accepted headers add up in order, repeats included, until an `http` takes them.
    if (a.first.empty() || a.first.find(':') != std::string::npos)
        fail(2, "http-header takes NAME VALUE");
    c.nextAnswerHeaders.emplace_back(a.first, unquote(a.tail));
}

// The calls made since the last `requests`, of URL alone when one is named: "METHOD URL", each
// header "  Name: value", and the body's size.
void requestsVerb(Context& c, const Args& a) {
    if (!c.scriptedHttp)
        fail(2, "requests lists scripted calls only, without --live-http");
    const std::vector<HttpCall>& calls = c.scriptedHttp->calls();
    for (size_t i = c.callsShown; i < calls.size(); ++i) {
        const HttpCall& call = calls[i];
        if (!a.first.empty() && call.url != a.first)
            continue;
        *c.out << call.method << ' ' << call.url << (call.outlivesPage ? " (outlives the page)" : "") << '\n';
        for (const auto& [name, value] : call.headers)
            *c.out << "  " << name << ": " << value << '\n';
        if (!call.body.empty())
            *c.out << "  body: " << call.body.size() << " bytes\n";
    }
    // Marks the whole list as shown, including calls the URL filter skipped: if 5 calls were made
    // and 2 were printed, callsShown is still 5 and the other 3 are not listed later. As it is an
    // index, calls must only be added at the end of the list.
    c.callsShown = calls.size();
}

void networkVerb(Context& c, const Args& a) {
    // Tested first because the assignment below would read any word but "on" as off.
    if (a.first != "on" && a.first != "off")
        fail(2, "network takes on or off");
    c.network.online = a.first == "on";
}

// The scripted advertising service's answers and events; one with nothing to act on does nothing.
void adVerb(Context& c, const Args& a) {
    ScriptedAdService& ads = c.ads;
    const std::string text = unquote(a.tail);
    if (a.first == "ready") {
        ads.ready();
    } else if (a.first == "fail") {
        ads.fail(text);
    } else if (a.first == "reward") {
        ads.reward();
    } else if (a.first == "close") {
        ads.close();
    } else if (a.first == "open-fail") {
        ads.openFail(text);
    } else if (a.first == "paid") {
        std::istringstream words(a.tail);
        std::string value;
        std::string currency;
        words >> value >> currency;
        int64_t amount = 0;
        // The number must fill the whole word: "1500" is taken, while "1500x" and "1.5" leave
        // characters over and are refused. A number beyond 64 bits is refused by its error code,
        // and from_chars accepts no leading plus.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), amount);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || currency.empty())
            fail(2, "ad paid takes VALUE CURRENCY, VALUE a 64-bit integer");
        ads.paid(amount, currency);
    } else if (a.first == "impression") {
        ads.impression();
    } else if (a.first == "clicked") {
        ads.clicked();
    } else if (a.first == "opened") {
        ads.opened();
    } else {
        fail(2,
             "ad takes ready, fail TEXT, reward, close, open-fail TEXT, paid VALUE CURRENCY, impression, "
             "clicked or opened");
    }
}

// Saves, preferences and every other write fail while the storage is full; the in-memory data
// folder only.
void storageVerb(Context& c, const Args& a) {
    if (a.first != "full" && a.first != "ok")
        fail(2, "storage takes full or ok");
    auto* memory = dynamic_cast<MemoryFileSystem*>(c.files.get());
    if (!memory)
        fail(2, "storage full works on the in-memory data folder (a script without --data)");
    // Files and preferences are two stores with a flag each. Both are set from the same word, so
    // they fail and recover together.
    memory->failWrites = a.first == "full";
    c.preferences->failWrites = memory->failWrites;
}

void backVerb(Context& c, const Args&) {
    c.host->pressBackKey();
}

// "KEY = VALUE" (a text quoted, an integer bare) or "KEY missing".
std::string describePreference(Context& c, const std::string& key) {
    const auto& values = c.preferences->values();
    const auto it = values.find(key);
    if (it == values.end())
        return key + " missing";
    // An integer is printed bare and a text in quotes, so the integer 5 and the text "5" can be
    // told apart. `expect-pref` relies on this.
    if (const int32_t* i = std::get_if<int32_t>(&it->second))
        return key + " = " + std::to_string(*i);
    return key + " = \"" + escapeText(std::get<std::string>(it->second)) + "\"";
}

void prefsVerb(Context& c, const Args& a) {
    *c.out << describePreference(c, a.first) << '\n';
}

// VALUE as `prefs` prints it after the " = ", or "missing".
void expectPrefVerb(Context& c, const Args& a) {
    if (a.first.empty() || a.tail.empty())
        fail(2, "expect-pref takes KEY VALUE");
    const std::string shown = describePreference(c, a.first);
    // Built in the form describePreference prints, so the two can be compared as plain text. A
    // bare missing means that the key is absent; a preference that holds this word is written
    // "missing", with its quotes.
    const std::string wanted = a.tail == "missing" ? a.first + " missing" : a.first + " = " + a.tail;
    if (shown != wanted)
        fail(1, "expected " + wanted + " but it is " + shown);
}

void prefSetVerb(Context& c, const Args& a) {
    if (a.first.empty())
        fail(2, "pref-set takes KEY VALUE");
    // The tail is tried as an integer while it still has its quotes. What the parser refuses is
    // stored as a text, without them.
    if (const auto integer = parseFieldValue(FieldType::Int32, a.tail)) {
        c.preferences->setInt(a.first, std::get<int32_t>(*integer));
    } else {
        c.preferences->setString(a.first, unquote(a.tail));
    }
}

void prefDelVerb(Context& c, const Args& a) {
    if (a.first.empty())
        fail(2, "pref-del takes KEY");
    c.preferences->deleteKey(a.first);
}

void restartVerb(Context& c, const Args&) {
    c.host->loadScreen(gameSceneName);
}

void loadProgressVerb(Context& c, const Args& a) {
    if (!c.loading())
        fail(2, "the game screen is already loaded");
    const double progress = c.number(a.first, "load progress");
    if (progress < 0 || progress > 1)
        fail(2, "load-progress takes a progress from 0 to 1");
    // Set before the frame is run, so that this frame already sees the new progress.
    c.loadGate->progress = static_cast<float>(progress);
    c.frames(1, 1.0 / 60.0);
}

void loadDoneVerb(Context& c, const Args&) {
    if (!c.loading())
        fail(2, "the game screen is already loaded");
    c.finishLoad(1.0 / 60.0);
}

void linkVerb(Context& c, const Args& a) {
    auto* label = dynamic_cast<Label*>(&c.element(a.first));
    if (!label)
        fail(2, a.first + " is not a label");
    if (a.tail.empty())
        fail(2, "link takes ADDRESS LINKID");
    // Tested before the handler is looked at, so a label out of reach gets that refusal even when
    // it has no links.
    if (!reachable(c, *label)) {
        return;
    } else if (!label->onLinkSelected) {
        *c.out << "refused " << a.first << ": has no links\n";
    } else {
        label->onLinkSelected(unquote(a.tail));
    }
}

void openedVerb(Context& c, const Args&) {
    for (const std::string& url : c.urls.opened)
        *c.out << url << '\n';
    c.urls.opened.clear();
}

void soundsVerb(Context& c, const Args&) {
    const auto music = c.audio.muted("music");
    const auto effects = c.audio.muted("effects");
    // Tests whether the two mute states exist, not whether they are on. It comes before
    // takePlayed, so a failure here does not touch the list of played clips.
    if (!music || !effects)
        fail(2, "no sound manager yet (the game screen makes it)");
    for (const std::string& line : c.audio.takePlayed())
        *c.out << line << '\n';
    *c.out << "music muted=" << *music << "\neffects muted=" << *effects << '\n';
}

void expectFieldVerb(Context& c, const Args& a) {
    // A name with a dot is a controller's field ("Algorithms.currentAlgoValue"), as for `state`.
    std::string name = a.first;
    std::string shown;
    std::string wanted;
    if (a.first.find('.') != std::string::npos) {
        std::vector<StateField> fields;
        const StateField& f = stateFieldOf(c, a.first, fields);
        shown = fieldValueText(readState(f));
        // The wanted text is parsed and then printed again, so both sides have the form
        // fieldValueText gives. Another spelling of the same value still matches if the parser
        // accepts it.
        wanted = fieldValueText(parseOrFail(f.type, a.tail));
    } else {
        const FieldInfo& f = c.field(a.first);
        name = f.name;
        shown = fieldValueText(getField(c.base().Data, f));
        wanted = fieldValueText(parseOrFail(f.type, a.tail));
    }
    if (shown != wanted)
        fail(1, "expected field " + name + " = " + wanted + " but it is " + shown);
}

// Each KEY=VALUE word must be what `print` shows for that key: shown=0 enabled=1 ...
void expectStateVerb(Context& c, const Args& a) {
    const std::string shown = describeElement(c.element(a.first));
    std::istringstream words(a.tail);
    int checked = 0;
    for (std::string word; words >> word; ++checked) {
        if (word.find('=') == std::string::npos)
            fail(2, "expect-state takes KEY=VALUE words");
        // The blanks on both sides make whole words match: "value=1" is not found in "value=12".
        // The blank added after the line lets its last word match as well.
        if ((shown + " ").find(" " + word + " ") == std::string::npos)
            fail(1, "expected " + a.first + " to have " + word + " but it is " + shown);
    }
    // Without this an empty tail would pass with nothing tested.
    if (checked == 0)
        fail(2, "expect-state takes KEY=VALUE words");
}

void expectVerb(Context& c, const Args& a) {
    Element& e = c.element(a.first);
    std::string shown;
    if (auto* label = dynamic_cast<Label*>(&e)) {
        shown = label->text();
    } else if (auto* inputField = dynamic_cast<InputField*>(&e)) {
        shown = inputField->text();
    } else {
        fail(2, a.first + " shows no text");
    }
    const std::string wanted = unquote(a.tail);
    // The raw texts are compared; the escapes serve the message only.
    if (shown != wanted) {
        fail(1, "expected " + a.first + " to show \"" + escapeText(wanted) + "\" but it shows \"" +
                    escapeText(shown) + "\"");
    }
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. A new verb needs a function with the same two parameters and an entry here.
const std::vector<RunnerVerb>& runnerVerbs() {
    // clang-format off
    static const std::vector<RunnerVerb> verbs = {
        {"frames",       "frames N [DT]                 N frames of DT seconds of real time each (default 1/60)", framesVerb},
        {"seconds",      "seconds S                     frames of 1/60 s covering S seconds", secondsVerb},
        {"click",        "click ADDRESS                 presses a button as a player would (not one behind an open overlay)", clickVerb},
        {"call",         "call Controller.Handler [ID]  runs a handler with its id, as the screen wiring does", callVerb},
        {"input",        "input ADDRESS TEXT            types into an input field (not one closed or behind an overlay)", inputVerb},
        {"paste",        "paste ADDRESS FROM            puts the text of the input field FROM into the field ADDRESS", pasteVerb},
        {"print",        "print ADDRESS                 one line: the element's address and state", printVerb},
        {"field",        "field NAME                    NAME = VALUE for a record field", fieldVerb},
        {"set",          "set NAME VALUE                sets a record field", setVerb},
        {"state",        "state Controller.field        Controller.field = VALUE for a controller's field", stateVerb},
        {"state-set",    "state-set Controller.field V  sets a controller's field", stateSetVerb},
        {"clock",        "clock +SECONDS                moves the wall clock", clockVerb},
        {"restart",      "restart                       starts the game screen again on the same data", restartVerb},
        {"expect",       "expect ADDRESS TEXT           fails unless the label shows TEXT", expectVerb},
        {"expect-field", "expect-field NAME VALUE       fails unless the field (or Controller.field) holds VALUE", expectFieldVerb},
        {"expect-state", "expect-state ADDRESS K=V...   fails unless the element's state is so", expectStateVerb},
        {"http",         "http [METHOD] URL STATUS BODY the next call of URL (GET unless named) answers so", httpVerb},
        {"http-header",  "http-header NAME VALUE        the next http answer carries this header too", httpHeaderVerb},
        {"requests",     "requests [URL]                the HTTP calls (of URL) since the last requests", requestsVerb},
        {"network",      "network on|off                the device's network is reachable or not", networkVerb},
        {"ad",           "ad ready|fail TEXT|reward|close|open-fail TEXT|paid VALUE CURRENCY|impression|clicked|opened  the advertising service answers", adVerb},
        {"storage",      "storage full|ok               every write fails (without --data) or works again", storageVerb},
        {"back",         "back                          the back key goes down before the next frame", backVerb},
        {"prefs",        "prefs KEY                     KEY = VALUE, or KEY missing", prefsVerb},
        {"pref-set",     "pref-set KEY VALUE            sets a preference (an integer or a text)", prefSetVerb},
        {"expect-pref",  "expect-pref KEY VALUE         fails unless the preference is VALUE (as prefs prints it, or missing)", expectPrefVerb},
        {"pref-del",     "pref-del KEY                  removes a preference", prefDelVerb},
        {"load-progress", "load-progress P               drives the load from the first command: at P (0-1), one frame", loadProgressVerb},
        {"load-done",    "load-done                     completes the load; the game screen starts", loadDoneVerb},
        {"link",         "link ADDRESS LINKID           selects the link LINKID in a label", linkVerb},
        {"opened",       "opened                        the addresses opened since the last call, one a line", openedVerb},
        {"sounds",       "sounds                        clips played since the last call, then both mutes", soundsVerb},
    };
    // clang-format on
    return verbs;
}
