#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app_handle.h"
#include "json.h"
#include "result.h"

namespace fw {

// The one reply of a command call. Copies share the reply: the first resolve or reject
// goes to the page, later ones are dropped. Safe to use from any thread.
class Responder {
public:
    using Sink = std::function<void(bool ok, const Json& value)>;

    explicit Responder(Sink sink);
    void resolve(const Json& value) const;
    void reject(const Json& value) const;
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

// The framework's rejection for a name nobody handles.
std::string commandNotFound(std::string_view name);

// A declared text argument; a missing or mistyped one gives the framework's argument
// error, which names the argument and the command.
Result<std::string> stringArg(const CommandCall& call, std::string_view key);
Result<bool> boolArg(const CommandCall& call, std::string_view key);
Result<double> numberArg(const CommandCall& call, std::string_view key);
std::string argumentError(std::string_view command, std::string_view key, std::string_view what);

}  // namespace fw
