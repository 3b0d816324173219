#pragma once

#include "support/TempFolder.h"
#include "vault/Vault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::vault::test {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

inline std::string textOf(const SecureBuffer& buffer) {
    auto view = buffer.read();
    return {view.bytes().begin(), view.bytes().end()};
}

inline std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The app folder layout of the product inside a fresh temporary folder. Vaults use the cheapest Argon2 limits so
// that a test costs milliseconds; the limits themselves are covered by a dedicated test.
class VaultFixture : public ::testing::Test {
protected:
    static constexpr std::string_view kPassword = "visitor-3f9a1c";
    static constexpr std::string_view kClient = "korvex-client";

    Vault makeVault() const { return Vault(m_app, m_salt, KdfLimits::fastest()); }

    /// A vault loaded from the snapshot path, failing the test when it does not open.
    Vault openVault(std::string_view password = kPassword) const {
        Vault vault = makeVault();
        auto loaded = vault.load(m_snapshot, password);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        return vault;
    }

    /// Saves a snapshot holding one client with one record.
    void saveSample(std::string_view key = "korvex.savedLogins", std::string_view value = R"({"ana":{}})") const {
        Vault vault = openVault();
        ASSERT_TRUE(vault.createClient(kClient));
        ASSERT_TRUE(vault.insert(kClient, key, bytesOf(value)));
        ASSERT_TRUE(vault.save());
    }

    korvex::test::TempFolder m_temp;
    std::filesystem::path m_app = m_temp.path() / "com.korvex.desktop";
    std::filesystem::path m_salt = m_app / kSaltFileName;
    std::filesystem::path m_snapshot = m_app / kSnapshotFileName;
};

} // namespace korvex::vault::test
