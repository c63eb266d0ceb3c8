// Tests of the text conversions, the string list's line rules and the
// exception messages.
#include "Exceptions.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks StrToInt, IntToStr, TStringList and the exception classes against tables of literal
// inputs and results. A loop feeds each table to the code under test, and a trace or a streamed
// message names the failing row. IntCase marks a refused text with an empty optional, which sends
// the loop to its exception branch. LinesOf turns a list into a plain vector, so whole contents
// compare in one step, empty lines included.
struct IntCase {
    std::string Text;
    std::optional<std::int32_t> Value; // nullopt: the text must be refused
};

// Accepted texts have leading spaces, at most one sign, an optional hex prefix ($, x or 0x) and
// then digits to the very end. Decimals must fit a signed 32-bit value, while hex may fill all 32
// bits and wraps, so $FFFFFFFF is -1. Leading zeros do not count towards the size:
// $00000000FFFFFFFF passes and $1FFFFFFFF does not.
const IntCase kIntCases[] = {
    {"0", 0},
    {"42", 42},
    {"007", 7},
    {"   42", 42},
    {"+42", 42},
    {"-42", -42},
    {"  -0", 0},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"00000000000000000000012", 12},
    {"$3E8", 1000},
    {"$3e8", 1000},
    {"x10", 16},
    {"X10", 16},
    {"0x10", 16},
    {"0XfF", 255},
    {"-$1", -1},
    {"  +$7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1},
    {"$80000000", -2147483647 - 1},
    {"-$80000000", -2147483647 - 1},
    {"$00000000FFFFFFFF", -1},
    {"$1FFFFFFFF", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"-0x", std::nullopt},
    {"42 ", std::nullopt},
    {"\t42", std::nullopt},
    {"4 2", std::nullopt},
    {"- 4", std::nullopt},
    {"12abc", std::nullopt},
    {"abc", std::nullopt},
    {"$G", std::nullopt},
    {"0x1g", std::nullopt},
    {"$ 1", std::nullopt},
    {"1e3", std::nullopt},
    {"0b1", std::nullopt},
    {"42\r", std::nullopt},
};

TEST(CoreStrToIntTest, AcceptsExactlyTheDocumentedForms)
{
    for (const IntCase& Case : kIntCases) {
        SCOPED_TRACE("text: \"" + Case.Text + "\"");
        if (Case.Value) {
            EXPECT_EQ(StrToInt(Case.Text), *Case.Value);
        } else {
            try {
                // Reaching the next line means nothing was thrown. ADD_FAILURE records that and
                // lets the remaining rows run.
                StrToInt(Case.Text);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& E) {
                // The message quotes the text untrimmed, so three spaces appear as three spaces
                // between the quotes.
                EXPECT_EQ(E.Message(), "'" + Case.Text + "' is not a valid integer value");
            }
        }
    }
}

TEST(CoreStrToIntTest, IntToStrRoundTrips)
{
    for (std::int64_t V : {0LL, 7LL, -7LL, 1000LL, 2147483647LL, -2147483648LL})
        EXPECT_EQ(StrToInt(IntToStr(V)), V);
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntToStr(5000), "5000");
}

struct TextCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
};

std::vector<std::string> LinesOf(const TStringList& List)
{
    std::vector<std::string> Lines;
    for (int I = 0; I < List.Count(); ++I)
        Lines.push_back(List.Strings(I));
    return Lines;
}

