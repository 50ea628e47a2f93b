// Test support shared by the test programs: a scratch directory, as a member or as a fixture's base, and
// whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// A fresh directory under the test temp directory, removed with everything in it at destruction.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "zk") {
        std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The scratch directory of a fixture, as a base placed before the test engine (test_engine.h) so that
// it outlives the files the engine's systems still have open or write as they close. Dir is
// ScratchDir or a folder's own kind of it.
template <class Dir = ScratchDir>
struct WithScratchDir {
    Dir dir;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace test_support
