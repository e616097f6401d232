/*
 * Runs each request as a libcurl easy handle inside one shared multi handle. SendWebRequest
 * configures the handle and records it in the running map; Pump then moves the data, which arrives
 * through Transfer::Write, and turns each completion message into a result, an error text and a
 * status. Failures are reported through the result rather than thrown, so a waiting routine always
 * sees the request finish once sending has failed. The map holds plain pointers to requests it
 * does not own, so a request takes itself out when it is destroyed.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <type_traits>

#include "platform/objects/World.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace Engine {

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    // True while the easy handle belongs to the multi handle, which tells the destructor whether
    // it must be taken out first.
    bool inMulti = false;
    // libcurl keeps a pointer to this buffer, so it has to live as long as the easy handle does.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Called by libcurl from within multiPerform, possibly many times for one answer, so the body
    // grows piece by piece.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* request = static_cast<WebRequest*>(user);
        const std::size_t bytes = size * count;
        // Checked before appending, so the body never exceeds the limit. With 1,048,000 bytes
        // held, a piece of 1,000 would make 1,049,000, above 1,048,576, and is refused whole; a
        // body of exactly the limit passes.
        if (request->body.size() + bytes > MaxResponseBytes) {
            // Lets Pump tell this deliberate stop from other write errors.
            request->tooLarge = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        request->body.append(data, bytes);
        return bytes;
    }
};

namespace {

// libcurl, loaded on the first request rather than at start: with its own dependencies it is a good
// part of what a process start loads, and most runs never send a request. Only its header is used at
// build time.
struct Curl {
    static constexpr const char* Library = "libcurl.so.4";

    bool loaded = false;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;

    Curl()
    {
        // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a request. The
        // library is never closed, so the function pointers stay valid.
        void* library = ::dlopen(Library, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            Log::Error(std::string("WebRequest: the HTTP library ") + Library + " cannot be loaded: " +
                       (why ? why : "unknown error") + "; requests fail");
            return;
        }
        bool found = true;
        // Looks up one function and casts it to the type of the pointer it fills. A single missing
        // name leaves found false for good, and loaded then stays false.
        auto take = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            found = found && function;
        };
        take(globalInit, "curl_global_init");
        take(globalCleanup, "curl_global_cleanup");
        take(multiInit, "curl_multi_init");
        take(multiCleanup, "curl_multi_cleanup");
        take(multiAddHandle, "curl_multi_add_handle");
        take(multiRemoveHandle, "curl_multi_remove_handle");
        take(multiPerform, "curl_multi_perform");
        take(multiInfoRead, "curl_multi_info_read");
        take(easyInit, "curl_easy_init");
        take(easyCleanup, "curl_easy_cleanup");
        take(easySetopt, "curl_easy_setopt");
        take(easyGetinfo, "curl_easy_getinfo");
        take(easyStrerror, "curl_easy_strerror");
        if (!found) {
            Log::Error(std::string("WebRequest: ") + Library + " lacks a function this client calls; requests fail");
            return;
        }
        loaded = true;
    }
};

const Curl& CurlLibrary()
{
    // Built once, so a failed load is logged once and not tried again.
    static const Curl curl;
    return curl;
}

struct Transfers {
    const Curl& curl = CurlLibrary();
    CURLM* multi = nullptr;
    std::map<CURL*, WebRequest*> running;
    ScopedConnection frameCallback;

    Transfers()
    {
        // Without the library the function pointers may be null, so multi stays null and
        // SendWebRequest reports the failure.
        if (!curl.loaded)
            return;
        curl.globalInit(CURL_GLOBAL_DEFAULT);
        multi = curl.multiInit();
    }
    ~Transfers()
    {
        if (!curl.loaded)
            return;
        // The multi handle has to go before libcurl's global state.
        curl.multiCleanup(multi);
        curl.globalCleanup();
    }
};

// Made by the first request sent; what runs before it (or without one) leaves libcurl unloaded.
std::optional<Transfers>& Started()
{
    // The library stays loaded (a fresh process would load the same). A process reset forgets the
    // world's frame callbacks: the pump's connection then reads as disconnected and the next request
    // adds it again.
    static std::optional<Transfers> transfers;
    return transfers;
}

// Creates the state on demand. Code that only looks at the transfers uses Started() instead, so
// that asking for a count or pumping does not load libcurl.
Transfers& State()
{
    auto& transfers = Started();
    if (!transfers)
        transfers.emplace();
    return *transfers;
}

// A setting in seconds, or the fallback (with a warning naming the setting, never its value) when it
// is missing, not a number or not positive.
long Milliseconds(const char* setting, double fallbackSeconds)
{
    const std::string text = Settings::Get(setting);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The end check rejects trailing text such as "30s"; !(seconds > 0) also catches NaN, and
    // isfinite catches infinity, both of which from_chars can parse.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(seconds > 0) ||
        !std::isfinite(seconds)) {
        // Empty text falls back silently; only unusable text is worth a warning.
        if (!text.empty())
            Log::Warning(std::string("WebRequest: the setting ") + setting + " is not a positive number of seconds; " +
                         std::to_string(static_cast<int>(fallbackSeconds)) + " s apply");
        seconds = fallbackSeconds;
    }
    // Capped at one day before the cast, so a huge setting cannot overflow the long: 2.5 gives
    // 2500, and 1e12 gives 86400000.
    return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

} // namespace

WebRequest::WebRequest(std::string url_) : url(std::move(url_)), transfer(std::make_unique<Transfer>()) {}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) { return std::unique_ptr<WebRequest>(new WebRequest(std::move(url))); }

WebRequest::~WebRequest()
{
    // No easy handle exists if the request was never sent or failed before one was made.
    if (!transfer->easy)
        return;
    auto& state = State();
    // libcurl wants a handle out of the multi handle before its cleanup. Erasing the map entry
    // keeps Pump from reaching a destroyed request; for a finished one both steps are already
    // done.
    if (transfer->inMulti)
        state.curl.multiRemoveHandle(state.multi, transfer->easy);
    state.running.erase(transfer->easy);
    state.curl.easyCleanup(transfer->easy);
}

void WebRequest::SendWebRequest()
{
    if (sent)
        return;
    // Set before anything can fail, so a failed request cannot be sent again; a retry needs a new
    // one.
    sent = true;
    auto& state = State();
    if (!state.frameCallback)
        state.frameCallback = World::AddFrameCallback(FrameStage::Network, [] { Pump(); });

    const Curl& curl = state.curl;
    // Setting a result here makes IsDone() true at once, so a waiting routine does not hang.
    if (!curl.loaded || !state.multi) {
        result = WebRequestResult::ConnectionError;
        error = std::string("the HTTP client is not available (") + Curl::Library + " did not load)";
        return;
    }
    transfer->easy = curl.easyInit();
    CURL* easy = transfer->easy;
    if (!easy) {
        result = WebRequestResult::ConnectionError;
        error = "the HTTP client could not make a request";
        return;
    }
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    // The option call is variadic and reads numbers as long, hence the L suffixes and the long
    // types of MaxRedirects and Milliseconds.
    curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for time-outs, as they would affect the whole process.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    // Write gets this pointer back as its user argument; requests cannot be copied or moved, so it
    // stays valid until the destructor.
    curl.easySetopt(easy, CURLOPT_WRITEDATA, this);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds("HttpConnectTimeoutSeconds", 10));
    // This limit covers the whole transfer, connecting included.
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds("HttpTimeoutSeconds", 30));

    // On failure the easy handle is kept for the destructor, which sees inMulti false and only
    // cleans it up.
    if (curl.multiAddHandle(state.multi, easy) != CURLM_OK) {
        result = WebRequestResult::ConnectionError;
        error = "the HTTP client could not start the request";
        return;
    }
    transfer->inMulti = true;
    state.running[easy] = this;
}

void WebRequest::CloseIdleConnections()
{
    if (!Started())
        return;
    auto& state = *Started();
    // Replacing the multi handle drops its connection pool, which is possible only while no
    // transfer is attached to it.
    if (!state.running.empty() || !state.curl.loaded)
        return;
    state.curl.multiCleanup(state.multi);
    state.multi = state.curl.multiInit();
}

std::size_t WebRequest::InFlightCount() { return Started() ? Started()->running.size() : 0; }

void WebRequest::Pump()
{
    if (!Started() || Started()->running.empty())
        return;
    auto& state = *Started();
    const Curl& curl = state.curl;
    int stillRunning = 0;
    // Does not block: it moves whatever data is ready and returns. Completions are then read from
    // the message queue, not from stillRunning.
    curl.multiPerform(state.multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl.multiInfoRead(state.multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        // Read before the handle is removed, because removal invalidates the message.
        const CURLcode code = message->data.result;
        const auto found = state.running.find(easy);
        curl.multiRemoveHandle(state.multi, easy);
        if (found == state.running.end())
            continue;
        WebRequest& request = *found->second;
        state.running.erase(found);
        // The easy handle itself lives on until the request is destroyed; this only stops the
        // destructor from removing it a second time.
        request.transfer->inMulti = false;
        curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &request.responseCode);
        if (code == CURLE_OK) {
            // A completed transfer can still carry a failing status: 204 is a success, while 404
            // becomes a protocol error reading "HTTP 404".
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
            // The buffer holds the more specific message but may be empty, in which case the
            // general text for the code is used.
            request.error = request.transfer->errorBuffer[0] ? request.transfer->errorBuffer : curl.easyStrerror(code);
        }
        // Drops partial bodies and error pages, so Text() has content only after a success.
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
        // Plain char may be signed; without the cast, bytes above 127 would be negative and index
        // Digits wrongly.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            escaped.push_back('+');
        } else if (byte < 32 || byte > 126 || Reserved.find(c) != std::string_view::npos) {
            escaped.push_back('%');
            // High half first: "&" is 0x26 and becomes "%26"; a two-byte UTF-8 character such as
            // C3 A9 becomes "%c3%a9".
            escaped.push_back(Digits[byte >> 4]);
            escaped.push_back(Digits[byte & 0x0F]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

} // namespace Engine
