#pragma once
// HTTP GET requests that never block the frame. Requests run over one libcurl multi handle that the
// frame loop pumps once per frame (its Network stage), so any number can be in flight at once; a
// routine waits for IsDone() and then reads the outcome:
//
//   auto request = WebRequest::Get(url);
//   request->SendWebRequest();
//   co_await WaitUntil([&request] { return request->IsDone(); });
//   if (request->Result() == WebRequestResult::Success) use(request->Text());
//
// Destroying a request cancels it. The time-outs are the settings "HttpConnectTimeoutSeconds" and
// "HttpTimeoutSeconds"; TLS peers are verified, at most MaxRedirects redirects are followed, only
// http and https are spoken, and a body larger than MaxResponseBytes ends the request as a data
// processing error.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,      // no answer: refused, unreachable, timed out, TLS failure, too many redirects
    ProtocolError,        // the server answered with a status other than 2xx
    DataProcessingError,  // the answer could not be taken in (too large)
};

class WebRequest {
public:
    static constexpr long MaxRedirects = 5;
    static constexpr std::size_t MaxResponseBytes = 1 << 20;

    [[nodiscard]] static std::unique_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer; a second call does nothing.
    void SendWebRequest();

    const std::string& Url() const { return url; }
    bool IsDone() const { return result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return result; }
    // The HTTP status of the last answer, 0 when none came.
    long ResponseCode() const { return responseCode; }
    // The body as received (UTF-8 expected; not inspected).
    const std::string& Text() const { return body; }
    // What went wrong, for the log; "" on success.
    const std::string& Error() const { return error; }

    // Requests sent and not yet finished or destroyed.
    static std::size_t InFlightCount();

    // Advances every transfer and finishes the completed ones. The frame loop calls it; tests that
    // run no frames may call it themselves.
    static void Pump();

    // Closes the connections kept open for reuse while no request is in flight (a server about to stop
    // would otherwise wait for them).
    static void CloseIdleConnections();

    // Escapes text for a query value: space as "+", every byte below 32 or above 126 and each of
    // @ & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ] " ` as "%" and two lowercase hex digits.
    static std::string EscapeURL(std::string_view text);

    struct Transfer; // libcurl's side, in the .cpp

private:
    explicit WebRequest(std::string url);
    friend struct Transfer;

    std::string url;
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string body;
    std::string error;
    bool sent = false;
    bool tooLarge = false;
    std::unique_ptr<Transfer> transfer;
};

} // namespace Engine
