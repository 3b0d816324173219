#include "VaultFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

namespace korvex::vault::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBigValueBytes = 8 * 1024 * 1024;
// Rounds go on past the minimum until enough kills have landed inside a write, so that a fast disk (tmpfs), on which
// writes are brief, still yields evidence instead of a flaky test.
constexpr int kMinRounds = 12;
constexpr int kMaxRounds = 40;
constexpr int kWantedInterruptedWrites = 2;

// Each generation's big value differs from every other generation's in (almost) every byte, so a file mixing two
// generations, or half-written, cannot pass as either.
std::vector<std::uint8_t> generationContent(std::uint64_t generation) {
    std::vector<std::uint8_t> bytes(kBigValueBytes);
    std::uint64_t state = generation * 0x9E3779B97F4A7C15ULL + 1;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (std::size_t b = 0; b < 8; ++b) {
            bytes[i + b] = static_cast<std::uint8_t>(state >> (8 * b));
        }
    }
    return bytes;
}

// Fixed width, so every complete snapshot has the same size and a shorter file is visibly a write in progress.
std::vector<std::uint8_t> generationTag(std::uint64_t generation) {
    char text[21];
    std::snprintf(text, sizeof text, "%020llu", static_cast<unsigned long long>(generation));
    return bytesOf(text);
}

class VaultCrashTest : public VaultFixture {
protected:
    /// Opens the snapshot as a fresh process would and answers the generation it holds, checking that the big
    /// value is exactly that generation's.
    std::uint64_t verifiedGeneration() const {
        Vault vault = makeVault();
        auto loaded = vault.load(m_snapshot, kPassword);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        if (!loaded) {
            return 0;
        }
        auto tag = vault.get(kClient, "generation");
        auto big = vault.get(kClient, "big");
        EXPECT_TRUE(tag && tag->has_value() && big && big->has_value());
        if (!(tag && tag->has_value() && big && big->has_value())) {
            return 0;
        }
        const std::uint64_t generation = std::stoull(textOf(**tag));
        EXPECT_TRUE((*big)->equals(generationContent(generation))) << "generation " << generation << " is mixed";
        return generation;
    }

    /// Runs in the forked child: saves ever newer generations until killed.
    [[noreturn]] void saveForever(std::uint64_t generation) const {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Vault vault = makeVault();
        if (!vault.load(m_snapshot, kPassword)) {
            ::_exit(2);
        }
        for (int i = 0; i < 100000; ++i) {
            ++generation;
            if (!vault.insert(kClient, "big", generationContent(generation)) ||
                !vault.insert(kClient, "generation", generationTag(generation)) || !vault.save()) {
                ::_exit(3);
            }
        }
        ::_exit(0);
    }

    /// Sizes of the temporary files that interrupted saves left behind.
    /// True while a save is visibly under way: a temporary file exists, or the snapshot itself is not complete.
    bool writeInProgress(std::uintmax_t completeSize) const {
        std::error_code ec;
        const auto size = fs::file_size(m_snapshot, ec);
        return !leftovers().empty() || ec || size != completeSize;
    }

    std::vector<std::uintmax_t> leftovers() const {
        std::vector<std::uintmax_t> sizes;
        for (const auto& entry : fs::directory_iterator(m_app)) {
            if (entry.path().filename().string().ends_with(".tmp")) {
                sizes.push_back(entry.file_size());
            }
        }
        return sizes;
    }
};

TEST_F(VaultCrashTest, KilledSaveLeavesEitherTheOldOrTheNewSnapshot) {
    {
        Vault vault = openVault();
        ASSERT_TRUE(vault.createClient(kClient));
        ASSERT_TRUE(vault.insert(kClient, "big", generationContent(0)));
        ASSERT_TRUE(vault.insert(kClient, "generation", generationTag(0)));
        ASSERT_TRUE(vault.save());
    }
    const auto completeSize = fs::file_size(m_snapshot);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(30, 800);
    std::uniform_int_distribution<int> soonAfterStartUs(0, 300);
    std::uniform_int_distribution<int> laterUs(0, 15000);
    RecordProperty("seed", std::to_string(seed));
    std::cout << "[ evidence ] seed " << seed << "\n";

    std::uint64_t generation = 0;
    int interruptedWrites = 0;
    int round = 0;
    for (; round < kMaxRounds; ++round) {
        if (round >= kMinRounds && interruptedWrites >= kWantedInterruptedWrites && generation > 0) {
            break;
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(generation);
        }
        // Writing the file is a few milliseconds of a much longer save cycle, so purely random kills rarely hit it.
        // Every other round therefore waits until a write is visibly under way and kills a random moment later:
        // either just after it started, or up to the rename and syncs that end it.
        const bool aimAtWrite = round % 2 == 1;
        const auto started = std::chrono::steady_clock::now();
        if (aimAtWrite) {
            const auto deadline = started + std::chrono::seconds(3);
            while (!writeInProgress(completeSize) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            std::this_thread::sleep_for(
                std::chrono::microseconds(round % 4 == 1 ? soonAfterStartUs(random) : laterUs(random)));
        } else {
            // On a busy machine one save can outlast every random moment; until a save has landed, the random
            // moment counts from the end of one, so that the run always shows progress.
            if (generation == 0) {
                const auto deadline = started + std::chrono::seconds(60);
                while (!writeInProgress(completeSize) && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                while (writeInProgress(completeSize) && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        const auto killedAfter =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended on its own: " << status;

        const auto partial = leftovers();
        interruptedWrites += partial.empty() ? 0 : 1;
        const std::uint64_t reached = verifiedGeneration(); // also deletes the leftovers
        std::cout << "[ evidence ] round " << round << (aimAtWrite ? " (aimed at a write)" : " (random moment)")
                  << ": killed after " << static_cast<double>(killedAfter.count()) / 1000.0 << " ms, generation "
                  << generation << " -> " << reached << ", temporary files left " << partial.size();
        for (const auto size : partial) {
            std::cout << " (" << size << " of about " << kBigValueBytes << " bytes)";
        }
        std::cout << "\n";
        ASSERT_GE(reached, generation) << "an older snapshot came back";
        generation = reached;
        EXPECT_TRUE(leftovers().empty()) << "a later load keeps stale temporary files";
    }
    std::cout << "[ evidence ] " << generation << " generations saved, " << interruptedWrites << " of " << round
              << " kills landed inside a write\n";
    RecordProperty("generations", std::to_string(generation));
    RecordProperty("interruptedWrites", std::to_string(interruptedWrites));
    // Without progress, or without a single kill inside a write, the test would prove nothing about interrupted saves.
    EXPECT_GT(generation, 0u);
    EXPECT_GT(interruptedWrites, 0);
}

} // namespace
} // namespace korvex::vault::test
