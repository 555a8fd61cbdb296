/*
 * Checks PatchedText, which reads as one text made of kept pieces of an original and newly added
 * pieces, in the order they were given.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PatchedText.h"

namespace {

using dovren::core::PatchedText;

std::string readThrough(const PatchedText& text) {
    return std::string(text.begin(), text.end());
}

TEST(PatchedTextTest, ReadsTheKeptPartsAndTheAddedTextsInOrder) {
    const std::string original = "{\"a\":\"bad\",\"b\":1}";
    PatchedText patched;
    EXPECT_EQ(readThrough(patched), "") << "nothing yet";
    // Keeps bytes 0 to 4. The value "bad" with its quotes fills bytes 5 to 9, so keeping resumes
    // at 10.
    patched.keep(std::string_view(original).substr(0, 5));
    patched.add("\"good\"");
    patched.keep("");  // empty parts are passed over
    patched.add("");
    patched.keep(std::string_view(original).substr(10));
    EXPECT_EQ(readThrough(patched), "{\"a\":\"good\",\"b\":1}");

    PatchedText onlyAdded;
    onlyAdded.add("x");
    onlyAdded.add("yz");
    EXPECT_EQ(readThrough(onlyAdded), "xyz");
}

}  // namespace
