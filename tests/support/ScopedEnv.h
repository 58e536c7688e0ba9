/*
 * Saves a variable's value on construction and puts it back on destruction, whatever set() did
 * between.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// An environment variable set for one test and restored afterwards.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            // Copied because a later setenv may invalidate getenv's pointer.
            m_saved = value;
        }
    }
    ~ScopedEnv() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& value) { setenv(m_name, value.c_str(), 1); }

private:
    // Not copied: the name must outlive this object.
    const char* m_name;
    // Disengaged if the variable was unset, not merely empty.
    std::optional<std::string> m_saved;
};
