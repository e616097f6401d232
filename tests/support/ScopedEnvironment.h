#pragma once
// Sets and unsets environment variables for one test and puts every touched variable back afterwards.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // A null value unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        Remember(name);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    void Unset(const std::string& name) { Set(name, nullptr); }

private:
    void Remember(const std::string& name)
    {
        if (saved.count(name))
            return;
        const char* current = std::getenv(name.c_str());
        saved[name] = current ? std::optional<std::string>(current) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace TestSupport