TEST(CoreStringListTest, SplitsLinesByTheReadingRules)
{
    const std::vector<std::string> ABC = {"a", "b", "c"};
    // CR LF is one end, while a lone CR or LF is an end of its own, so LF CR makes an empty line
    // between its halves. The rows with a NUL give an explicit length, because a string built from
    // a bare literal would stop at that NUL.
    const TextCase Cases[] = {
        {"CR LF", "a\r\nb\r\nc\r\n", ABC},
        {"LF only", "a\nb\nc\n", ABC},
        {"CR only", "a\rb\rc\r", ABC},
        {"mixed ends", "a\rb\nc\r\n", ABC},
        {"last line without end", "a\r\nb\r\nc", ABC},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines before an end count", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"a final empty line with its end", "a\r\n\r\n", {"a", ""}},
        {"empty text", "", {}},
        {"one line end", "\r\n", {""}},
        {"NUL ends the text", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        {"NUL first", std::string("\0a\r\n", 4), {}},
        {"spaces and tabs kept", "  5000 \r\n\tname\r\n", {"  5000 ", "\tname"}},
        {"8-bit text kept", "\xD0\x94\xD0\xB5\xD0\xB4\r\n\xFF\r\n", {"\xD0\x94\xD0\xB5\xD0\xB4", "\xFF"}},
    };
    for (const TextCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TStringList List;
        // An old line in the list shows that SetText replaces the contents; if it appended, every
        // row would fail.
        List.Add("old line");
        List.SetText(Case.Bytes);
        EXPECT_EQ(LinesOf(List), Case.Lines);
    }
}

TEST(CoreStringListTest, TextEndsEveryLineWithCrLfAndReadsBackTheSame)
{
    TStringList List;
    EXPECT_EQ(List.Text(), "");
    for (const char* Line : {"5000", "", "Ded Moroz", " x "})
        List.Add(Line);
    // The last line gets its CR LF too, and the empty second line shows as two CR LF pairs in a
    // row. Reading this back must give four lines, not five.
    EXPECT_EQ(List.Text(), "5000\r\n\r\nDed Moroz\r\n x \r\n");

    TStringList Again;
    Again.SetText(List.Text());
    EXPECT_EQ(LinesOf(Again), LinesOf(List));
}

TEST(CoreStringListTest, IndexOutsideTheListRaisesTheBoundsError)
{
    TStringList List;
    List.SetText("a\r\nb\r\n");
    List.SetStrings(1, "B");
    EXPECT_EQ(List.Strings(1), "B");
    // The list has two lines, so 2 is the first index past the end and -1 the last one before the
    // start.
    for (int Index : {-1, 2, 7, 10}) {
        SCOPED_TRACE(Index);
        const std::string Expected = "List index out of bounds (" + std::to_string(Index) + ")";
        try {
            List.Strings(Index);
            ADD_FAILURE() << "read accepted";
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), Expected);
        }
        try {
            List.SetStrings(Index, "x");
            ADD_FAILURE() << "write accepted";
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), Expected);
        }
    }
    // The refused writes must neither change a line nor lengthen the list.
    EXPECT_EQ(LinesOf(List), (std::vector<std::string>{"a", "B"}));
}

TEST(CoreExceptionsTest, MessagesHaveTheirExactTexts)
{
    EXPECT_EQ(EReadError().Message(), "Stream read error");
    EXPECT_EQ(EWriteError().Message(), "Stream write error");
    EXPECT_EQ(EInvalidGraphic().Message(), "Bitmap image is not valid");
    EXPECT_EQ(EPictureCollectionError("Dm1").Message(), "Image 'Dm1' not found");
    EXPECT_EQ(EDXDrawError(800, 600, 16).Message(), "Display mode cannot be changed (800x600 16bit)");
    // what() returns a character pointer, so EXPECT_STREQ is needed to compare the text rather
    // than the address.
    EXPECT_STREQ(EConvertError("abc").what(), "'abc' is not a valid integer value");
}

TEST(CoreExceptionsTest, DefaultErrorTextAddsAStopAfterCharactersAboveTheStop)
{
    // A stop is added when the last byte is greater than '.' (0x2E). So ')' at 0x29 gets none and
    // '?' at 0x3F gets one. The byte must be compared as unsigned: the final 0xB4 of the Cyrillic
    // row would be negative in a signed char. An empty message stays empty.
    const std::pair<std::string, std::string> Cases[] = {
        {"", ""},
        {"Stream read error", "Stream read error."},
        {"List index out of bounds (7)", "List index out of bounds (7)"},
        {"Ends in a stop.", "Ends in a stop."},
        {"Ends in a slash/", "Ends in a slash/."}, // '/' is just above '.'
        {"Ends in a dash-", "Ends in a dash-"},
        {"Ends in a space ", "Ends in a space "},
        {"Question?", "Question?."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Image 'x' not found", "Image 'x' not found."},
        {"Display mode cannot be changed (800x600 16bit)", "Display mode cannot be changed (800x600 16bit)"},
        {"\xD0\x94\xD0\xB5\xD0\xB4", "\xD0\x94\xD0\xB5\xD0\xB4."}, // a UTF-8 last byte is above '.'
    };
    for (const auto& [Message, Shown] : Cases)
        EXPECT_EQ(DefaultErrorText(Message), Shown) << "message: " << Message;
}

} // namespace
