#pragma once
// Answers in the server's JSON shape: errors are {"code": N, "message": "text"}.

#include <httplib.h>
#include <string>

namespace AdsServer {

void AnswerJson(httplib::Response& res, int status, const std::string& json);
void AnswerError(httplib::Response& res, int status, int code, const std::string& message);

} // namespace AdsServer
