#include "Engine/Reflection/ReadContext.h"

namespace Engine {

ReadContext::ReadContext(std::string fileName) : fileName(std::move(fileName)) {}

ReadContext::~ReadContext() = default;

void ReadContext::PushField(std::string_view name) {
    path.emplace_back(std::string(name));
}

void ReadContext::PushIndex(std::size_t index) {
    path.emplace_back(index);
}

void ReadContext::PopPath() {
    if (!path.empty())
        path.pop_back();
}

std::string ReadContext::Path() const {
    std::string out;
    for (const auto& step : path) {
        if (const std::string* name = std::get_if<std::string>(&step)) {
            if (!out.empty())
                out.push_back('.');
            out.append(*name);
        } else {
            out.push_back('[');
            out.append(std::to_string(std::get<std::size_t>(step)));
            out.push_back(']');
        }
    }
    return out;
}

bool ReadContext::Error(std::string_view message) {
    ++errorCount;
    if (errors.size() < MaxErrors) {
        std::string line;
        if (!fileName.empty())
            line.append(fileName).append(": ");
        std::string where = Path();
        if (!where.empty())
            line.append(where).append(": ");
        line.append(message);
        errors.push_back(std::move(line));
    } else if (errors.size() == MaxErrors) {
        errors.push_back((fileName.empty() ? std::string() : fileName + ": ") +
                         "more errors follow; only the first " + std::to_string(MaxErrors) + " are listed");
    }
    return false;
}

std::string ReadContext::ErrorText() const {
    std::string out;
    for (const std::string& e : errors) {
        if (!out.empty())
            out.push_back('\n');
        out.append(e);
    }
    return out;
}

void* ReadContext::ResolveObject(std::string_view, std::string_view) {
    Error("references are not allowed here");
    return nullptr;
}

std::shared_ptr<void> ReadContext::ResolveAsset(std::string_view, std::string_view) {
    Error("references are not allowed here");
    return nullptr;
}

WriteContext::~WriteContext() = default;

std::string WriteContext::ObjectPath(const void*) const {
    return {};
}

} // namespace Engine
