/*
 * Runs HTTP GET transfers on one shared curl multi handle, so that sending returns at once and the
 * frame loop does the work. SendWebRequest sets up an easy handle, adds it to the multi handle and
 * enters it in a map from handle to request. Pump advances the transfers, finds the request of
 * each finished handle in that map and turns curl's code and the HTTP status into its result. The
 * shared state has no lock, so sending, pumping and destroying requests belong on one thread.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <charconv>
#include <cmath>
#include <map>

#include "platform/objects/World.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace Engine {

// The easy handle holds raw pointers to errorBuffer and to the request itself, so both must stay
// where they are until the handle is cleaned up.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    bool inMulti = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* request = static_cast<WebRequest*>(user);
        const std::size_t bytes = size * count;
        // Checked before appending, so the body never exceeds the limit: 1 << 20 is 1048576 bytes,
        // a body of exactly that size is accepted, and one more byte ends the transfer. The flag
        // lets Pump tell this refusal from other write errors.
        if (request->body.size() + bytes > MaxResponseBytes) {
            request->tooLarge = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        request->body.append(data, bytes);
        return bytes;
    }
};

namespace {

struct Transfers {
    CURLM* multi = nullptr;
    // Not owning. An entry lasts from a successful add to the multi handle until Pump finishes the
    // request or its destructor runs, so the pointers stay valid.
    std::map<CURL*, WebRequest*> running;
    int frameCallback = 0;

    Transfers()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Transfers()
    {
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }
};

Transfers& State()
{
    // Built on first use, so curl's global set-up comes before the first easy handle is made.
    static Transfers transfers;
    return transfers;
}

// A setting in seconds, or the fallback (with a warning naming the setting, never its value) when it
// is missing, not a number or not positive.
long Milliseconds(const char* setting, double fallbackSeconds)
{
    const std::string text = Settings::Get(setting);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "2.5" gives 2500 ms, while "10s" leaves a rest and falls
    // back. Writing !(seconds > 0) also turns away NaN, which fails every comparison.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(seconds > 0) ||
        !std::isfinite(seconds)) {
        if (!text.empty())
            Log::Warning(std::string("WebRequest: the setting ") + setting + " is not a positive number of seconds; " +
                         std::to_string(static_cast<int>(fallbackSeconds)) + " s apply");
        seconds = fallbackSeconds;
    }
    // The cap of one day gives at most 86400000 ms, which fits even a 32-bit long.
    return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

} // namespace

WebRequest::WebRequest(std::string url_) : url(std::move(url_)), transfer(std::make_unique<Transfer>()) {}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) { return std::unique_ptr<WebRequest>(new WebRequest(std::move(url))); }

WebRequest::~WebRequest()
{
    // There is no handle if the request was never sent or curl could not make one.
    if (!transfer->easy)
        return;
    auto& state = State();
    // A handle must leave the multi handle before it is cleaned up. Once Pump has finished the
    // request inMulti is false, and only the cleanup is left to do.
    if (transfer->inMulti)
        curl_multi_remove_handle(state.multi, transfer->easy);
    state.running.erase(transfer->easy);
    curl_easy_cleanup(transfer->easy);
}

void WebRequest::SendWebRequest()
{
    if (sent)
        return;
    sent = true;
    auto& state = State();
    // The first request sent registers the pump, and later ones find the id set and share it.
    if (!state.frameCallback)
        state.frameCallback = World::AddFrameCallback(FrameStage::Network, [] { Pump(); });

    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy) {
        result = WebRequestResult::ConnectionError;
        error = "the HTTP client could not make a request";
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds("HttpConnectTimeoutSeconds", 10));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds("HttpTimeoutSeconds", 30));

    // On failure the easy handle stays with the request, outside the map, and the destructor frees
    // it.
    if (curl_multi_add_handle(state.multi, easy) != CURLM_OK) {
        result = WebRequestResult::ConnectionError;
        error = "the HTTP client could not start the request";
        return;
    }
    transfer->inMulti = true;
    state.running[easy] = this;
}

void WebRequest::CloseIdleConnections()
{
    auto& state = State();
    // Replacing the multi handle under a running transfer would cut that request off from Pump,
    // and it would never be done.
    if (!state.running.empty())
        return;
    curl_multi_cleanup(state.multi);
    state.multi = curl_multi_init();
}

std::size_t WebRequest::InFlightCount() { return State().running.size(); }

void WebRequest::Pump()
{
    auto& state = State();
    if (state.running.empty())
        return;
    int stillRunning = 0;
    curl_multi_perform(state.multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = state.running.find(easy);
        // The message belongs to the multi handle and does not survive this call, which is why its
        // handle and result code were copied out first.
        curl_multi_remove_handle(state.multi, easy);
        if (found == state.running.end())
            continue;
        WebRequest& request = *found->second;
        // Taken out of the map before the outcome is set, so the request no longer counts as in
        // flight. Its easy handle lives on until the request is destroyed.
        state.running.erase(found);
        request.transfer->inMulti = false;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request.responseCode);
        if (code == CURLE_OK) {
            if (request.responseCode >= 200 && request.responseCode < 300) {
                request.result = WebRequestResult::Success;
            } else {
                request.result = WebRequestResult::ProtocolError;
                request.error = "HTTP " + std::to_string(request.responseCode);
            }
        } else if (code == CURLE_WRITE_ERROR && request.tooLarge) {
            request.result = WebRequestResult::DataProcessingError;
            request.error = "the answer is larger than " + std::to_string(MaxResponseBytes) + " bytes";
        } else {
            request.result = WebRequestResult::ConnectionError;
            // curl does not fill the buffer for every failure; when it is empty, the general text
            // for the code is used.
            request.error = request.transfer->errorBuffer[0] ? request.transfer->errorBuffer : curl_easy_strerror(code);
        }
        // A failed request keeps no partial body, nor the page sent along with an error status
        // such as 404.
        if (request.result != WebRequestResult::Success)
            request.body.clear();
    }
}

std::string WebRequest::EscapeURL(std::string_view text)
{
    static constexpr std::string_view Reserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
    static constexpr char Digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes above 127 would be negative and break the range test
        // and the digit lookup. The bytes C3 A9 become "%c3%a9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            escaped.push_back('+');
        } else if (byte < 32 || byte > 126 || Reserved.find(c) != std::string_view::npos) {
            escaped.push_back('%');
            escaped.push_back(Digits[byte >> 4]);
            escaped.push_back(Digits[byte & 0x0F]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

} // namespace Engine
