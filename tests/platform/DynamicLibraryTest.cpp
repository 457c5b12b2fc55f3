/*
 * Loads a shared library by absolute path and calls one function from it; failures come back as
 * null.
 */
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(DynamicLibrary, RefusesRelativePathsAndReportsMissingFiles)
{
    std::string error;
    // The loader's own search could find this bare name, so null here means the path was refused.
    EXPECT_EQ(platform::LoadLibraryAbsolute("libm.so.6", &error), nullptr);
    EXPECT_NE(error.find("absolute"), std::string::npos);
    error.clear();
    EXPECT_EQ(platform::LoadLibraryAbsolute("/nonexistent/libnothing.so", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(DynamicLibrary, ResolvesExportsByNameAndMissesUnknownOnes)
{
    void* lib = platform::LoadLibraryAbsolute("/lib/x86_64-linux-gnu/libm.so.6");
    ASSERT_NE(lib, nullptr);
    // A symbol carries no type, so the cast must match the signature of cos.
    auto cosine = reinterpret_cast<double (*)(double)>(platform::ResolveSymbol(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(platform::ResolveSymbol(lib, "no_such_export"), nullptr);
    EXPECT_EQ(platform::ResolveSymbol(nullptr, "cos"), nullptr);
}

}  // namespace
