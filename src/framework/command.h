#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_handle.h"
#include "json.h"
#include "result.h"

namespace fw {

// The one reply of a command call. Copies share the reply: the first resolve or reject
// goes to the page, later ones are dropped. Safe to use from any thread. Every call gets
// an answer: when the last copy goes without one (a task that threw, a handler that
// forgot), the call fails with `kNoAnswer`.
class Responder {
public:
    using Sink = std::function<void(bool ok, const Json& value)>;

    explicit Responder(Sink sink);
    void resolve(const Json& value) const;
    void reject(const Json& value) const;
    // For a command whose success ends the program (a restart): the call stays open, as
    // the page goes away with the program.
    void endsTheProgram() const;
    bool replied() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// A command call from a page: the name, the JSON arguments (an object), the label of the
// calling window (taken from the channel the call came through, never from the page), the
// application handle and the responder.
struct CommandCall {
    std::string command;
    Json args = Json::object();
    std::string window;
    AppHandle app;
    Responder responder;
};

// The host's dispatcher: returns true when it handled (and will answer) the call.
using InvokeHandler = std::function<bool(CommandCall&)>;

// The rejection of a call that its command left without an answer.
inline constexpr std::string_view kNoAnswer = "the command ended without an answer";

// The framework's rejection for a name nobody handles.
std::string commandNotFound(std::string_view name);

// A declared text argument; a missing or mistyped one gives the framework's argument
// error, which names the argument and the command.
Result<std::string> stringArg(const CommandCall& call, std::string_view key);
Result<bool> boolArg(const CommandCall& call, std::string_view key);
Result<double> numberArg(const CommandCall& call, std::string_view key);
// An integer (a number without a fraction) from `min` to `max`.
Result<int> intArg(const CommandCall& call, std::string_view key, int min, int max);
std::string argumentError(std::string_view command, std::string_view key, std::string_view what);

// The same checks on the fields of an object argument (`options.width`); the error names
// the field. A missing field gives the fallback; a null one is refused, but for a number,
// where it counts as missing.
Result<std::string> textField(std::string_view command, const Json& object, std::string_view field,
                              std::string fallback);
Result<bool> flagField(std::string_view command, const Json& object, std::string_view field, bool fallback);
// A finite number from `min` to `max`; `required` refuses a missing one.
Result<std::optional<double>> numberField(std::string_view command, const Json& object, std::string_view field,
                                          double min, double max, bool required = false);

}  // namespace fw
