#pragma once

#include <string>
#include <string_view>

#include "acl.h"
#include "byte_handoff.h"
#include "json.h"
#include "result.h"

namespace fw::fs {

// The file-system commands the pages may call, apart from any toolkit so that tests can
// run them on a temporary folder. Every path is judged by the scope first.
//
//   exists          {path}        -> true or false
//   read_file       {path}        -> a path of the application's origin that serves the bytes
//                                    once (see byte_handoff.h)
//   read_text_file  {path}        -> the text, invalid UTF-8 replaced
//   stat            {path}        -> {isFile, isDirectory, isSymlink, size, mtime}
//                                    (links followed; mtime in ms since the epoch or null)
//   write_text_file {path, data}  -> null; creates the file, or replaces it once the UTF-8
//                                    text is whole on disk (a failure leaves it as it was)
//
// True for one of the commands above.
bool isCommand(std::string_view command);

// The result or the error text for the page; `home` is the value of $HOME for the scope;
// read_file leaves the bytes in `handoff`.
Result<Json> runCommand(std::string_view command, const Json& args, const Acl& acl, std::string_view home,
                        ByteHandoff& handoff);

}  // namespace fw::fs
