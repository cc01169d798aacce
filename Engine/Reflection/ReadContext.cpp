/*
 * Tracks where a read stands in its input and collects the errors found there. A field or index
 * step is pushed before a value is read and popped after it, so Error can put the current path in
 * front of a message without being told it. Pushes and pops must balance, or later messages name
 * the wrong place. The base reference hooks refuse through the same Error.
 */
#include "Engine/Reflection/ReadContext.h"

namespace Engine {

ReadContext::ReadContext(std::string fileName) : fileName(std::move(fileName)) {}

ReadContext::~ReadContext() = default;

void ReadContext::PushField(std::string_view name) {
    // PopPath leaves old steps in place, so the vector grows only when the path goes deeper than
    // before. A reused step keeps its stale name or index, which is why isIndex is set on each
    // push.
    if (depth == steps.size())
        steps.emplace_back();
    Step& step = steps[depth++];
    step.name.assign(name);
    step.isIndex = false;
}

void ReadContext::PushIndex(std::size_t index) {
    if (depth == steps.size())
        steps.emplace_back();
    Step& step = steps[depth++];
    step.index = index;
    step.isIndex = true;
}

void ReadContext::PopPath() {
    if (depth > 0)
        --depth;
}

std::string ReadContext::Path() const {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) {
        const Step& step = steps[i];
        if (!step.isIndex) {
            if (!out.empty())
                out.push_back('.');
            out.append(step.name);
        } else {
            out.push_back('[');
            out.append(std::to_string(step.index));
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
        // This closing line brings the size to 101, so later calls match neither branch and only
        // errorCount goes on rising.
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
