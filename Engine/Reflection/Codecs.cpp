/*
 * Reads numbers, float groups and colours out of Json with range checks, and writes float groups
 * back as arrays. ReadFloat narrows what ReadDouble accepts, ReadFloats applies it to each
 * component, and ReadColor builds on ReadFloats or parses hex text. Each reader reports a problem
 * through ctx.Error and returns its result, and the output is assigned only once the whole value
 * has been read.
 */
#include "Engine/Reflection/Codecs.h"

namespace Engine::CodecDetail {

namespace {

std::string Got(const Json& in) {
    // Numbers are shown as written so "expected an integer, got 2.5" says what is wrong.
    if (in.IsNumber())
        return in.Dump();
    return std::string(in.TypeName());
}

bool ReadFloat(const Json& in, float& out, ReadContext& ctx) {
    double v;
    if (!ReadDouble(in, v, ctx))
        return false;
    // A finite double such as 1e39 turns infinite as a float and is refused; NaN (from null) and a
    // true infinity pass.
    if (std::isfinite(v) && std::isinf(static_cast<float>(v)))
        return ctx.Error("number " + in.Dump() + " is out of range for a float");
    out = static_cast<float>(v);
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& text, Color& out, ReadContext& ctx) {
    auto bad = [&] {
        return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    };
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return bad();
    // Alpha starts at 1, so the six-digit form is opaque: #FF8000 gives 1, 128/255 (about 0.502),
    // 0, 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        int hi = Hex(text[1 + k * 2]), lo = Hex(text[2 + k * 2]);
        if (hi < 0 || lo < 0)
            return bad();
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace

std::string ExpectedArray(const Json& in) {
    return "expected an array, got " + std::string(in.TypeName());
}

bool ReadDouble(const Json& in, double& out, ReadContext& ctx) {
    // Null stands for NaN, since JSON has no way to write one as a number.
    if (in.IsNull()) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (!in.IsNumber())
        return ctx.Error("expected a number, got " + std::string(in.TypeName()));
    out = in.AsFloat();
    return true;
}

bool ReadSigned(const Json& in, std::int64_t& out, std::int64_t min, std::int64_t max, ReadContext& ctx) {
    if (!in.IsNumber())
        return ctx.Error("expected an integer, got " + Got(in));
    std::int64_t v;
    if (!in.GetInt64(v)) {
        // Picks the message: a whole number too big for 64 bits, such as 1e30, is out of range,
        // while 2.5 is not an integer.
        double d = in.AsFloat();
        if (in.IsInt() || (std::isfinite(d) && std::trunc(d) == d))
            return ctx.Error("value " + in.Dump() + " is out of range (" + std::to_string(min) + " to " +
                             std::to_string(max) + ")");
        return ctx.Error("expected an integer, got " + Got(in));
    }
    if (v < min || v > max)
        return ctx.Error("value " + std::to_string(v) + " is out of range (" + std::to_string(min) + " to " +
                         std::to_string(max) + ")");
    out = v;
    return true;
}

bool ReadUnsigned(const Json& in, std::uint64_t& out, std::uint64_t max, ReadContext& ctx) {
    if (!in.IsNumber())
        return ctx.Error("expected an integer, got " + Got(in));
    std::uint64_t v;
    double d = in.AsFloat();
    // Wholeness is checked first so that -1 is reported as out of range, not as a non-integer.
    bool integral = in.IsInt() || (std::isfinite(d) && std::trunc(d) == d);
    if (!integral)
        return ctx.Error("expected an integer, got " + Got(in));
    if (!in.GetUInt64(v) || v > max)
        return ctx.Error("value " + in.Dump() + " is out of range (0 to " + std::to_string(max) + ")");
    out = v;
    return true;
}

bool ReadFloats(const Json& in, float* values, const std::string_view* names, std::size_t count,
                std::size_t minCount, std::string_view what, ReadContext& ctx) {
    // Holds at most 4 values, so count must not exceed that. Starting from the current ones lets
    // absent keys or a short array keep them, and a failure leaves the caller's values unchanged.
    float read[4];
    std::copy(values, values + count, read);
    bool ok = true;
    if (in.IsArray()) {
        if (in.Size() < minCount || in.Size() > count)
            return ctx.Error("expected " + std::string(what) + ", got an array of " +
                             std::to_string(in.Size()) + " items");
        ok = ReadItems(
            in, [&](std::size_t i, const Json& item) { return ReadFloat(item, read[i], ctx); }, ctx);
    } else if (in.IsObject()) {
        for (std::size_t i = 0; i < count; ++i)
            if (const Json* item = in.Find(names[i])) {
                PathScope scope(ctx, names[i]);
                // ReadFloat comes before ok, so later components are still read, and their errors
                // reported, after one fails.
                ok = ReadFloat(*item, read[i], ctx) && ok;
            }
    } else {
        return ctx.Error("expected " + std::string(what) + ", got " + std::string(in.TypeName()));
    }
    if (ok)
        std::copy(read, read + count, values);
    return ok;
}

// Writes the array form even for values that were read from an object.
Json WriteFloats(const float* values, std::size_t count) {
    Json::Items items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.emplace_back(values[i]);
    return Json(std::move(items));
}

bool ReadColor(const Json& in, Color& out, ReadContext& ctx) {
    if (in.IsString())
        return ReadHexColor(in.AsString(), out, ctx);
    static constexpr std::string_view names[] = {"r", "g", "b", "a"};
    float v[4] = {out.r, out.g, out.b, out.a};
    // Without this a three-item array would keep the alpha already in out, as an object with no
    // "a" key does.
    if (in.IsArray() && in.Size() == 3)
        v[3] = 1; // [r, g, b] is an opaque colour
    if (!ReadFloats(in, v, names, 4, 3, "a colour [r, g, b, a], {\"r\": .., ..} or \"#RRGGBB\"", ctx))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace Engine::CodecDetail
