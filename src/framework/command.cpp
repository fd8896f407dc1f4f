#include "command.h"

#include <atomic>
#include <cmath>

namespace fw {

struct Responder::State {
    Sink sink;
    std::atomic<bool> replied{false};
    std::atomic<bool> endsTheProgram{false};

    ~State() {
        if (endsTheProgram || replied.exchange(true) || !sink) return;
        try {
            sink(false, Json(std::string(kNoAnswer)));
        } catch (...) {
            // Nothing more can be done for this call; the others go on.
        }
    }
};

Responder::Responder(Sink sink) : m_state(std::make_shared<State>()) { m_state->sink = std::move(sink); }

void Responder::resolve(const Json& value) const {
    if (!m_state->replied.exchange(true)) m_state->sink(true, value);
}

void Responder::reject(const Json& value) const {
    if (!m_state->replied.exchange(true)) m_state->sink(false, value);
}

void Responder::endsTheProgram() const { m_state->endsTheProgram = true; }

bool Responder::replied() const { return m_state->replied.load(); }

std::string commandNotFound(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

std::string argumentError(std::string_view command, std::string_view key, std::string_view what) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
           std::string(what);
}

namespace {

std::string missingKey(std::string_view command, std::string_view key) {
    return argumentError(command, key,
                         "command " + std::string(command) + " missing required key " + std::string(key));
}

std::string wrongType(std::string_view command, std::string_view key, std::string_view typeName) {
    return argumentError(command, key, "invalid type: expected " + std::string(typeName));
}

template <class T>
Result<T> typedArg(const CommandCall& call, std::string_view key, bool (Json::*is)() const,
                   std::string_view typeName) {
    const auto it = call.args.find(key);
    if (it == call.args.end() || it->is_null()) return error(missingKey(call.command, key));
    if (!((*it).*is)()) return error(wrongType(call.command, key, typeName));
    return it->get<T>();
}

std::string boundText(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return Json(v).dump();
}

std::string rangeText(double min, double max) { return boundText(min) + " to " + boundText(max); }

// A finite number from `min` to `max`, named `key` in the error.
Result<double> numberInRange(std::string_view command, std::string_view key, const Json& value, double min,
                             double max) {
    if (!value.is_number()) return error(wrongType(command, key, "a number"));
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < min || v > max)
        return error(argumentError(command, key, "out of range: expected a number from " + rangeText(min, max)));
    return v;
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

Result<int> intArg(const CommandCall& call, std::string_view key, int min, int max) {
    const auto it = call.args.find(key);
    if (it == call.args.end() || it->is_null()) return error(missingKey(call.command, key));
    auto v = numberInRange(call.command, key, *it, min, max);
    if (!v) return error(v.error());
    if (*v != std::trunc(*v))
        return error(argumentError(call.command, key, "invalid value: expected an integer"));
    return static_cast<int>(*v);
}

Result<std::string> textField(std::string_view command, const Json& object, std::string_view field,
                              std::string fallback) {
    const auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (!it->is_string()) return error(wrongType(command, field, "a string"));
    return it->get<std::string>();
}

Result<bool> flagField(std::string_view command, const Json& object, std::string_view field, bool fallback) {
    const auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) return error(wrongType(command, field, "a boolean"));
    return it->get<bool>();
}

Result<std::optional<double>> numberField(std::string_view command, const Json& object, std::string_view field,
                                          double min, double max, bool required) {
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) {
        if (required) return error(missingKey(command, field));
        return std::optional<double>();
    }
    auto v = numberInRange(command, field, *it, min, max);
    if (!v) return error(v.error());
    return std::optional<double>(*v);
}

}  // namespace fw
