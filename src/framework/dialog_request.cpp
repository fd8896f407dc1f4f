#include "dialog_request.h"

#include "command.h"

namespace fw::dialog {

namespace detail {

namespace {

Result<std::optional<std::string>> optionalText(std::string_view command, const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return error(argumentError(command, key, "invalid type: expected a string"));
    return std::optional<std::string>(it->get<std::string>());
}

Result<bool> optionalFlag(std::string_view command, const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (!it->is_boolean()) return error(argumentError(command, key, "invalid type: expected a boolean"));
    return it->get<bool>();
}

Result<std::vector<Filter>> filtersOf(std::string_view command, const Json& options) {
    std::vector<Filter> filters;
    const auto it = options.find("filters");
    if (it == options.end() || it->is_null()) return filters;
    const auto bad = [&] { return error(argumentError(command, "filters", "expected a list of {name, extensions}")); };
    if (!it->is_array()) return bad();
    for (const Json& entry : *it) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return bad();
        Filter filter{entry["name"].get<std::string>(), {}};
        const auto extensions = entry.find("extensions");
        if (extensions == entry.end() || !extensions->is_array()) return bad();
        for (const Json& extension : *extensions) {
            if (!extension.is_string()) return bad();
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

}  // namespace

}  // namespace detail

Result<FileRequest> readFileRequest(std::string_view command, const Json& args) {
    FileRequest request;
    request.save = command == "save";
    const auto it = args.find("options");
    if (it == args.end() || it->is_null()) return request;
    if (!it->is_object()) return error(argumentError(command, "options", "invalid type: expected an object"));
    const Json& options = *it;

    auto filters = detail::filtersOf(command, options);
    if (!filters) return error(filters.error());
    request.filters = std::move(*filters);
    auto defaultPath = detail::optionalText(command, options, "defaultPath");
    if (!defaultPath) return error(defaultPath.error());
    request.defaultPath = *defaultPath;
    auto title = detail::optionalText(command, options, "title");
    if (!title) return error(title.error());
    request.title = *title;
    if (!request.save) {
        auto multiple = detail::optionalFlag(command, options, "multiple");
        if (!multiple) return error(multiple.error());
        request.multiple = *multiple;
        auto directory = detail::optionalFlag(command, options, "directory");
        if (!directory) return error(directory.error());
        request.directory = *directory;
    }
    return request;
}

Result<MessageRequest> readMessageRequest(std::string_view command, const Json& args) {
    MessageRequest request;
    const auto message = args.find("message");
    if (message == args.end() || !message->is_string())
        return error(argumentError(command, "message", "expected a string"));
    request.message = message->get<std::string>();
    auto title = detail::optionalText(command, args, "title");
    if (!title) return error(title.error());
    request.title = *title;
    auto kind = detail::optionalText(command, args, "kind");
    if (!kind) return error(kind.error());
    if (*kind) {
        if (**kind != "info" && **kind != "warning" && **kind != "error")
            return error(argumentError(command, "kind", "expected info, warning or error"));
        request.kind = **kind;
    }
    return request;
}

std::vector<std::string> nameFilters(const std::vector<Filter>& filters) {
    std::vector<std::string> out;
    for (const Filter& filter : filters) {
        std::string patterns;
        for (const std::string& extension : filter.extensions) {
            if (!patterns.empty()) patterns += ' ';
            patterns += extension == "*" ? "*" : "*." + extension;
        }
        if (patterns.empty()) patterns = "*";
        out.push_back(filter.name + " (" + patterns + ")");
    }
    return out;
}

std::string defaultSuffix(const std::vector<Filter>& filters) {
    if (filters.empty() || filters.front().extensions.empty()) return {};
    const std::string& first = filters.front().extensions.front();
    return first.find_first_of("*?") == std::string::npos ? first : std::string();
}

}  // namespace fw::dialog
