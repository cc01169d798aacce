/*
 * Builds the JSON text of a skeleton in one stream, section by section: bones, slots, skins,
 * events and a single one-second clip, "run". The sections refer to each other by generated names
 * (slot s4 sits on bone b4 and starts with attachment a4), so a naming change in one loop has to
 * be made in the others too.
 */
#pragma once
// A generated skeleton the size of Borrik's (25 bones, 25 slots, every bone keyed on rotate,
// translate and scale, every slot on colour, a few attachment swaps and events), shared by the
// allocation test and the update benchmark.

#include <sstream>
#include <string>

namespace SkeletonTest {

// boneCount also sets how many slots, default attachments and timelines are written, so the
// document grows evenly with it.
inline std::string BorrikSizedSkeletonJson(int boneCount = 25) {
    std::ostringstream s;
    s << "{\"bones\":[{\"name\":\"b0\"}";
    // Parent (i - 1) / 2 makes a binary tree: b5 and b6 both hang from b2. The parent's index is
    // below the child's, which keeps parents ahead of their children, as the loader requires.
    for (int i = 1; i < boneCount; ++i)
        s << ",{\"name\":\"b" << i << "\",\"parent\":\"b" << (i - 1) / 2
          << "\",\"x\":0.3,\"y\":0.1,\"rotation\":" << (i * 7) % 40 << ",\"length\":0.3}";
    s << "],\"slots\":[";
    for (int i = 0; i < boneCount; ++i)
        s << (i ? "," : "") << "{\"name\":\"s" << i << "\",\"bone\":\"b" << i << "\",\"attachment\":\"a" << i
          << "\"}";
    s << "],\"skins\":[{\"name\":\"default\",\"attachments\":{";
    for (int i = 0; i < boneCount; ++i)
        s << (i ? "," : "") << "\"s" << i << "\":{\"a" << i << "\":{\"sprite\":\"Part" << i
          << "\",\"x\":0.1,\"width\":0.4,\"height\":0.2},\"alt" << i << "\":{\"sprite\":\"Alt" << i
          << "\",\"width\":0.4,\"height\":0.2}}";
    s << "}},{\"name\":\"coat\",\"attachments\":{";
    // Only even slots get a coat, 13 of the default 25.
    for (int i = 0; i < boneCount; i += 2)
        s << (i ? "," : "") << "\"s" << i << "\":{\"a" << i << "\":{\"sprite\":\"Coat" << i
          << "\",\"width\":0.5,\"height\":0.3}}";
    s << "}}],\"events\":{\"step\":{},\"blink\":{\"int\":1}},\"clips\":{\"run\":{\"bones\":{";
    const char* curve = "\"curve\":[0.25,0.1,0.75,0.9]";
    for (int i = 0; i < boneCount; ++i) {
        s << (i ? "," : "") << "\"b" << i << "\":{\"rotate\":[";
        // Adding i shifts the angles from bone to bone: b0 runs 0, 10, 20, 0, 10 and b1 starts at
        // 10.
        for (int k = 0; k <= 4; ++k)
            s << (k ? "," : "") << "{\"time\":" << k * 0.25 << ",\"value\":" << ((k + i) % 3) * 10 << ","
              << curve << "}";
        s << "],\"translate\":[";
        for (int k = 0; k <= 4; ++k)
            s << (k ? "," : "") << "{\"time\":" << k * 0.25 << ",\"x\":" << (k % 2) * 0.05
              << ",\"y\":" << (k % 3) * 0.02 << (k % 2 ? ",\"curve\":\"stepped\"" : "") << "}";
        s << "],\"scale\":[";
        for (int k = 0; k <= 4; ++k)
            s << (k ? "," : "") << "{\"time\":" << k * 0.25 << ",\"x\":" << 1 + (k % 2) * 0.1 << ",\"y\":1,"
              << curve << "}";
        s << "]}";
    }
    s << "},\"slots\":{";
    for (int i = 0; i < boneCount; ++i) {
        s << (i ? "," : "") << "\"s" << i
          << "\":{\"color\":[{\"time\":0,\"color\":[1,1,1,1]},{\"time\":0.5,\"color\":[1,0.8,0.8,1]},"
          << "{\"time\":1,\"color\":[1,1,1,1]}]";
        // The null name empties the slot from 0.7 until the key at 0.9 brings the first attachment
        // back.
        if (i % 5 == 0)
            s << ",\"attachment\":[{\"time\":0,\"name\":\"a" << i << "\"},{\"time\":0.4,\"name\":\"alt" << i
              << "\"},{\"time\":0.7,\"name\":null},{\"time\":0.9,\"name\":\"a" << i << "\"}]";
        s << "}";
    }
    s << "},\"events\":[{\"time\":0.1,\"name\":\"step\"},{\"time\":0.5,\"name\":\"blink\"},{\"time\":0.6,"
         "\"name\":\"step\"}]}}}";
    return s.str();
}

} // namespace SkeletonTest
