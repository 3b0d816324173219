#pragma once

// A program file in a folder of its own, for the installer to replace.

#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace korvex::test {

inline std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class InstallerFixture : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_program) << "old program"; }

    /// The folder's file names, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder m_folder;
    std::filesystem::path m_program = m_folder.path() / "korvex";
};

} // namespace korvex::test
