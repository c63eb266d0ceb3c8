// Parsing and checking of scenario scripts.
#include "Script.h"

#include <charconv>
#include <map>
#include <sstream>

namespace {

// How many words each command takes: a minimum and a maximum (-1: any).
struct Arity {
    int Min;
    int Max;
};

// The parser refuses a word that is not in this table, so a new command needs an entry here as
// well as a branch in Runner::Run. The limits also protect the later indexing of Words: "key"
// takes 1 to 4 words, a key and up to three modifiers.
const std::map<std::string, Arity>& Commands()
{
    static const std::map<std::string, Arity> Table = {
        {"seed", {1, 1}},   {"start", {0, 0}},     {"tick", {1, 1}},    {"ticks", {2, 2}},
        {"wait", {1, 1}},   {"move", {2, 2}},      {"press", {0, 1}},   {"key", {1, 4}},
        {"type", {0, -1}},  {"focus", {1, 1}},     {"resize", {2, 2}},  {"close", {0, 0}},
        {"fail-mode", {1, 1}}, {"set", {2, 2}},    {"spawn", {1, -1}},  {"poke", {1, -1}},
        {"print", {1, 1}},  {"snapshot", {1, 1}},
    };
    return Table;
}

// Returns the complaint, or an empty string when the words are acceptable. It reads W[0] and W[1]
// without looking at the size, so the word count must have been checked first. The value of "set"
// is not examined here; Runner::Run does that when the command is reached.
std::string CheckArguments(const ScriptCommand& C)
{
    const auto& W = C.Words;
    auto IsInteger = [](const std::string& S) { return ParseInteger(S).has_value(); };
    if (C.Name == "seed" || C.Name == "tick" || C.Name == "wait") {
        if (!IsInteger(W[0]))
            return "a whole number is expected";
    } else if (C.Name == "ticks" || C.Name == "move" || C.Name == "resize") {
        if (!IsInteger(W[0]) || !IsInteger(W[1]))
            return "two whole numbers are expected";
    } else if (C.Name == "press") {
        if (!W.empty() && W[0] != "left" && W[0] != "right" && W[0] != "middle")
            return "press takes left, right or middle";
    } else if (C.Name == "key") {
        static const char* Names[] = {"esc", "enter", "backspace", "left", "right", "home", "end", "delete"};
        // A key is either a number, taken as the key code itself, or one of the names that KeyCode
        // in the runner translates. The two lists have to agree, because KeyCode treats any other
        // word as a number.
        bool Known = IsInteger(W[0]);
        for (const char* N : Names)
            Known = Known || W[0] == N;
        if (!Known)
            return "unknown key '" + W[0] + "'";
        for (std::size_t I = 1; I < W.size(); ++I)
            if (W[I] != "alt" && W[I] != "shift" && W[I] != "ctrl")
                return "unknown modifier '" + W[I] + "'";
    } else if (C.Name == "fail-mode") {
        if (W[0] != "on" && W[0] != "off")
            return "fail-mode takes on or off";
    } else if (C.Name == "print") {
        if (W[0] != "state" && W[0] != "sprites" && W[0] != "frame" && W[0] != "scores" && W[0] != "panel")
            return "unknown print '" + W[0] + "'";
    } else if (C.Name == "poke") {
        if (!IsInteger(W[0]))
            return "a sprite index is expected";
    }
    // The shape of each pair is all that is tested. "x=" passes here and fails when the command
    // runs, since the field names and values are checked by SetFields.
    if (C.Name == "spawn" || C.Name == "poke")
        for (std::size_t I = 1; I < W.size(); ++I)
            if (W[I].find('=') == std::string::npos)
                return "FIELD=VALUE is expected, not '" + W[I] + "'";
    return {};
}

} // namespace

// The whole text must be used up: "-5" is accepted, while "12a", "+5", " 5" and a number too large
// for long long give nullopt. from_chars ignores the locale, so a script reads the same
// everywhere.
std::optional<long long> ParseInteger(const std::string& Text)
{
    long long Value = 0;
    const char* End = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
    if (Ec != std::errc() || Ptr != End || Text.empty())
        return std::nullopt;
    return Value;
}

std::optional<double> ParseDouble(const std::string& Text)
{
    double Value = 0;
    const char* End = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
    if (Ec != std::errc() || Ptr != End || Text.empty())
        return std::nullopt;
    return Value;
}

// Stops at the first bad line and returns an empty list, so no part of a faulty script can run.
// Error is left as it was on success; the caller has to pass it in empty and test it afterwards.
std::vector<ScriptCommand> ParseScript(std::istream& In, std::optional<ScriptError>& Error)
{
    std::vector<ScriptCommand> Result;
    std::string Text;
    int LineNumber = 0;
    while (std::getline(In, Text)) {
        ++LineNumber;
        // getline leaves the carriage return of a CRLF line ending in place, where it would become
        // part of a TEXT argument.
        if (!Text.empty() && Text.back() == '\r')
            Text.pop_back();
        // A '#' starts a comment, except inside a TEXT argument of type.
        std::istringstream Words(Text);
        ScriptCommand C;
        C.Line = LineNumber;
        if (!(Words >> C.Name) || C.Name[0] == '#')
            continue;
        // Nothing but blanks can stand before the command word, so the first place it is found is
        // the command itself. In "  tick 16" it is found at 2, After is 6 and Rest is " 16".
        std::size_t After = Text.find(C.Name) + C.Name.size();
        std::string Rest = Text.substr(After);
        if (C.Name != "type") {
            std::size_t Hash = Rest.find('#');
            if (Hash != std::string::npos)
                Rest.erase(Hash);
        }
        // Leading blanks go, inner ones stay: "type a  b" has the Rest "a  b" with both spaces,
        // while Words holds "a" and "b".
        std::size_t First = Rest.find_first_not_of(" \t");
        C.Rest = First == std::string::npos ? std::string() : Rest.substr(First);
        std::istringstream RestWords(Rest);
        for (std::string W; RestWords >> W;)
            C.Words.push_back(W);

        auto Found = Commands().find(C.Name);
        if (Found == Commands().end()) {
            Error = ScriptError{LineNumber, "unknown command '" + C.Name + "'"};
            return {};
        }
        const Arity& A = Found->second;
        // The count is made signed so that it can be compared with a Max of -1, which means no
        // upper limit.
        int Count = static_cast<int>(C.Words.size());
        if (Count < A.Min || (A.Max >= 0 && Count > A.Max)) {
            Error = ScriptError{LineNumber, "wrong number of arguments for '" + C.Name + "'"};
            return {};
        }
        if (std::string Message = CheckArguments(C); !Message.empty()) {
            Error = ScriptError{LineNumber, Message};
            return {};
        }
        Result.push_back(std::move(C));
    }
    return Result;
}
