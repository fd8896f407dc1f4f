#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "executable_swap.h"
#include "framework/command.h"
#include "framework/json.h"
#include "framework/result.h"
#include "http_client.h"
#include "install_gate.h"
#include "minisign.h"

namespace update {

// What the self-update reads and acts on; the host fills it from the running program.
struct PortableUpdateEnvironment {
    std::function<bool()> hasPortableDataDir;  // looks for the folder, with its effects
    std::string identifier;                    // the application identifier
    fw::Json serviceSettings = fw::Json::object();  // the configuration's settings by service name
    HttpSettings http;                              // the program: defaults
    SwapFileSystem* files = &system_swap_file_system();
    std::function<fw::Result<void>()> restart;  // fails with the system's text when it cannot
    std::shared_ptr<InstallGate> gate = process_install_gate();
};

// The key and the signature as the configuration and the manifest carry them: base64 of
// the minisign file's text. Failures give the decoder's text.
fw::Result<MinisignPublicKey> decode_update_key(std::string_view base64Text);
fw::Result<MinisignSignature> decode_update_signature(std::string_view base64Text);

// Every step up to the swap: edition, key, signature, download, verification, files.
// On success the new executable is in place and the program may restart.
fw::Result<void> install_portable_update(const PortableUpdateEnvironment& env, std::string_view url,
                                         std::string_view signature);

// The command `portable_update` {url, signature}: runs on the asynchronous run-time,
// restarts the program on success (no answer) and rejects with the failure's text. One
// install at a time through the gate, from the download to the restart.
void portable_update(fw::CommandCall call, PortableUpdateEnvironment env);

}  // namespace update
