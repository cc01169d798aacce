/*
 * Maps each result code to a fixed text equal to its enumerator's name; callers get string
 * literals, so nothing is allocated or freed.
 */
#include "Engine/Web/WebResult.h"

namespace Engine::Web {

const char* WebResultName(WebResult result) {
    switch (result) {
    case WebResult::Ok:
        return "Ok";
    case WebResult::NoNetwork:
        return "NoNetwork";
    case WebResult::Dns:
        return "Dns";
    case WebResult::Refused:
        return "Refused";
    case WebResult::Tls:
        return "Tls";
    case WebResult::Timeout:
        return "Timeout";
    case WebResult::HttpStatus:
        return "HttpStatus";
    case WebResult::TooLarge:
        return "TooLarge";
    case WebResult::Cancelled:
        return "Cancelled";
    case WebResult::Failed:
        return "Failed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Failed";
}

} // namespace Engine::Web
