#include "command.h"

#include <atomic>

namespace fw {

struct Responder::State {
    Sink sink;
    std::atomic<bool> replied{false};
};

Responder::Responder(Sink sink) : m_state(std::make_shared<State>()) { m_state->sink = std::move(sink); }

void Responder::resolve(const Json& value) const {
    if (!m_state->replied.exchange(true)) m_state->sink(true, value);
}

void Responder::reject(const Json& value) const {
    if (!m_state->replied.exchange(true)) m_state->sink(false, value);
}

bool Responder::replied() const { return m_state->replied.load(); }

std::string commandNotFound(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

std::string argumentError(std::string_view command, std::string_view key, std::string_view what) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
           std::string(what);
}

namespace {

template <class T>
Result<T> typedArg(const CommandCall& call, std::string_view key, bool (Json::*is)() const,
                   std::string_view typeName) {
    const auto it = call.args.find(key);
    if (it == call.args.end() || it->is_null())
        return error(argumentError(call.command, key, "command " + call.command + " missing required key " +
                                                          std::string(key)));
    if (!((*it).*is)())
        return error(argumentError(call.command, key, "invalid type: expected " + std::string(typeName)));
    return it->get<T>();
}

}  // namespace

Result<std::string> stringArg(const CommandCall& call, std::string_view key) {
    return typedArg<std::string>(call, key, &Json::is_string, "a string");
}

Result<bool> boolArg(const CommandCall& call, std::string_view key) {
    return typedArg<bool>(call, key, &Json::is_boolean, "a boolean");
}

Result<double> numberArg(const CommandCall& call, std::string_view key) {
    return typedArg<double>(call, key, &Json::is_number, "a number");
}

}  // namespace fw
