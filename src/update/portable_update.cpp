#include "portable_update.h"

#include "base64_text.h"
#include "config/edition_identifier.h"
#include "framework/runtime.h"

namespace update {

namespace {

fw::Result<std::string> configuredKey(const fw::Json& serviceSettings) {
    const fw::Error missing = fw::error("falta a chave pública do atualizador");
    if (!serviceSettings.is_object()) return missing;
    const auto updater = serviceSettings.find("updater");
    if (updater == serviceSettings.end() || !updater->is_object()) return missing;
    const auto key = updater->find("pubkey");
    if (key == updater->end() || !key->is_string()) return missing;
    return key->get<std::string>();
}

}  // namespace

fw::Result<MinisignPublicKey> decode_update_key(std::string_view base64Text) {
    auto text = decode_base64_text(base64Text);
    if (!text) return fw::error(text.error());
    return decode_minisign_public_key(*text);
}

fw::Result<MinisignSignature> decode_update_signature(std::string_view base64Text) {
    auto text = decode_base64_text(base64Text);
    if (!text) return fw::error(text.error());
    return decode_minisign_signature(*text);
}

fw::Result<void> install_portable_update(const PortableUpdateEnvironment& env, std::string_view url,
                                         std::string_view signature) {
    // The folder lookup runs whatever the identifier says.
    const bool portable = env.hasPortableDataDir && env.hasPortableDataDir();
    if (!portable && env.identifier != config::kEditionIdentifier) return fw::error("não é a versão portátil");

    auto keyText = configuredKey(env.serviceSettings);
    if (!keyText) return fw::error(keyText.error());
    auto key = decode_update_key(*keyText);
    if (!key) return fw::error(key.error());
    auto sig = decode_update_signature(signature);
    if (!sig) return fw::error(sig.error());

    auto response = http_get(url, env.http);
    if (response) {
        if (auto status = error_for_status(*response); !status) response = fw::error(status.error());
    }
    if (!response) return fw::error("não foi possível descarregar: " + response.error());

    // Nothing reaches the disk before this.
    if (!minisign_verify(*key, *sig, response->body))
        return fw::error("a assinatura da atualização não confere: não foi instalada");

    return swap_in_executable(*env.files, response->body);
}

void portable_update(fw::CommandCall call, PortableUpdateEnvironment env) {
    fw::runtime::spawnCommand(std::move(call), [env = std::move(env)](const fw::CommandCall& call) {
        const auto url = fw::stringArg(call, "url");
        if (!url) return call.responder.reject(url.error());
        const auto signature = fw::stringArg(call, "signature");
        if (!signature) return call.responder.reject(signature.error());
        // The gate is given back before the answer goes out, so the page may try again at once.
        const auto installed = [&]() -> fw::Result<void> {
            InstallGate::Pass pass(*env.gate);
            if (!pass) return fw::error(std::string(kInstallRunning));
            if (auto r = install_portable_update(env, *url, *signature); !r) return r;
            if (env.restart) {
                if (auto r = env.restart(); !r) return r;
            }
            // The program ends and starts again on the new files, which no other install
            // may touch from now on.
            pass.keepClosed();
            return {};
        }();
        // On success the page's call stays open: the program ends and the page with it.
        if (!installed) call.responder.reject(installed.error());
        else call.responder.endsTheProgram();
    });
}

}  // namespace update
