/*
 * Fills in an answer's status and JSON body; AnswerError builds the error object, whose code is
 * separate from the HTTP status, and sends it through AnswerJson.
 */
#include "Server/Http/JsonAnswer.h"

#include <nlohmann/json.hpp>

namespace AdsServer {

void AnswerJson(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_content(json, "application/json");
}

void AnswerError(httplib::Response& res, int status, int code, const std::string& message) {
    AnswerJson(res, status, nlohmann::json{{"code", code}, {"message", message}}.dump());
}

} // namespace AdsServer
