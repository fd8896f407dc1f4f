#include "portable_update.h"

#include <memory>
#include <mutex>

#include "base64_text.h"
#include "framework/runtime.h"

namespace update {

namespace {

constexpr std::string_view kEditionIdentifier = "pt.vadrel.pralvedor";

// Two installs at once would remove each other's files; one waits for the other.
std::mutex& installLock() {
    static std::mutex lock;
    return lock;
}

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
    if (!portable && env.identifier != kEditionIdentifier) return fw::error("não é a versão portátil");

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

    std::lock_guard lock(installLock());
    return swap_in_executable(*env.files, response->body);
}

void portable_update(fw::CommandCall call, PortableUpdateEnvironment env) {
    fw::runtime::spawn([call = std::move(call), env = std::move(env)] {
        const auto url = fw::stringArg(call, "url");
        if (!url) return call.responder.reject(url.error());
        const auto signature = fw::stringArg(call, "signature");
        if (!signature) return call.responder.reject(signature.error());
        if (auto installed = install_portable_update(env, *url, *signature); !installed)
            return call.responder.reject(installed.error());
        // The page's call stays open: the program ends and starts again.
        if (env.restart) env.restart();
    });
}

}  // namespace update
