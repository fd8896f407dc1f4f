#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "result.h"

namespace fw::dialog {

// One entry of a dialog's file-type list: a name and the extensions it covers (without the dot).
struct Filter {
    std::string name;
    std::vector<std::string> extensions;
};

// The options of the file dialogs, read from the page's `options` object:
//   {multiple?, directory?, filters?: [{name, extensions}], defaultPath?, title?}
struct FileRequest {
    bool save = false;
    bool multiple = false;
    bool directory = false;
    std::vector<Filter> filters;
    std::optional<std::string> defaultPath;
    std::optional<std::string> title;
};

// The message box's arguments: {message, title?, kind?: "info" | "warning" | "error"}.
struct MessageRequest {
    std::string message;
    std::optional<std::string> title;
    std::string kind = "info";
};

// `command` is "open" or "save"; a malformed argument gives the framework's argument error.
Result<FileRequest> readFileRequest(std::string_view command, const Json& args);
Result<MessageRequest> readMessageRequest(std::string_view command, const Json& args);

// The toolkit's name filters, one per entry: "Perfil da projeção (*.json)".
std::vector<std::string> nameFilters(const std::vector<Filter>& filters);

// The extension a saved name gets when typed without one: the first filter's first
// extension, unless it is a wildcard; empty when there is none.
std::string defaultSuffix(const std::vector<Filter>& filters);

}  // namespace fw::dialog
