// The scenario script: its commands, parsed up front so a bad line stops the run
// before anything happens.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    int Line = 0;              // 1-based line number in the script
    std::string Name;          // the command word
    std::vector<std::string> Words; // the words after it
    std::string Rest;          // the text after the command word (TEXT arguments)
};

struct ScriptError {
    int Line = 0;
    std::string Message;
};

// Reads and checks every line; returns the commands, or the first error.
std::vector<ScriptCommand> ParseScript(std::istream& In, std::optional<ScriptError>& Error);

// Whole-number and floating-point arguments; nullopt when the text is not one.
std::optional<long long> ParseInteger(const std::string& Text);
std::optional<double> ParseDouble(const std::string& Text);
