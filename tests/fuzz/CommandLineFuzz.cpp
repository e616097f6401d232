// The command line: the input split at NUL bytes into arguments.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/services/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Stands in the place of argv[0], the program name.
    std::vector<std::string> arguments{"quorvane"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // The last piece is added even when empty, so an input of no bytes still gives two arguments.
    arguments.push_back(current);
    std::vector<const char*> argv;
    // Pointers are collected only once the list is complete, because growing it could move the
    // strings and leave them dangling.
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    const auto options = Engine::CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
    if (options.frames < 0)
        __builtin_trap();
    return 0;
}
